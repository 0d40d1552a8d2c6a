// How far a run has come: by the bytes of its files, read once to convert
// and once more before that when normalising, in the run's order (the last
// listed file first); by the files done where no size is known.
#include <gtest/gtest.h>

#include "run_progress.h"

namespace {

// One event fed to the progress object, with the percentage and text expected right after it.
struct Step {
  enum Kind { Read, Searched, Converted } kind;
  // Index into both the sizes and the paths; the run goes from the last to the first, so of two
  // files position 1 is "file 1 of 2".
  std::int32_t position;
  std::uint64_t bytes;
  // Rounded down: 150 of 400 bytes is 37.5, expected as 37.
  int percent;
  const char* text;
};

TEST(RunProgress, FollowsTheRunFileByFile) {
  const std::vector<std::string> paths = {"/d/a.xyz", "/d/b.xyz"};
  struct Case {
    const char* what;
    // One size per path, in the same order; 0 means unknown.
    std::vector<std::uint64_t> sizes;
    bool normalise;
    std::vector<Step> steps;
  };
  // When normalising, 100 and 300 bytes count twice, 800 in all: both searches done make 400, or
  // 50%, and converting b.xyz then makes 700, or 87%.
  const Case cases[] = {
      {"as read", {100, 300}, false,
       {{Step::Read, 1, 150, 37, "Converting file 1 of 2: b.xyz"},
        {Step::Converted, 1, 0, 75, "Converting file 2 of 2: a.xyz"},
        {Step::Read, 0, 50, 87, "Converting file 2 of 2: a.xyz"},
        {Step::Converted, 0, 0, 100, ""}}},
      {"normalising: every file read twice", {100, 300}, true,
       {{Step::Searched, 1, 300, 37, "Finding the smallest x and y, file 1 of 2: b.xyz"},
        {Step::Searched, 0, 100, 50, "Finding the smallest x and y, file 2 of 2: a.xyz"},
        {Step::Read, 1, 0, 50, "Converting file 1 of 2: b.xyz"},
        {Step::Converted, 1, 0, 87, "Converting file 2 of 2: a.xyz"}}},
      {"sizes unknown (pipes): by the files done", {0, 0}, false,
       {{Step::Read, 1, 5000, 0, "Converting file 1 of 2: b.xyz"},
        {Step::Converted, 1, 0, 50, "Converting file 2 of 2: a.xyz"}}},
      {"one size unknown: every file alike", {0, 300}, false,
       {{Step::Read, 1, 150, 25, "Converting file 1 of 2: b.xyz"},
        {Step::Converted, 1, 0, 50, "Converting file 2 of 2: a.xyz"},
        {Step::Read, 0, 5000, 50, "Converting file 2 of 2: a.xyz"}}},
      {"a file that grew is done at its size", {100, 100}, false, {{Step::Read, 1, 900, 50, "Converting file 1 of 2: b.xyz"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Steps build on the ones before them, so each case needs a fresh object.
    RunProgress progress(c.sizes, c.normalise);
    EXPECT_EQ(progress.Percent(), 0);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.text);
      // Completion credits the whole file: 150 of 300 bytes read still becomes 75% of the run.
      if (step.kind == Step::Converted) {
        progress.FileConverted(step.position);
      } else {
        progress.Read({.position = step.position, .minimumSearch = step.kind == Step::Searched,
                       .bytesRead = step.bytes, .fileSize = c.sizes[static_cast<std::size_t>(step.position)]});
      }
      EXPECT_EQ(progress.Percent(), step.percent);
      // After a conversion the text already names the next file, and is empty after the last.
      EXPECT_EQ(progress.Text(paths), step.text);
    }
  }
}

}  // namespace
