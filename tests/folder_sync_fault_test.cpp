// A folder that cannot be synced after an output was renamed into it: the
// output is in place, but its name may not outlast a power cut. That is a
// problem, told as such, and the run goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert_files.h"
#include "support/io_faults.h"
#include "support/run_checks.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

using testing::IoFault;
using testing::ReadFile;
using testing::WriteFile;
using Kind = IoFault::Kind;

TEST(IoFault, AFolderThatCannotBeSyncedIsAProblemWithTheOutputInPlace) {
  testing::TempDir dir;
  const std::vector<std::string> paths = {dir / "a.xyz", dir / "b.xyz", dir / "c.xyz"};
  WriteFile(paths[0], "1 2 3\n");
  WriteFile(paths[1], "4 5 6\n");
  WriteFile(paths[2], "7 8 9\n");
  WriteFile(dir / "b.vtk", "an earlier result\r\n");
  std::vector<std::string> written;
  ConvertOptions options;
  options.onOutputWritten = [&](std::int32_t, const std::string& output) { written.push_back(output); };
  int failedCalls = 0;
  const auto problems = ConvertFiles(
      paths, false,
      [&](std::int32_t position) {
        if (position == 2) testing::SetIoFault({Kind::FolderSyncFails, ""});
        if (position == 1) {
          failedCalls = testing::FailedIoCalls();
          testing::ClearIoFault();
        }
      },
      options);
  testing::ClearIoFault();
  EXPECT_GT(failedCalls, 0) << "the fault never hit";
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].position, 1);
  EXPECT_EQ(problems[0].message, "output " + (dir / "b.vtk") +
                                     " was put in place, but its folder could not be synced: "
                                     "Input/output error; it may not outlast a power cut");
  EXPECT_EQ(written, (std::vector<std::string>{dir / "c.vtk", dir / "b.vtk", dir / "a.vtk"}));
  for (const char* name : {"a.vtk", "b.vtk", "c.vtk"}) {
    EXPECT_EQ(testing::ShapeOf(ReadFile(dir / name)).pointLines.size(), 1u) << name;
  }
  EXPECT_EQ(testing::TemporaryFilesLeft(dir.path()), std::vector<std::string>{});
}

// The run's index names such an output with the others: it is in place.
TEST(IoFault, TheIndexNamesAnOutputPutInPlaceWithoutItsFolderSynced) {
  testing::TempDir dir;
  const std::vector<std::string> paths = {dir / "a.xyz", dir / "b.xyz"};
  WriteFile(paths[0], "1 2 3\n");
  WriteFile(paths[1], "4 5 6\n");
  ConvertOptions options;
  options.format.container = Container::XmlPolyData;
  options.index = dir / "run.vtm";
  const auto problems = ConvertFiles(
      paths, false,
      [&](std::int32_t position) {
        if (position == 1) testing::SetIoFault({Kind::FolderSyncFails, ""});
        if (position == 0) testing::ClearIoFault();
      },
      options);
  testing::ClearIoFault();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].position, 0);
  const std::string index = ReadFile(dir / "run.vtm");
  for (const char* name : {"\"a.vtp\"", "\"b.vtp\""}) {
    EXPECT_NE(index.find(name), std::string::npos) << name << " in " << index;
  }
}

}  // namespace
}  // namespace quarnel
