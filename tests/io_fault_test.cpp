// Single system calls that fail in the middle of a run: a staging file that
// cannot be opened again, read back or written, and an input that cannot be
// read. The fault hits only the second path processed; the paths before and
// after it must convert cleanly, the failure must be named for that path,
// no input may change, and no staging file or descriptor may be left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert_files.h"
#include "number_text.h"
#include "point_line.h"
#include "support/io_faults.h"
#include "support/run_checks.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

using testing::IoFault;
using testing::ReadFile;
using testing::WriteFile;

struct FaultCase {
  const char* name;
  IoFault fault;
  const char* problem;
};

const std::string kPoints = std::string("/") + kPointsStagingName;
const std::string kScalars = std::string("/") + kScalarStagingName;

const FaultCase kCases[] = {
    {"points staging file cannot be opened again", {IoFault::Kind::OpenForReadingFails, kPoints},
     "cannot read staging file paraview_conv_xyz.tmp"},
    {"scalar staging file cannot be opened again", {IoFault::Kind::OpenForReadingFails, kScalars},
     "cannot read staging file paraview_conv_z.tmp"},
    {"points staging file fails to read", {IoFault::Kind::ReadFails, kPoints},
     "cannot read staging file paraview_conv_xyz.tmp"},
    {"scalar staging file fails to read", {IoFault::Kind::ReadFails, kScalars},
     "cannot read staging file paraview_conv_z.tmp"},
    {"points staging file reads back short", {IoFault::Kind::ReadEndsEarly, kPoints},
     "did not read back as written"},
    {"scalar staging file on a full disk", {IoFault::Kind::WriteFails, kScalars},
     "cannot write staging file paraview_conv_z.tmp"},
    {"points staging file on a full disk", {IoFault::Kind::WriteFails, kPoints},
     "cannot write staging file paraview_conv_xyz.tmp"},
    {"input fails to read", {IoFault::Kind::ReadFails, "/b.xyz"}, "cannot read input"},
};

TEST(IoFault, OnlyThePathWhereItHappensFails) {
  DecimalSeparator = '.';
  for (const FaultCase& c : kCases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::vector<std::string> paths = {dir / "a.xyz", dir / "b.xyz", dir / "c.xyz"};
    WriteFile(paths[0], "1 2 3\n");
    WriteFile(paths[1], "4 5 6\n7 8 9\n");
    WriteFile(paths[2], "10 11 12\n");
    const testing::FolderSnapshot inputs = testing::Snapshot(dir.path());
    const std::size_t descriptors = testing::OpenDescriptorCount();

    // Processing order is c, b, a: the fault is set while b converts.
    std::vector<std::int32_t> notified;
    int failedCalls = 0;
    const auto problems = ConvertFiles(paths, false, [&](std::int32_t position) {
      notified.push_back(position);
      if (position == 2) testing::SetIoFault(c.fault);
      if (position == 1) {
        failedCalls = testing::FailedIoCalls();
        testing::ClearIoFault();
      }
    });
    testing::ClearIoFault();

    EXPECT_GT(failedCalls, 0) << "the fault never hit";
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].position, 1);
    EXPECT_NE(problems[0].message.find(c.problem), std::string::npos) << problems[0].message;
    EXPECT_EQ(notified, (std::vector<std::int32_t>{2, 1, 0}));
    EXPECT_EQ(testing::ShapeOf(ReadFile(dir / "c.vtk")).pointLines,
              std::vector<std::string>{"10.000000 11.000000 12.000000"});
    EXPECT_EQ(testing::ShapeOf(ReadFile(dir / "a.vtk")).pointLines,
              std::vector<std::string>{"1.000000 2.000000 3.000000"});
    for (const auto& [path, bytes] : inputs) EXPECT_EQ(ReadFile(path), bytes) << path;
    EXPECT_FALSE(testing::StagingFileLeft());
    EXPECT_EQ(testing::OpenDescriptorCount(), descriptors);
  }
}

}  // namespace
}  // namespace quarnel
