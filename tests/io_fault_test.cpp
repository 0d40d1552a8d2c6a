// Single system calls that fail in the middle of a run: an output or a
// staging file on a full disk, staging data that cannot be read back, an
// input that cannot be read, an output that cannot be put in place, an
// earlier output whose status or attributes cannot be read. The fault hits
// only the second path processed, whose output already exists; the paths
// before and after it must convert cleanly, the failure must be named for
// that path, its earlier output and every input must stay as they were,
// and no temporary file or descriptor may be left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert_files.h"
#include "file_io.h"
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
using Kind = IoFault::Kind;

struct FaultCase {
  const char* name;
  IoFault fault;
  const char* problem;
  // b.xyz; by default two lines. Nine lines and a tenth that is too long
  // were counted as ten points but give nine, one digit fewer: the point
  // lines then move from the first output to a second one.
  std::string input = "4 5 6\n7 8 9\n";
};

std::vector<FaultCase> Cases() {
  std::vector<FaultCase> cases = {
    {"output on a full disk", {Kind::WriteFails, "", testing::kNamelessOutput},
     "cannot write output"},
    {"scalar staging data on a full disk", {Kind::WriteFails, "", testing::kNamelessScalars},
     "cannot write staging data: No space left on device"},
    {"second output on a full disk", {Kind::WriteFails, "", testing::kNamelessMovedOutput},
     "cannot write output"},
    {"point lines fail to read back", {Kind::ReadFails, "", testing::kNamelessOutput},
     "cannot read staging data back"},
    {"scalar staging data reads back short", {Kind::ReadEndsEarly, "", testing::kNamelessScalars},
     "did not read back as written"},
    {"input fails to read", {Kind::ReadFails, "/b.xyz"}, "cannot read input"},
    {"output cannot be put in place", {Kind::RenameFails, "/b.vtk"},
     "cannot put output in place"},
    {"scalar staging data cannot be made", {Kind::MakeFails, "", testing::kNamelessScalars},
     "cannot create staging data"},
  };
  // The earlier output's mode, ACL and attributes would be lost, were it
  // taken for nothing there or its attributes for none.
  const auto earlierOutput = [&](const char* name, Kind kind) {
    FaultCase c{name, {}, "cannot put output in place"};
    c.fault.kind = kind;
    c.fault.nameSuffix = "/b.vtk";
    cases.push_back(std::move(c));
  };
  earlierOutput("the earlier output cannot be looked at", Kind::LookFails);
  earlierOutput("the earlier output cannot be opened for its attributes", Kind::OpenFails);
  earlierOutput("the earlier output's attributes cannot be listed", Kind::ListAttributesFails);
  std::string pointsMove;
  for (int i = 0; i < 9; ++i) pointsMove += "4 5 6\n";
  pointsMove += "# end of the survey\n";
  cases[2].input = pointsMove;  // the second output on a full disk
  cases[3].input = pointsMove;  // point lines that fail to read back
  return cases;
}

TEST(IoFault, OnlyThePathWhereItHappensFails) {
  const std::string oldOutput = "an earlier result\r\n";
  for (const FaultCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::vector<std::string> paths = {dir / "a.xyz", dir / "b.xyz", dir / "c.xyz"};
    WriteFile(paths[0], "1 2 3\n");
    WriteFile(paths[1], c.input);
    WriteFile(paths[2], "10 11 12\n");
    WriteFile(dir / "b.vtk", oldOutput);
    const testing::FolderSnapshot before = testing::Snapshot(dir.path());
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
    // The one cause is told, not what it left behind.
    EXPECT_EQ(problems[0].message.find("Bad file descriptor"), std::string::npos)
        << problems[0].message;
    EXPECT_NE(problems[0].message.find("b.vtk was left as it was"), std::string::npos)
        << problems[0].message;
    EXPECT_EQ(notified, (std::vector<std::int32_t>{2, 1, 0}));
    EXPECT_EQ(testing::ShapeOf(ReadFile(dir / "c.vtk")).pointLines,
              std::vector<std::string>{"10.000000 11.000000 12.000000"});
    EXPECT_EQ(testing::ShapeOf(ReadFile(dir / "a.vtk")).pointLines,
              std::vector<std::string>{"1.000000 2.000000 3.000000"});
    for (const auto& [path, bytes] : before) EXPECT_EQ(ReadFile(path), bytes) << path;
    EXPECT_EQ(testing::TemporaryFilesLeft(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(testing::OpenDescriptorCount(), descriptors);
  }
}

// A file whose lines are not all in memory is not read twice: its lines
// are counted as far as memory holds them and the rest estimated. Here the
// estimate is a digit short (long lines first, short ones after), so the
// point lines move to a second output: the bytes are those of a full count.
}  // namespace
}  // namespace quarnel
