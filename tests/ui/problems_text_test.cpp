// The text of the error box: one entry a line, whatever the names hold.
#include <gtest/gtest.h>

#include <vector>

#include "problems_text.h"

namespace {

TEST(ProblemsText, OneLinePerEntryWhateverTheNames) {
  const std::vector<quarnel::ConversionProblem> problems = {
      {1, "/d/new\nline\x1b[31m.xyz", "cannot open input: No such file or directory"},
      {0, "/d/a.xyz", "cannot write output /d/a.vtk: No space left on device"},
  };
  EXPECT_EQ(ProblemsText(problems, {}),
            "/d/a.xyz: cannot write output /d/a.vtk: No space left on device\n"
            "/d/new\\nline\\x1b[31m.xyz: cannot open input: No such file or directory");
}

}  // namespace
