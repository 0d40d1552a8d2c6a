#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

using cli::CommandLine;
using cli::ParseCommandLine;

TEST(CommandLine, Parsing) {
  struct Case {
    std::vector<std::string> args;
    CommandLine::Action action;
    bool normalize;
    bool verbose;
    std::vector<std::string> paths;
  };
  using A = CommandLine::Action;
  const Case cases[] = {
      {{"a.xyz", "b.xyz"}, A::Convert, false, false, {"a.xyz", "b.xyz"}},
      {{"-n", "a.xyz"}, A::Convert, true, false, {"a.xyz"}},
      {{"a.xyz", "--normalize", "-v"}, A::Convert, true, true, {"a.xyz"}},
      {{"-nv", "a.xyz"}, A::Convert, true, true, {"a.xyz"}},
      {{"--", "-n.xyz"}, A::Convert, false, false, {"-n.xyz"}},
      {{"--help", "a.xyz"}, A::Help, false, false, {}},
      {{"--version"}, A::Version, false, false, {}},
      {{"-x", "a.xyz"}, A::UsageError, false, false, {}},
      {{}, A::UsageError, false, false, {}},
      {{"-n"}, A::UsageError, true, false, {}},
  };
  for (const Case& c : cases) {
    const CommandLine got = ParseCommandLine(c.args);
    EXPECT_EQ(got.action, c.action) << ::testing::PrintToString(c.args);
    if (c.action == A::Convert) {
      EXPECT_EQ(got.normalize, c.normalize);
      EXPECT_EQ(got.verbose, c.verbose);
      EXPECT_EQ(got.paths, c.paths);
    }
  }
}

struct Result {
  int status;
  std::string out;
};

// Runs the converter with `args` through the shell, stderr joined to stdout.
Result Convert(const std::string& args) {
  const std::string command = std::string(QUARNEL_CONVERT_PATH) + " " + args + " 2>&1";
  Result result{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> chunk{};
  while (const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) {
    result.out.append(chunk.data(), n);
  }
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(QuarnelConvert, ConvertsSilentlyAndExitsZero) {
  testing::TempDir dir;
  testing::WriteFile(dir / "a.xyz", "10 20 5\n");
  testing::WriteFile(dir / "b.xyz", "12 18 7\n");
  const Result r = Convert("-n a.xyz b.xyz");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(testing::ReadFile(dir / "b.vtk").find("2.000000 0.000000 7.000000\r\n"),
            std::string::npos);
  EXPECT_FALSE(testing::Exists(dir / "paraview_conv_xyz.tmp"));
  EXPECT_FALSE(testing::Exists(dir / "paraview_conv_z.tmp"));
}

TEST(QuarnelConvert, VerboseNamesOutputsLastFirst) {
  testing::TempDir dir;
  testing::WriteFile(dir / "a.xyz", "1 2 3\n");
  testing::WriteFile(dir / "b.xyz", "1 2 3\n");
  const Result r = Convert("-v a.xyz b.xyz");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "b.vtk\na.vtk\n");
}

TEST(QuarnelConvert, ProblemsGoToStderrWithExitOne) {
  testing::TempDir dir;
  testing::WriteFile(dir / "a.xyz", "1 2 3\n");
  const Result r = Convert("missing.xyz a.xyz");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("quarnel-convert: missing.xyz: cannot open input", 0), 0u) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
  EXPECT_TRUE(testing::Exists(dir / "a.vtk"));
  EXPECT_TRUE(testing::Exists(dir / "missing.vtk"));
}

TEST(QuarnelConvert, UsageHelpAndVersion) {
  testing::TempDir dir;
  EXPECT_EQ(Convert("").status, 2);
  EXPECT_EQ(Convert("--bogus a.xyz").status, 2);
  const Result help = Convert("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: quarnel-convert"), std::string::npos);
  const Result version = Convert("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quarnel-convert 1.0.0.0\n");
}

}  // namespace
}  // namespace quarnel
