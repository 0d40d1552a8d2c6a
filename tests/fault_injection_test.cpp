// Runs under faults of the file system: each must go on with the next path,
// name the failure, leave every input as it was, and leave no temporary file
// and no open descriptor behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "convert_files.h"
#include "number_text.h"
#include "point_line.h"
#include "support/run_checks.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ShapeOf;
using testing::Snapshot;
using testing::TempDir;
using testing::WriteFile;

// Converts small files in a temporary folder while something in the file system goes wrong, then
// checks what was reported and what is on disk. Run records the folder's contents, so a test must
// write its inputs before calling it. Afterwards the test compares the returned problems,
// notified_ and the outputs' point lines with what it expects, and ExpectInputsUnchanged compares
// the inputs with the record of the latest Run.
class FaultInjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    descriptors_ = testing::OpenDescriptorCount();
  }

  // Runs over `paths`; `during` is called from each notification.
  std::vector<ConversionProblem> Run(const std::vector<std::string>& paths, bool normalize,
                                     const std::function<void(std::int32_t)>& during = {}) {
    inputs_ = Snapshot(dir_.path());
    notified_.clear();
    auto problems = ConvertFiles(paths, normalize, [&](std::int32_t position) {
      notified_.push_back(position);
      if (during) during(position);
    });
    // EXPECT and not ASSERT: an ASSERT macro returns without a value, which does not compile in a
    // method that returns the problems.
    EXPECT_EQ(testing::TemporaryFilesLeft(dir_.path()), std::vector<std::string>{});
    EXPECT_EQ(testing::OpenDescriptorCount(), descriptors_);
    return problems;
  }

  // Every input that still exists holds what it held before the run.
  void ExpectInputsUnchanged() {
    for (const auto& [path, bytes] : inputs_) {
      // A test may delete an input or put a folder in its place during the run, so such paths are
      // passed over.
      if (fs::is_regular_file(path)) {
        EXPECT_EQ(ReadFile(path), bytes) << path;
      }
    }
  }

  std::vector<std::string> PointLinesOf(const std::string& input) {
    const testing::OutputShape shape = ShapeOf(ReadFile(OutputPathFor(input)));
    EXPECT_EQ(shape.fault, "") << OutputPathFor(input);
    return shape.pointLines;
  }

  // The order a run must notify in: last path first, and once for a path whether it was converted
  // or failed. A count of 3 gives {2, 1, 0}.
  std::vector<std::int32_t> Notifications(std::int32_t count) {
    std::vector<std::int32_t> positions(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) positions[static_cast<std::size_t>(i)] = count - 1 - i;
    return positions;
  }

  TempDir dir_;
  std::size_t descriptors_ = 0;
  testing::FolderSnapshot inputs_;
  std::vector<std::int32_t> notified_;
};

// The failing path sits in the middle, so one file is converted before it and one after. The
// minima are x 1 and y 2, both from a, so c's 4 5 6 becomes 3 3 6; z is not shifted.
TEST_F(FaultInjectionTest, InputThatIsAFolder) {
  WriteFile(dir_ / "a.xyz", "1 2 3\n");
  fs::create_directory(dir_ / "folder.xyz");
  WriteFile(dir_ / "c.xyz", "4 5 6\n");
  const auto problems = Run({dir_ / "a.xyz", dir_ / "folder.xyz", dir_ / "c.xyz"}, true);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].position, 1);
  EXPECT_NE(problems[0].message.find("cannot read input"), std::string::npos) << problems[0].message;
  EXPECT_EQ(notified_, Notifications(3));
  EXPECT_EQ(PointLinesOf(dir_ / "a.xyz"), std::vector<std::string>{"0.000000 0.000000 3.000000"});
  EXPECT_EQ(PointLinesOf(dir_ / "c.xyz"), std::vector<std::string>{"3.000000 3.000000 6.000000"});
  EXPECT_FALSE(testing::Exists(dir_ / "folder.vtk"));
  ExpectInputsUnchanged();
}

TEST_F(FaultInjectionTest, InputChangedBetweenMinimumSearchAndConversion) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> change;
    const char* problem;
  };
  const Case cases[] = {
      {"vanishes", [](const std::string& p) { fs::remove(p); }, "cannot open input"},
      {"becomes a folder",
       [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       "cannot read input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's name in the file names keeps the second case apart from what the first left in
    // the shared folder.
    const std::string a = dir_ / (std::string(c.name) + "-a.xyz");
    const std::string b = dir_ / (std::string(c.name) + "-b.xyz");
    WriteFile(a, "-5 -7 1\n");
    WriteFile(b, "1 1 1\n");
    // b is converted first; a changes right after.
    const auto problems = Run({a, b}, true, [&](std::int32_t position) {
      // Position 1 is b, so its notification falls after the minimum search has read a and before
      // a is converted.
      if (position == 1) c.change(a);
    });
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].position, 0);
    EXPECT_NE(problems[0].message.find(c.problem), std::string::npos) << problems[0].message;
    EXPECT_EQ(notified_, Notifications(2));
    // The minima still come from a, as the search read it.
    EXPECT_EQ(PointLinesOf(b), std::vector<std::string>{"6.000000 8.000000 1.000000"});
    EXPECT_FALSE(testing::Exists(OutputPathFor(a)));
    ExpectInputsUnchanged();
  }
}

// A path of exactly `length` characters under `base`, through folders of
// 150 characters (no name may exceed 255), ending in a file name ".xyz".
std::string DeepPath(const std::string& base, std::size_t length, char folderLetter) {
  // `base` must be at least 5 characters shorter than `length`, room for '/' and ".xyz"; otherwise
  // the unsigned subtractions wrap.
  std::string path = base;
  for (;;) {
    const std::size_t rest = length - path.size() - 1;  // after the next '/'
    path += '/';
    // A folder and its '/' use up 151 characters, so a rest above 200 leaves at least 50 for the
    // file name. With a base of 23 and a length of 1023 the rest goes 999, 848, 697, 546, 395,
    // 244, 93: six folders, then 89 times 'f' and ".xyz".
    if (rest <= 200) return path.append(rest - 4, 'f').append(".xyz");
    path.append(150, folderLetter);
  }
}

TEST_F(FaultInjectionTest, PathsOf1023And1024Characters) {
  const std::string longest = DeepPath(dir_.path().string(), 1023, 'd');
  const std::string tooLong = DeepPath(dir_.path().string(), 1024, 'e');
  ASSERT_EQ(longest.size(), 1023u);
  ASSERT_EQ(tooLong.size(), 1024u);
  for (const std::string& path : {longest, tooLong}) {
    fs::create_directories(fs::path(path).parent_path());
    WriteFile(path, "1 2 3\n");
  }
  const auto problems = Run({longest, tooLong}, false);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].position, 1);
  EXPECT_NE(problems[0].message.find("longer than 1023"), std::string::npos) << problems[0].message;
  EXPECT_EQ(notified_, Notifications(2));
  EXPECT_EQ(PointLinesOf(longest), std::vector<std::string>{"1.000000 2.000000 3.000000"});
  EXPECT_FALSE(testing::Exists(OutputPathFor(tooLong)));
  ExpectInputsUnchanged();
}

TEST_F(FaultInjectionTest, ThousandFilesInOneRun) {
  constexpr int kFiles = 1000;
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    paths.push_back(dir_ / std::string("f").append(std::to_string(i)).append(".xyz"));
    // File i holds i, 1000 - i and i % 7, so the two minima sit in opposite ends of the list and a
    // search that skipped either end would show. File 10 holds 10 990 3 and comes out as 10 989 3.
    WriteFile(paths.back(), std::to_string(i) + " " + std::to_string(kFiles - i) + " " +
                                std::to_string(i % 7) + "\n");
  }
  // Minima over all files: x 0 (the first), y 1 (the last).
  EXPECT_TRUE(Run(paths, true).empty());
  EXPECT_EQ(notified_, Notifications(kFiles));
  for (int i = 0; i < kFiles; ++i) {
    ASSERT_EQ(PointLinesOf(paths[static_cast<std::size_t>(i)]),
              std::vector<std::string>{std::to_string(i) + ".000000 " +
                                       std::to_string(kFiles - 1 - i) + ".000000 " +
                                       std::to_string(i % 7) + ".000000"})
        << i;
  }
  ExpectInputsUnchanged();
}

}  // namespace
}  // namespace quarnel
