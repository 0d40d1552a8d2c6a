/*
 * Tests the command-line converter at two levels: the parsing and text functions called directly,
 * and the built program run through the shell on small files. The parser tests are tables whose
 * rows pair arguments with the expected result or usage error. The program tests write inputs into
 * a TempDir, start the converter, and compare the exit status, the joined output text and the
 * files left behind. Convert is handed no directory, so a test makes its TempDir before it uses
 * relative names; the commands given straight to std::system change into it themselves.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <span>
#include <string>
#include <vector>

#include "command_line.h"
#include "minima_text.h"
#include "progress_line.h"
#include "support/run_checks.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

using cli::CommandLine;
using cli::ParseCommandLine;

// Short switches may be joined: -nv means -n -v, and for -nxv the error names the one bad letter,
// '-x', not the whole argument. A lone "-" is a path, and after "--" so are words that begin with
// a dash.
TEST(CommandLine, Parsing) {
  struct Case {
    std::vector<std::string> args;
    CommandLine::Action action;
    bool normalize, verbose, quiet, strict;
    std::vector<std::string> paths;
    // The default lets rows without an error leave the field out; the parser's error must then be
    // empty.
    std::string error = {};
  };
  using A = CommandLine::Action;
  const Case cases[] = {
      {{"a.xyz", "b.xyz"}, A::Convert, false, false, false, false, {"a.xyz", "b.xyz"}},
      {{"-n", "a.xyz"}, A::Convert, true, false, false, false, {"a.xyz"}},
      {{"a.xyz", "--normalize", "-v"}, A::Convert, true, true, false, false, {"a.xyz"}},
      {{"-nv", "a.xyz"}, A::Convert, true, true, false, false, {"a.xyz"}},
      {{"-qvn", "--strict", "a.xyz"}, A::Convert, true, true, true, true, {"a.xyz"}},
      {{"--quiet", "a.xyz", "--verbose"}, A::Convert, false, true, true, false, {"a.xyz"}},
      {{"--", "-n.xyz", "--strict"}, A::Convert, false, false, false, false,
       {"-n.xyz", "--strict"}},
      {{"-o", "a.vtk", "-"}, A::Convert, false, false, false, false, {"-"}},
      {{"--help", "a.xyz"}, A::Help, false, false, false, false, {}},
      {{"-vh"}, A::Help, false, false, false, false, {}},
      {{"--version"}, A::Version, false, false, false, false, {}},
      {{"-x", "a.xyz"}, A::UsageError, false, false, false, false, {}, "unknown option '-x'"},
      {{"-nxv", "a.xyz"}, A::UsageError, false, false, false, false, {}, "unknown option '-x'"},
      {{"--bogus"}, A::UsageError, false, false, false, false, {}, "unknown option '--bogus'"},
      {{"-n"}, A::UsageError, false, false, false, false, {}, "no FILE given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine got = ParseCommandLine(c.args);
    EXPECT_EQ(got.action, c.action);
    EXPECT_EQ(got.error, c.error);
    // Switches and paths are compared for conversions only. In the other rows they are fillers:
    // the row for -vh says verbose is false, but that value is not checked.
    if (c.action == A::Convert) {
      EXPECT_EQ(got.normalize, c.normalize);
      EXPECT_EQ(got.verbose, c.verbose);
      EXPECT_EQ(got.quiet, c.quiet);
      EXPECT_EQ(got.strict, c.strict);
      EXPECT_EQ(got.paths, c.paths);
    }
  }
}

// Encoding and precision are chosen independently, ASCII and float being the defaults. In the last
// row --binary follows "--", so it is a file name and the encoding stays ASCII.
TEST(CommandLine, OutputChoices) {
  struct Case {
    std::vector<std::string> args;
    Encoding encoding;
    Precision precision;
  };
  const Case cases[] = {
      {{"a.xyz"}, Encoding::Ascii, Precision::Float},
      {{"--double", "a.xyz"}, Encoding::Ascii, Precision::Double},
      {{"a.xyz", "--binary"}, Encoding::Binary, Precision::Float},
      {{"-n", "--binary", "--double", "a.xyz"}, Encoding::Binary, Precision::Double},
      {{"--", "--binary", "a.xyz"}, Encoding::Ascii, Precision::Float},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine got = ParseCommandLine(c.args);
    ASSERT_EQ(got.action, CommandLine::Action::Convert);
    EXPECT_EQ(got.format.encoding, c.encoding);
    EXPECT_EQ(got.format.precision, c.precision);
  }
  // A switch that takes no value is not recognised with one attached: the whole word is reported
  // as unknown.
  EXPECT_EQ(ParseCommandLine({"--binary=yes", "a.xyz"}).error, "unknown option '--binary=yes'");
}

// Arguments, and the outputs they name or the usage error they make.
struct OutputCase {
  std::vector<std::string> args;
  std::vector<std::string> outputs;  // empty for a usage error
  std::string error = {};
};

// The error is compared in each row, so a row that expects outputs also demands an empty error.
// The output names are asked for only where no error is expected.
void ExpectOutputsOrErrors(std::span<const OutputCase> cases) {
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine got = ParseCommandLine(c.args);
    EXPECT_EQ(got.error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(cli::OutputPaths(got), c.outputs);
    }
  }
}

// The XML outputs: chosen by --format, by -o's extension or by --pieces,
// named .vtp or .pvtp, and the options that go with them only.
TEST(CommandLine, XmlOutputChoices) {
  // Each row gives one output per input. With --pieces 4 and -O res, d/a.xyz.gz becomes
  // res/a.pvtp: --pieces alone selects XML, the folder d is replaced, and both endings .xyz.gz are
  // dropped. An extension given to -o is matched without regard to case, but kept as typed.
  const OutputCase cases[] = {
      {{"--format", "vtp", "a.xyz", "d/b.txt"}, {"a.vtp", "d/b.vtp"}},
      {{"--format=vtk", "a.xyz"}, {"a.vtk"}},
      {{"-o", "x/out.VTP", "a.xyz"}, {"x/out.VTP"}},
      {{"--pieces", "4", "-O", "res", "d/a.xyz.gz"}, {"res/a.pvtp"}},
      {{"--format", "vtp", "--compress", "none", "--index", "run.vtm", "a.xyz"}, {"a.vtp"}},
      {{"--format", "ply", "a.xyz"}, {}, "--format takes vtk or vtp, not 'ply'"},
      {{"--compress", "zlib", "a.xyz"}, {}, "--compress goes with --format vtp"},
      {{"--format", "vtp", "--compress", "zip", "a.xyz"}, {},
       "--compress takes zlib, lz4 or none, not 'zip'"},
      {{"--pieces", "0", "a.xyz"}, {}, "--pieces takes a number of pieces from 1 to 65536, not '0'"},
      {{"--pieces", "2x", "a.xyz"}, {}, "--pieces takes a number of pieces from 1 to 65536, not '2x'"},
      {{"--pieces", "2", "--format", "vtk", "a.xyz"}, {},
       "--pieces writes VTK XML pieces: it goes with --format vtp"},
      {{"--format", "vtp", "--binary", "a.xyz"}, {},
       "--binary is a form of the legacy files; --format vtp is binary already"},
      {{"--index", "run.vtm", "a.xyz"}, {},
       "--index names VTK XML outputs, which ParaView's multiblock reader opens: it goes with "
       "--format vtp"},
      {{"--pieces", "2", "-o", "-", "a.xyz"}, {}, "--pieces writes files: -o cannot name a stream"},
      {{"--pieces", "2", "-o", "x.pvtp", "a.xyz"}, {"x.pvtp"}},
      {{"--format", "vtp", "--index", "a.xyz", "a.xyz"}, {}, "--index names a .vtm file, not 'a.xyz'"},
      {{"-o", "x.pvtp", "a.xyz"}, {}, "-o names a .pvtp, which names pieces: give --pieces N"},
      {{"--pieces", "2", "-o", "x.vtp", "a.xyz"}, {},
       "with --pieces, -o names the .pvtp that names the pieces"},
  };
  ExpectOutputsOrErrors(cases);
  // No --format is given here, so the XML container has to follow from --pieces. --compress none
  // is accepted for the same reason, though without XML it would be a usage error.
  const CommandLine pieces = ParseCommandLine({"--pieces", "3", "--compress", "none", "a.xyz"});
  EXPECT_EQ(pieces.format.container, Container::XmlPolyData);
  EXPECT_EQ(pieces.format.pieces, 3u);
  EXPECT_EQ(pieces.format.compression, Compression::None);
}

// The first value is a file's index from 0, shown counted from 1; the flag marks the minimum
// search; the last two are the amount done and the total. 50 of 200 gives 25 %. A total of 0 must
// not be divided by and gives 0 %, and 300 of 200 is held at 100 %.
TEST(ProgressLine, CountsInTheNamedOrderWithTheName) {
  const std::vector<std::string> paths = {"north.xyz", "south.xyz", "east.xyz"};
  EXPECT_EQ(cli::ProgressText({2, false, 50, 200}, paths), "file 3 of 3: east.xyz, 25 %");
  EXPECT_EQ(cli::ProgressText({0, false, 7, 0}, paths), "file 1 of 3: north.xyz, 0 %");
  EXPECT_EQ(cli::ProgressText({1, true, 300, 200}, paths),
            "minimum search, file 2 of 3: south.xyz, 100 %");
}

TEST(MinimaText, ReadsBackAsTheDoublesSubtracted) {
  // Near 5.5 million, between 2^22 and 2^23, neighbouring doubles lie 2^-30 apart. So y is the
  // very next double after 5515128.519, and a text rounded to a few decimals would read back as
  // the wrong one.
  const double x = 540224.65;
  const double y = 5515128.519 + 0x1p-30;  // no short decimal spells this one
  const std::string text = cli::MinimaText(x, y);
  ASSERT_EQ(text.rfind("minima subtracted: x 540224.65 y ", 0), 0u) << text;
  // The number after the last blank is y. It is compared exactly, since a reader who adds the
  // printed minimum back needs the same double that was subtracted.
  EXPECT_EQ(std::strtod(text.c_str() + text.rfind(' ') + 1, nullptr), y) << text;
  EXPECT_EQ(cli::MinimaText(-std::numeric_limits<double>::infinity(), -0.5),
            "minima subtracted: x -INF y -0.5");
}

// Where the outputs go, and the options of other spellings.
TEST(CommandLine, OutputsAndSpellings) {
  // A short option takes its value from the rest of its word or, if nothing is left, from the next
  // argument: -oout.vtk and -no out.vtk both name out.vtk. An empty value, as in --output=, counts
  // as missing. Standard input has no name to derive an output from, so it needs -o.
  const OutputCase cases[] = {
      {{"a.xyz", "d/b.txt", "pts"}, {"a.vtk", "d/b.vtk", "pts.vtk"}},
      {{"-o", "out.vtk", "a.xyz"}, {"out.vtk"}},
      {{"--output=x/out.vtk", "a.xyz"}, {"x/out.vtk"}},
      {{"-no", "out.vtk", "a.xyz"}, {"out.vtk"}},
      {{"-oout.vtk", "a.xyz"}, {"out.vtk"}},
      {{"-O", "res", "a.xyz", "d/b.xyz.gz"}, {"res/a.vtk", "res/b.vtk"}},
      {{"--output-dir", "res/", "a.xyz"}, {"res/a.vtk"}},
      {{"--", "-o", "a.xyz"}, {"-o.vtk", "a.vtk"}},
      {{"--normalise", "--literal-fields", "a.xyz"}, {"a.vtk"}},
      {{"-o", "x.vtk", "a.xyz", "b.xyz"}, {}, "-o names the output of one FILE; use -O DIR for several"},
      {{"-o", "x.vtk", "-O", "d", "a.xyz"}, {}, "-o and -O cannot be given together"},
      {{"a.xyz", "-o"}, {}, "option '-o' needs a value"},
      {{"a.xyz", "--output-dir"}, {}, "option '--output-dir' needs a value"},
      {{"--output=", "a.xyz"}, {}, "option '--output' needs a value"},
      {{"--output-dir=", "a.xyz"}, {}, "option '--output-dir' needs a value"},
      {{"-o", "out/", "a.xyz"}, {}, "-o names a file, not a folder; use -O DIR"},
      {{"-o", "in.vtk", "-"}, {"in.vtk"}},
      {{"-"}, {}, "standard input ('-') is converted only with -o OUTPUT"},
  };
  ExpectOutputsOrErrors(cases);
  // The table above compares output names alone, which would not show whether these spellings set
  // their switch.
  EXPECT_TRUE(ParseCommandLine({"--normalise", "a.xyz"}).normalize);
  EXPECT_TRUE(ParseCommandLine({"--literal-fields", "a.xyz"}).literalFields);
}

using Result = testing::ShellResult;

// The converter as the shell starts it; cmd.exe takes its path with "\".
std::string Converter() {
  std::string path = QUARNEL_CONVERT_PATH;
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

// Runs the converter with `args` through the shell, stderr joined to stdout.
Result Convert(const std::string& args) { return testing::RunShell(Converter() + " " + args + " 2>&1"); }

// The minima are taken over both files together: x 10 comes from a.xyz and y 18 from b.xyz. The
// point 12 18 7 therefore becomes 2 0 7, with z left as it is.
TEST(QuarnelConvert, ConvertsSilentlyAndExitsZero) {
  testing::TempDir dir;
  testing::WriteFile(dir / "a.xyz", "10 20 5\n");
  testing::WriteFile(dir / "b.xyz", "12 18 7\n");
  const Result r = Convert("-n a.xyz b.xyz");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(testing::ReadFile(dir / "b.vtk").find("2.000000 0.000000 7.000000\r\n"),
            std::string::npos);
  // Work files under these names must not outlive the run.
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

// One file that cannot be opened makes the exit status 1 but does not stop the other from being
// converted. The single newline shows that nothing is said about a.xyz.
TEST(QuarnelConvert, ProblemsGoToStderrWithExitOne) {
  testing::TempDir dir;
  testing::WriteFile(dir / "a.xyz", "1 2 3\n");
  const Result r = Convert("missing.xyz a.xyz");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("quarnel-convert: missing.xyz: cannot open input", 0), 0u) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
  EXPECT_TRUE(testing::Exists(dir / "a.vtk"));
  EXPECT_FALSE(testing::Exists(dir / "missing.vtk"));
}

TEST(QuarnelConvert, OutputsWhereToldAndNowhereElse) {
  testing::TempDir dir;
  testing::WriteFile(dir / "a.xyz", "1 2 3\n");
  testing::WriteFile(dir / "b.txt", "4 5 6\n");
  std::filesystem::create_directory(dir / "res");
  EXPECT_EQ(Convert("-o res/one.vtk a.xyz").status, 0);
  EXPECT_EQ(Convert("-O res a.xyz b.txt").status, 0);
  for (const char* output : {"res/one.vtk", "res/a.vtk", "res/b.vtk"}) {
    // Each input holds one point, so each output must have exactly one point line.
    EXPECT_EQ(testing::ShapeOf(testing::ReadFile(dir / output)).pointLines.size(), 1u) << output;
  }
  EXPECT_FALSE(testing::Exists(dir / "a.vtk"));
  // Standard input, redirected from a file, from a pipe, compressed.
  EXPECT_EQ(Convert("-o res/redirected.vtk - < b.txt").status, 0);
#ifdef _WIN32
  // cmd.exe has no gzip: the compressed input comes from a file.
  const std::vector<const char*> fromStandardInput = {"res/redirected.vtk", "res/piped.vtk"};
  EXPECT_EQ(std::system(("cd /d " + dir.path().string() + " && type b.txt | " + Converter() +
                         " -o res/piped.vtk -")
                            .c_str()),
            0);
#else
  const std::vector<const char*> fromStandardInput = {"res/redirected.vtk", "res/piped.vtk",
                                                      "res/unzipped.vtk"};
  // The exit status of a pipeline is that of its last command, here the converter, and && demands
  // success from both. The gzip data arrives without a file name, so it must be recognised without
  // the help of an ending.
  EXPECT_EQ(std::system(("cd " + dir.path().string() + " && cat b.txt | " + Converter() +
                         " -o res/piped.vtk - && gzip -c b.txt | " + Converter() +
                         " -o res/unzipped.vtk -")
                            .c_str()),
            0);
#endif
  for (const char* output : fromStandardInput) {
    // The earlier -O run made res/b.vtk from the same b.txt, so it serves as the reference: the
    // way the input arrives must not change a byte.
    EXPECT_EQ(testing::ReadFile(dir / output), testing::ReadFile(dir / "res/b.vtk")) << output;
  }
  // Streams: written into, never replaced by a file.
  std::vector<std::pair<std::string, const char*>> streams = {
      {"-o - a.xyz >res/dash.vtk", "res/dash.vtk"}};
#ifndef _WIN32
  streams.push_back({"-o /dev/stdout a.xyz >res/stdout.vtk", "res/stdout.vtk"});
  streams.push_back({"-o /dev/fd/5 a.xyz 5>res/fd5.vtk", "res/fd5.vtk"});
#endif
  for (const auto& [args, output] : streams) {
    // Convert adds 2>&1 after these redirections. Where standard output goes to the file, standard
    // error follows it there, so any message would spoil the comparison below.
    EXPECT_EQ(Convert(args).status, 0) << args;
    EXPECT_EQ(testing::ReadFile(dir / output), testing::ReadFile(dir / "res/a.vtk")) << args;
  }
  EXPECT_FALSE(testing::Exists(dir / "-"));
#ifndef _WIN32
  // -v tells on standard error then; a file that fails writes nothing into
  // the stream.
  testing::WriteFile(dir / "text.xyz", "no points here\n");
  // The semicolons make test the last command, so the 0 expected here means that the second
  // converter exited with 1. The first one's work is checked through its files.
  EXPECT_EQ(std::system(("cd " + dir.path().string() + " && " + Converter() +
                         " -v -o - a.xyz >res/told.vtk 2>res/told.txt; " + Converter() +
                         " -o - text.xyz >res/nothing.vtk 2>/dev/null; test $? = 1")
                            .c_str()),
            0);
  EXPECT_EQ(testing::ReadFile(dir / "res/told.vtk"), testing::ReadFile(dir / "res/a.vtk"));
  EXPECT_EQ(testing::ReadFile(dir / "res/told.txt"), "-\n");
  EXPECT_EQ(testing::ReadFile(dir / "res/nothing.vtk"), "");
#endif

  // The folder given to -O has to exist already; it is not created.
  const Result r = Convert("-O missing a.xyz");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("cannot create output missing/a.vtk"), std::string::npos) << r.out;
}

TEST(QuarnelConvert, UsageHelpAndVersion) {
  testing::TempDir dir;
  // No arguments, an unknown long option, and an unknown letter joined to a known one. Status 2
  // sets these usage errors apart from the 1 of a failed conversion.
  for (const char* args : {"", "--bogus a.xyz", "-nz a.xyz"}) {
    const Result r = Convert(args);
    EXPECT_EQ(r.status, 2) << args;
    // One line on what is wrong, one pointing to the help.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    EXPECT_NE(r.out.find("\nTry 'quarnel-convert --help'"), std::string::npos) << r.out;
  }
  const Result help = Convert("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: quarnel-convert"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status:\n  0 "), std::string::npos) << help.out;
  // The option list's layout: a short label shares its line with its text,
  // a long one stands alone; no line is wider than 79 columns.
  EXPECT_NE(help.out.find("\n  -n, --normalize  subtract the smallest x"), std::string::npos);
  EXPECT_NE(help.out.find("\n  -o, --output OUTPUT\n                   write the output of"),
            std::string::npos);
  EXPECT_NE(help.out.find("\n  --               every argument after it"), std::string::npos);
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  const Result version = Convert("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quarnel-convert " QUARNEL_VERSION "\n");
}

// A header line and an empty last line: both warned, both still points.
const char kWarnedInput[] = "X Y Z\n1 2 3\n\n";
const char kWarnedOutput[] =
    "# vtk DataFile Version 2.0\r\nloop\r\nASCII\r\nDATASET UNSTRUCTURED_GRID\r\n"
    "POINTS 1 float\r\n"
    "1.000000 2.000000 3.000000\r\n"
    "CELLS 1 2\r\n1 0\r\n"
    "CELL_TYPES 1\r\n1 \r\n\r\n"
    "POINT_DATA 1\r\nSCALARS Z_Value float 1\r\nLOOKUP_TABLE default\r\n"
    "3.000000\r\n";
// Under the literal rules all three lines become points. "X Y Z" has no digits and reads as 0 0 0.
// The empty last line gives x 0 but has no separators, so y and z keep the 2 and 3 of the line
// before. CELLS 3 6 counts three cells and six integers, a length and an index for each.
const char kWarnedLiteralOutput[] =
    "# vtk DataFile Version 2.0\r\nloop\r\nASCII\r\nDATASET UNSTRUCTURED_GRID\r\n"
    "POINTS 3 float\r\n"
    "0.000000 0.000000 0.000000\r\n"
    "1.000000 2.000000 3.000000\r\n"
    "0.000000 2.000000 3.000000\r\n"
    "CELLS 3 6\r\n1 0\r\n1 1\r\n1 2\r\n"
    "CELL_TYPES 3\r\n1 \r\n1 \r\n1 \r\n\r\n"
    "POINT_DATA 3\r\nSCALARS Z_Value float 1\r\nLOOKUP_TABLE default\r\n"
    "0.000000\r\n3.000000\r\n3.000000\r\n";

TEST(QuarnelConvert, WarningsKeepBytesAndExitStatus) {
  // The header is recognised: it is passed over without a word.
  const std::string skipped =
      "quarnel-convert: warned.xyz: warning: line 3 \"\" is empty and was skipped; 1 line in "
      "all\n";
  // The count covers the header and the empty line, as both lack three numbers; the message quotes
  // the first.
  const std::string literal =
      "quarnel-convert: warned.xyz: warning: line 1 \"X Y Z\" gave fewer than three numbers (a "
      "header, an empty line, tabs, doubled separators?); 2 lines in all\n";
  // --strict leaves the earlier output, and names the file even with -q.
  const char* const earlier = "an earlier result";
  const std::string kept =
      "quarnel-convert: warned.xyz: its input was warned about; warned.vtk was left as it "
      "was\n";
  struct Case {
    const char* options;
    int status;
    std::string warnings;
    const char* output;
  };
  const Case cases[] = {
      {"", 0, skipped, kWarnedOutput},
      {"-q", 0, "", kWarnedOutput},
      {"--strict", 1, skipped + kept, earlier},
      {"-q --strict", 1, kept, earlier},
      {"--literal-fields", 0, literal, kWarnedLiteralOutput},
      {"--literal-fields --strict -q", 1, kept, earlier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // A new directory for each case keeps one case's output from passing as the next one's.
    testing::TempDir dir;
    testing::WriteFile(dir / "clean.xyz", "1 2 3\n");
    testing::WriteFile(dir / "warned.xyz", kWarnedInput);
    // The old content tells a file left alone from one written anew.
    testing::WriteFile(dir / "warned.vtk", earlier);
    const Result r = Convert(std::string(c.options) + " warned.xyz clean.xyz");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.warnings);
    EXPECT_EQ(testing::ReadFile(dir / "warned.vtk"), c.output);
  }
}

// The skipped line "1 5 nan" holds the smallest x and y, yet must not count towards the minima: x
// 10 comes from the first line of a.xyz and y 18 from b.xyz. Files are handled last first, so
// a.xyz and its warning end the text.
TEST(QuarnelConvert, WarningsFollowTheirFileAndMinimaComeFirst) {
  testing::TempDir dir;
  testing::WriteFile(dir / "a.xyz", "10 20 5\n1 5 nan\n");
  testing::WriteFile(dir / "b.xyz", "12 18 7\n");
  testing::WriteFile(dir / "c.xyz", "11 19 7\n");
  const Result r = Convert("-nv a.xyz b.xyz c.xyz");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "minima subtracted: x 10 y 18\n"
            "c.vtk\n"
            "b.vtk\n"
            "a.vtk\n"
            "quarnel-convert: a.xyz: warning: line 2 \"1 5 nan\" gave NAN or INF (no data?) and "
            "was skipped; 1 line in all\n");
}

}  // namespace
}  // namespace quarnel
