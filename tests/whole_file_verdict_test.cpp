// An output replaces an earlier file only when its input was read to its
// end and converted: every other outcome leaves the earlier file byte for
// byte and says so. Run as users run the converter, from a shell, with an
// earlier output in place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "converter_launch.h"
#include "support/run_checks.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

const std::string kEarlier = "an earlier output\r\n";

using testing::ShellResult;

// Runs `script` with /bin/sh in `folder`; "CONVERT" in it stands for the
// converter.
ShellResult RunScript(const std::string& folder, std::string script) {
  for (std::size_t at; (at = script.find("CONVERT")) != std::string::npos;) {
    script.replace(at, 7, QUARNEL_CONVERT_PATH);
  }
  return testing::RunShell("cd '" + folder + "' && { " + script + "; } 2>&1");
}

TEST(WholeFileVerdicts, AFailedInputLeavesTheEarlierOutput) {
  std::string classicMac;
  for (int i = 0; i < 200; ++i) classicMac += "540000.5 5514700.25 1000.125\r";
  const struct {
    const char* name;
    std::string input;  // as in.xyz, unless the script makes it
    const char* script;
    const char* told;
  } cases[] = {
      {"a line too long", "1 2 3\n" + std::string(1100, '7') + "\n4 5 6\n", "CONVERT in.xyz",
       "line 2 is longer than 1023 characters"},
      {"CR-only lines read by the earlier rules", classicMac, "CONVERT --literal-fields in.xyz",
       "line 1 is longer than 1023 characters"},
      {"an empty file", "", "CONVERT in.xyz", "gave no line"},
      {"gzip data of nothing", "", "gzip -c </dev/null >in.xyz.gz && CONVERT in.xyz.gz",
       "gave no line"},
      {"a closed standard input", "", "CONVERT -o in.vtk - <&-", "standard input is closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    testing::WriteFile(dir / "in.xyz", c.input);
    testing::WriteFile(dir / "in.vtk", kEarlier);
    const ShellResult r = RunScript(dir.path(), c.script);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(c.told), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("in.vtk was left as it was"), std::string::npos) << r.out;
    EXPECT_EQ(testing::ReadFile(dir / "in.vtk"), kEarlier);
  }
}

// Standard input is read from where it stands: what a command before the
// converter took of it is not converted again.
TEST(WholeFileVerdicts, StandardInputIsReadFromWhereItStands) {
  testing::TempDir dir;
  testing::WriteFile(dir / "in.xyz", "1 1 1\n2 2 2\n3 3 3\n4 4 4\n5 5 5\n");
  const ShellResult r =
      RunScript(dir.path(), "{ head -n 2 >/dev/null; CONVERT -o rest.vtk -; } <in.xyz");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(testing::ShapeOf(testing::ReadFile(dir / "rest.vtk")).pointLines,
            (std::vector<std::string>{"3.000000 3.000000 3.000000", "4.000000 4.000000 4.000000",
                                      "5.000000 5.000000 5.000000"}));
  // Normalising reads it twice: both times from there.
  const ShellResult n =
      RunScript(dir.path(), "{ head -n 3 >/dev/null; CONVERT -n -o rest.vtk -; } <in.xyz");
  ASSERT_EQ(n.status, 0) << n.out;
  EXPECT_EQ(testing::ShapeOf(testing::ReadFile(dir / "rest.vtk")).pointLines,
            (std::vector<std::string>{"0.000000 0.000000 4.000000", "1.000000 1.000000 5.000000"}));
}

// An output that cannot be made (its folder missing) is told before the
// input is read: what a pipe holds is left for the next reader.
TEST(WholeFileVerdicts, AnOutputThatCannotBeMadeLeavesItsInputUnread) {
  testing::TempDir dir;
  const ShellResult r = RunScript(
      dir.path(),
      "mkfifo pipe && exec 3<>pipe && printf '1 2 3\\n' >&3 && "
      "CONVERT -o missing/out.vtk - <&3; status=$?; read -r line <&3; echo \"left: $line\"; "
      "exit $status");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("cannot create output missing/out.vtk"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("left: 1 2 3"), std::string::npos) << r.out;
}

// An input rewritten in place while it is read (dd conv=notrunc, rsync
// --inplace) gives a mix of old and new lines: no output.
TEST(WholeFileVerdicts, AnInputRewrittenWhileReadIsTold) {
  if (std::string_view(QUARNEL_CONVERT_PATH).find(' ') != std::string_view::npos) {
    GTEST_SKIP() << "an emulated test cannot look into the converter's descriptors";
  }
  testing::TempDir dir;
  const std::string input = dir / "in.xyz";
  const std::string lines = Points(400000, 3);
  testing::WriteFile(input, lines);
  testing::WriteFile(dir / "in.vtk", kEarlier);
  testing::ChildProcess run(Convert({input}));
  // Held as soon as it has the input open, rewritten, let go.
  const std::string fds = "/proc/" + std::to_string(run.pid()) + "/fd";
  bool open = false;
  for (int tries = 0; tries < 10000 && !open; ++tries) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
      std::error_code ignored;
      if (std::filesystem::read_symlink(entry.path(), ignored) == input) open = true;
    }
    if (!open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  run.Signal(SIGSTOP);
  ASSERT_TRUE(open) << "the converter never opened its input";
  {
    std::fstream rewrite(input, std::ios::in | std::ios::out | std::ios::binary);
    rewrite.seekp(0);
    rewrite << Points(10, 4);  // other points over the first lines, the size kept
  }
  run.Signal(SIGCONT);
  const testing::Outcome outcome = run.Wait();
  EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
  EXPECT_NE(outcome.err.find("input changed while it was read; " + (dir / "in.vtk") +
                             " was left as it was"),
            std::string::npos)
      << outcome.err;
  EXPECT_EQ(testing::ReadFile(dir / "in.vtk"), kEarlier);
}

}  // namespace
}  // namespace quarnel
