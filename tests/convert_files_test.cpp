#include "convert_files.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "number_text.h"
#include "point_line.h"
#include "support/number_samples.h"
#include "support/gzip.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

using testing::Exists;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const std::string kHeader =
    "# vtk DataFile Version 2.0\r\nloop\r\nASCII\r\nDATASET UNSTRUCTURED_GRID\r\n";

const std::string kEmptyOutput = kHeader +
                                 "POINTS 0 float\r\n"
                                 "CELLS 0 0\r\n"
                                 "CELL_TYPES 0\r\n"
                                 "\r\n"
                                 "POINT_DATA 0\r\n"
                                 "SCALARS Z_Value float 1\r\n"
                                 "LOOKUP_TABLE default\r\n";

// The point lines of an output, between its POINTS line and its CELLS line.
std::vector<std::string> PointLines(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t at = output.find("POINTS ");
  at = output.find("\r\n", at) + 2;
  while (output.compare(at, 6, "CELLS ") != 0) {
    const std::size_t end = output.find("\r\n", at);
    lines.push_back(output.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

class ConvertFilesTest : public ::testing::Test {
 protected:
  std::vector<ConversionProblem> Run(const std::vector<std::string>& paths, bool normalize,
                                     const ConvertOptions& options = {}) {
    notified_.clear();
    return ConvertFiles(paths, normalize, [this](std::int32_t p) { notified_.push_back(p); },
                        options);
  }

  TempDir dir_;
  std::vector<std::int32_t> notified_;
};

ConvertOptions Literal() {
  ConvertOptions options;
  options.fieldRules = FieldRules::Literal;
  return options;
}

TEST_F(ConvertFilesTest, EmptyInputGivesTheSmallestOutput) {
  WriteFile(dir_ / "empty.xyz", "");
  EXPECT_TRUE(Run({dir_ / "empty.xyz"}, false).empty());
  EXPECT_EQ(ReadFile(dir_ / "empty.vtk"), kEmptyOutput);
  EXPECT_EQ(kEmptyOutput.size(), 172u);
}

TEST_F(ConvertFilesTest, TwoPointsWorkedOutput) {
  WriteFile(dir_ / "two.xyz", "1 2 3\n4 5 6\n");
  EXPECT_TRUE(Run({dir_ / "two.xyz"}, false).empty());
  EXPECT_EQ(ReadFile(dir_ / "two.vtk"), kHeader +
                                            "POINTS 2 float\r\n"
                                            "1.000000 2.000000 3.000000\r\n"
                                            "4.000000 5.000000 6.000000\r\n"
                                            "CELLS 2 4\r\n"
                                            "1 0\r\n"
                                            "1 1\r\n"
                                            "CELL_TYPES 2\r\n"
                                            "1 \r\n"
                                            "1 \r\n"
                                            "\r\n"
                                            "POINT_DATA 2\r\n"
                                            "SCALARS Z_Value float 1\r\n"
                                            "LOOKUP_TABLE default\r\n"
                                            "3.000000\r\n"
                                            "6.000000\r\n");
  EXPECT_EQ(notified_, std::vector<std::int32_t>{0});
}

TEST_F(ConvertFilesTest, CellLinesCountAcrossDigitBoundaries) {
  std::string input;
  for (int i = 0; i < 10001; ++i) input += "1 2 3\n";
  WriteFile(dir_ / "many.xyz", input);
  EXPECT_TRUE(Run({dir_ / "many.xyz"}, false).empty());
  const std::string out = ReadFile(dir_ / "many.vtk");
  std::string cells = "CELLS 10001 20002\r\n";
  for (int i = 0; i < 10001; ++i) cells += "1 " + std::to_string(i) + "\r\n";
  cells += "CELL_TYPES 10001\r\n";
  EXPECT_NE(out.find(cells), std::string::npos);
  std::size_t lines = 0;
  for (char c : out) lines += c == '\n';
  EXPECT_EQ(lines, 11u + 4u * 10001u);
}

// The whole output for n points whose lines are all "x y z" of one point.
// `shift`: the minima's line of a normalised output.
std::string OutputOfSamePoints(int n, const std::string& point, const std::string& z,
                               const std::string& shift = {}) {
  std::string out = kHeader;
  if (!shift.empty()) {
    out += "FIELD FieldData 1\r\nMinimaSubtracted 2 1 double\r\n" + shift + "\r\n";
  }
  out += "POINTS " + std::to_string(n) + " float\r\n";
  for (int i = 0; i < n; ++i) out += point + "\r\n";
  out += "CELLS " + std::to_string(n) + " " + std::to_string(2 * n) + "\r\n";
  for (int i = 0; i < n; ++i) out += "1 " + std::to_string(i) + "\r\n";
  out += "CELL_TYPES " + std::to_string(n) + "\r\n";
  for (int i = 0; i < n; ++i) out += "1 \r\n";
  out += "\r\nPOINT_DATA " + std::to_string(n) + "\r\nSCALARS Z_Value float 1\r\n";
  out += "LOOKUP_TABLE default\r\n";
  for (int i = 0; i < n; ++i) out += z + "\r\n";
  return out;
}

std::string Repeated(const std::string& line, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += line;
  return text;
}

// The point lines are written into the output behind room for the head of
// the number of lines expected; where the points come out with another
// number of digits, the head is longer or shorter and they move. Every case
// crosses 9 / 10 points.
TEST_F(ConvertFilesTest, HeadFitsWhateverNumberOfPointsComes) {
  const std::string point = "4.000000 5.000000 6.000000";
  // Ten lines counted, nine points: the tenth line is a comment.
  WriteFile(dir_ / "long.xyz", Repeated("4 5 6\n", 9) + "# end of the survey\n");
  EXPECT_TRUE(Run({dir_ / "long.xyz"}, false).empty());
  EXPECT_EQ(ReadFile(dir_ / "long.vtk"), OutputOfSamePoints(9, point, "6.000000"));

#ifndef _WIN32  // a named pipe of POSIX
  // A pipe, whose lines cannot be counted ahead.
  {
    const std::string fifo = dir_ / "pipe.xyz";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The writer's open waits for the run's, and the run's for the writer.
    std::thread writer([&] {
      const int fd = ::open(fifo.c_str(), O_WRONLY);
      const std::string lines = Repeated("4 5 6\n", 12);
      EXPECT_EQ(::write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
      ::close(fd);
    });
    EXPECT_TRUE(Run({fifo}, false).empty());
    writer.join();
    EXPECT_EQ(ReadFile(dir_ / "pipe.vtk"), OutputOfSamePoints(12, point, "6.000000"));
  }
#endif

  // Normalising: nine lines at the search, a tenth added before the
  // conversion (b converts first, a right after).
  WriteFile(dir_ / "a.xyz", Repeated("5 6 6\n", 9));
  WriteFile(dir_ / "b.xyz", "1 1 6\n");
  const std::vector<std::string> paths = {dir_ / "a.xyz", dir_ / "b.xyz"};
  ConvertFiles(paths, true, [&](std::int32_t position) {
    if (position == 1) WriteFile(dir_ / "a.xyz", Repeated("5 6 6\n", 10));
  });
  EXPECT_EQ(ReadFile(dir_ / "a.vtk"), OutputOfSamePoints(10, point, "6.000000", "1 1"));
  // And the other way: ten lines searched, nine converted.
  WriteFile(dir_ / "a.xyz", Repeated("5 6 6\n", 10));
  ConvertFiles(paths, true, [&](std::int32_t position) {
    if (position == 1) WriteFile(dir_ / "a.xyz", Repeated("5 6 6\n", 9));
  });
  EXPECT_EQ(ReadFile(dir_ / "a.vtk"), OutputOfSamePoints(9, point, "6.000000", "1 1"));
}

TEST_F(ConvertFilesTest, NormalisingSubtractsMinimaOverAllFiles) {
  WriteFile(dir_ / "a.xyz", "10 20 5\n");
  WriteFile(dir_ / "b.xyz", "12 18 7\n");
  EXPECT_TRUE(Run({dir_ / "a.xyz", dir_ / "b.xyz"}, true).empty());
  const std::string a = ReadFile(dir_ / "a.vtk");
  const std::string b = ReadFile(dir_ / "b.vtk");
  EXPECT_EQ(PointLines(a), std::vector<std::string>{"0.000000 2.000000 5.000000"});
  EXPECT_EQ(PointLines(b), std::vector<std::string>{"2.000000 0.000000 7.000000"});
  EXPECT_TRUE(a.ends_with("LOOKUP_TABLE default\r\n5.000000\r\n"));
  EXPECT_TRUE(b.ends_with("LOOKUP_TABLE default\r\n7.000000\r\n"));
}

TEST_F(ConvertFilesTest, ShiftedValuesKeepExtendedPrecision) {
  WriteFile(dir_ / "p.xyz", "-4812919.713 0 0\n8176368.0037065 0 0\n");
  EXPECT_TRUE(Run({dir_ / "p.xyz"}, true).empty());
  EXPECT_EQ(PointLines(ReadFile(dir_ / "p.vtk")),
            (std::vector<std::string>{"0.000000 0.000000 0.000000",
                                      "12989287.716707 0.000000 0.000000"}));
}

TEST_F(ConvertFilesTest, LastPathFirstAndEachOutputCompleteWhenNotified) {
  std::vector<std::string> paths;
  for (const char* name : {"one.xyz", "two.xyz", "three.xyz"}) {
    WriteFile(dir_ / name, std::string(name) == "two.xyz" ? "1 1 1\n2 2 2\n" : "3 3 3\n");
    paths.push_back(dir_ / name);
  }
  std::vector<std::string> seen;
  ConvertFiles(paths, false, [&](std::int32_t position) {
    const std::string out = OutputPathFor(paths[static_cast<std::size_t>(position)]);
    const std::string text = ReadFile(out);
    // Flushed to the end: the last scalar line is there already.
    EXPECT_TRUE(text.ends_with("LOOKUP_TABLE default\r\n" +
                               std::string(position == 1 ? "1.000000\r\n2.000000\r\n"
                                                         : "3.000000\r\n")))
        << out;
    seen.push_back(std::to_string(position));
    // Outputs of paths still waiting do not exist yet.
    for (std::int32_t earlier = 0; earlier < position; ++earlier) {
      EXPECT_FALSE(Exists(OutputPathFor(paths[static_cast<std::size_t>(earlier)])));
    }
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "1", "0"}));
}

TEST_F(ConvertFilesTest, LineEndsOfTheInput) {
  struct Case {
    const char* input;
    std::vector<std::string> points;         // default rules
    std::vector<std::string> literalPoints;  // literal rules
  };
  const std::string p123 = "1.000000 2.000000 3.000000";
  const std::string p456 = "4.000000 5.000000 6.000000";
  const Case cases[] = {
      {"1 2 3\n4 5 6", {p123, p456}, {p123, p456}},
      {"1 2 3\r\n4 5 6\r\n", {p123, p456}, {p123, p456}},
      // The empty line between the two line ends is skipped; to the literal
      // rules it is one more point: x is 0, y and z stay as the line before
      // left them.
      {"1 2 3\n\n", {p123}, {p123, "0.000000 2.000000 3.000000"}},
  };
  for (const Case& c : cases) {
    WriteFile(dir_ / "in.xyz", c.input);
    for (const bool literal : {false, true}) {
      EXPECT_TRUE(Run({dir_ / "in.xyz"}, false, literal ? Literal() : ConvertOptions{}).empty());
      const std::string out = ReadFile(dir_ / "in.vtk");
      EXPECT_EQ(PointLines(out), literal ? c.literalPoints : c.points) << c.input;
      EXPECT_EQ(out.find('\n'), out.find("\r\n") + 1);
    }
  }
  WriteFile(dir_ / "lf.xyz", "1 2 3\n4,5;6\n7\n");
  WriteFile(dir_ / "crlf.xyz", "1 2 3\r\n4,5;6\r\n7\r\n");
  for (const ConvertOptions& options : {ConvertOptions{}, Literal()}) {
    Run({dir_ / "lf.xyz", dir_ / "crlf.xyz"}, false, options);
    EXPECT_EQ(ReadFile(dir_ / "lf.vtk"), ReadFile(dir_ / "crlf.vtk"));
  }
}

TEST_F(ConvertFilesTest, OverLongLineFailsTheFileAndIsReported) {
  WriteFile(dir_ / "long.xyz", "1 2 3\n4 5 6\n" + std::string(1024, '7') + "\n8 8 8\n");
  const auto problems = Run({dir_ / "long.xyz"}, false);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].position, 0);
  EXPECT_EQ(problems[0].message,
            "line 3 is longer than 1023 characters, which no line of points is; no output was "
            "written");
  EXPECT_FALSE(Exists(dir_ / "long.vtk"));
}

TEST_F(ConvertFilesTest, OutputPathReplacesTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/scan.xyz", "/d/scan.vtk"},
      {"/d/scan.txt", "/d/scan.vtk"},
      {"/d/scan.xyzi", "/d/scan.vtk"},
      {"/d/scan.xyz.gz", "/d/scan.vtk"},
      {"/d/SCAN.XYZ.GZ", "/d/SCAN.vtk"},
      {"/d/scan.gz", "/d/scan.vtk"},
      {"/d/points", "/d/points.vtk"},
      {"survey/pts", "survey/pts.vtk"},
      {"survey.d/data", "survey.d/data.vtk"},
      {".hidden", ".hidden.vtk"},
      {"a.b.c", "a.b.vtk"},
      {"name.", "name.vtk"},
      {"x", "x.vtk"},
  };
  for (const auto& [input, output] : cases) EXPECT_EQ(OutputPathFor(input), output) << input;
  WriteFile(dir_ / "scan.data", "1 1 1\n");
  Run({dir_ / "scan.data"}, false);
  EXPECT_TRUE(Exists(dir_ / "scan.vtk"));
}

// One output, one input: paths that would write one output (the same
// name, names that differ in case alone, one file listed twice or through
// a link) are all refused, before anything is written; the others convert.
TEST_F(ConvertFilesTest, PathsSharingAnOutputAreRefused) {
  WriteFile(dir_ / "s.xyz", "1 1 1\n");
  WriteFile(dir_ / "s.txt", "2 2 2\n");
  WriteFile(dir_ / "t.xyz", "3 3 3\n");
  WriteFile(dir_ / "T.XYZ", "4 4 4\n");
  WriteFile(dir_ / "u.xyz", "5 5 5\n");
#ifdef _WIN32
  // Symbolic links need a privilege on Windows: a second name of the file.
  std::filesystem::create_hard_link(dir_ / "u.xyz", dir_ / "link.dat");
#else
  ASSERT_EQ(::symlink("u.xyz", (dir_ / "link.dat").c_str()), 0);
#endif
  WriteFile(dir_ / "ok.xyz", "6 6 6\n");
  WriteFile(dir_ / "s.vtk", "an earlier result");
  const std::vector<std::string> paths = {dir_ / "s.xyz", dir_ / "s.txt",   dir_ / "t.xyz",
                                          dir_ / "T.XYZ", dir_ / "u.xyz",   dir_ / "link.dat",
                                          dir_ / "ok.xyz"};
  const auto problems = Run(paths, false);
  ASSERT_EQ(problems.size(), 6u);
  for (const ConversionProblem& p : problems) {
    EXPECT_NE(p.message.find("not converted"), std::string::npos) << p.message;
  }
  EXPECT_EQ(problems.back().message,
            "its output " + (dir_ / "s.vtk") + " would also be written for " + (dir_ / "s.txt") +
                "; not converted");
  EXPECT_EQ(ReadFile(dir_ / "s.vtk"), "an earlier result");
  for (const char* name : {"t.vtk", "T.vtk", "u.vtk", "link.vtk"}) {
    EXPECT_FALSE(Exists(dir_ / name)) << name;
  }
  EXPECT_EQ(PointLines(ReadFile(dir_ / "ok.vtk")),
            std::vector<std::string>{"6.000000 6.000000 6.000000"});
  // An output that is a listed input in other letters is refused too.
  WriteFile(dir_ / "NOTES.VTK", "not a point file");
  WriteFile(dir_ / "notes.xyz", "7 7 7\n");
  EXPECT_EQ(Run({dir_ / "notes.xyz", dir_ / "NOTES.VTK"}, false).size(), 2u);
  EXPECT_EQ(ReadFile(dir_ / "NOTES.VTK"), "not a point file");
#ifndef _WIN32  // a case-blind file system finds NOTES.VTK by this name
  EXPECT_FALSE(Exists(dir_ / "notes.vtk"));
#endif
}

TEST_F(ConvertFilesTest, UnopenableInputGivesNoOutputAndLeavesMinima) {
  WriteFile(dir_ / "a.xyz", "10 20 5\n");
  const auto problems = Run({dir_ / "a.xyz", dir_ / "missing.xyz"}, true);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].position, 1);
  EXPECT_EQ(problems[0].path, dir_ / "missing.xyz");
  EXPECT_EQ(problems[0].message,
            "cannot open input: No such file or directory; no output was written");
  EXPECT_FALSE(Exists(dir_ / "missing.vtk"));
  EXPECT_EQ(PointLines(ReadFile(dir_ / "a.vtk")),
            std::vector<std::string>{"0.000000 0.000000 5.000000"});
  EXPECT_EQ(notified_, (std::vector<std::int32_t>{1, 0}));
}

// Files of lines with three numbers each, parted by one blank, comma or
// semicolon, LF or CR LF: the default rules give the bytes of the literal
// ones, plain and normalising, whatever the digits.
TEST_F(ConvertFilesTest, WellFormedFilesGiveTheSameBytesUnderBothRules) {
  testing::Rng rng(15);
  const testing::TextShape shape{.minDigits = 1, .maxDigits = 21, .minExponent = -40,
                                 .maxExponent = 15, .decorated = false};
  const char* separators[] = {" ", ",", ";"};
  std::vector<std::string> paths;
  for (int file = 0; file < 4; ++file) {
    std::string text;
    for (int line = 0; line < 3000; ++line) {
      for (int field = 0; field < 3; ++field) {
        if (field > 0) text += separators[(file + (line % 7 == 0 ? field : 0)) % 3];
        const std::string number = testing::RandomNumberText(rng, shape);
        text += rng() % 5 == 0 ? "-" + number : number;
      }
      text += (file + line) % 2 == 0 ? "\n" : "\r\n";
    }
    paths.push_back(dir_ / ("f" + std::to_string(file) + ".xyz"));
    WriteFile(paths.back(), text);
  }
  for (const bool normalize : {false, true}) {
    std::vector<std::string> literal;
    EXPECT_TRUE(Run(paths, normalize, Literal()).empty());
    for (const std::string& p : paths) literal.push_back(ReadFile(OutputPathFor(p)));
    EXPECT_TRUE(Run(paths, normalize).empty());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      std::string output = ReadFile(OutputPathFor(paths[i]));
      // Normalised, the default output names the minima it subtracted
      // between its DATASET and POINTS lines; the literal one keeps the
      // earlier bytes.
      if (normalize) {
        const std::size_t at = kHeader.size();
        ASSERT_EQ(output.compare(at, 48, "FIELD FieldData 1\r\nMinimaSubtracted 2 1 double\r\n"), 0);
        output.erase(at, output.find("POINTS ") - at);
      }
      EXPECT_EQ(output, literal[i]) << paths[i];
      EXPECT_NE(literal[i].find("POINTS 3000 float"), std::string::npos);
    }
  }
}

TEST_F(ConvertFilesTest, LiteralPointValuesCarryAcrossLinesAndFilesOfARun) {
  WriteFile(dir_ / "a.xyz", "7\n");
  WriteFile(dir_ / "b.xyz", "1 2 3\n");
  for (int run = 0; run < 2; ++run) {
    Run({dir_ / "a.xyz", dir_ / "b.xyz"}, false, Literal());  // b first, then a
    EXPECT_EQ(PointLines(ReadFile(dir_ / "a.vtk")),
              std::vector<std::string>{"7.000000 2.000000 3.000000"});
  }
  // A run starts from zeros, whatever an earlier run left.
  Run({dir_ / "a.xyz"}, false, Literal());
  EXPECT_EQ(PointLines(ReadFile(dir_ / "a.vtk")),
            std::vector<std::string>{"7.000000 0.000000 0.000000"});
}

// A file none of whose lines is a point (another format, another encoding)
// gives no output and is reported; an empty file is an empty cloud.
TEST_F(ConvertFilesTest, FileWithoutAPointIsReportedAndWritesNothing) {
  WriteFile(dir_ / "a.xyz", "7\n");
  WriteFile(dir_ / "b.xyz", "X Y Z\n1.5D+02 1 1\n");
  WriteFile(dir_ / "b.vtk", "an earlier result");
  const auto problems = Run({dir_ / "a.xyz", dir_ / "b.xyz"}, false);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].message, "none of its 2 lines is a point; " + (dir_ / "b.vtk") +
                                     " was left as it was");
  EXPECT_EQ(problems[1].message, "none of its 1 line is a point; no output was written");
  EXPECT_EQ(ReadFile(dir_ / "b.vtk"), "an earlier result");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a.vtk"));
}

// ---- problems are reported, and the run goes on

TEST_F(ConvertFilesTest, RefusedPathsAreNotTouchedButNotified) {
  WriteFile(dir_ / "self.vtk", "1 2 3\n");
  WriteFile(dir_ / "good.xyz", "1 2 3\n");
  // Two names of one file: its output would be the input itself.
  WriteFile(dir_ / "real.vtk", "4 5 6\n");
  std::filesystem::create_hard_link(dir_ / "real.vtk", dir_ / "real.xyz");
  const std::string tooLong = dir_ / (std::string(1100, 'n') + ".xyz");
  const std::vector<std::string> paths = {dir_ / "self.vtk", "a.b", tooLong, dir_ / "real.xyz",
                                          dir_ / "good.xyz"};
  const auto problems = Run(paths, true);
  ASSERT_EQ(problems.size(), 4u);
  // In processing order, the last listed first.
  EXPECT_EQ(problems[0].position, 3);
  EXPECT_EQ(problems[1].position, 2);
  EXPECT_EQ(problems[2].position, 1);
  EXPECT_EQ(problems[3].position, 0);
  EXPECT_EQ(ReadFile(dir_ / "self.vtk"), "1 2 3\n");
  EXPECT_EQ(ReadFile(dir_ / "real.vtk"), "4 5 6\n");
  EXPECT_EQ(notified_, (std::vector<std::int32_t>{4, 3, 2, 1, 0}));
  // The refused files play no part in the minima.
  EXPECT_EQ(PointLines(ReadFile(dir_ / "good.vtk")),
            std::vector<std::string>{"0.000000 0.000000 3.000000"});
}

TEST_F(ConvertFilesTest, OutputThatCannotBeCreatedIsReported) {
  WriteFile(dir_ / "a.xyz", "1 2 3\n");
  WriteFile(dir_ / "b.xyz", "1 2 3\n");
  ConvertOptions options;
  options.outputs = {dir_ / "a.vtk", dir_ / "nofolder/b.vtk"};
  const auto problems = Run({dir_ / "a.xyz", dir_ / "b.xyz"}, false, options);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].position, 1);
  EXPECT_NE(problems[0].message.find("cannot create output"), std::string::npos);
  EXPECT_EQ(notified_, (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(PointLines(ReadFile(dir_ / "a.vtk")),
            std::vector<std::string>{"1.000000 2.000000 3.000000"});
}

TEST_F(ConvertFilesTest, NonFiniteValuesWhenNormalising) {
  WriteFile(dir_ / "nan.xyz", "+NAN +NAN 1\n3 4 5\n");
  WriteFile(dir_ / "inf.xyz", "-INF 1 1\n3 4 5\n");
  EXPECT_TRUE(Run({dir_ / "nan.xyz"}, true, Literal()).empty());
  EXPECT_EQ(PointLines(ReadFile(dir_ / "nan.vtk")),
            (std::vector<std::string>{"NAN NAN 1.000000", "0.000000 0.000000 5.000000"}));
  EXPECT_TRUE(Run({dir_ / "inf.xyz"}, true, Literal()).empty());
  EXPECT_EQ(PointLines(ReadFile(dir_ / "inf.vtk")),
            (std::vector<std::string>{"NAN 0.000000 1.000000", "INF 3.000000 5.000000"}));
  // The default rules skip those lines: they are no points, nor minima.
  for (const char* name : {"nan", "inf"}) {
    EXPECT_TRUE(Run({dir_ / (std::string(name) + ".xyz")}, true).empty());
    EXPECT_EQ(PointLines(ReadFile(dir_ / (std::string(name) + ".vtk"))),
              std::vector<std::string>{"0.000000 0.000000 5.000000"});
  }
}

TEST_F(ConvertFilesTest, CountBeyondTheLimitFailsTheFile) {
  WriteFile(dir_ / "a.xyz", "1 1 1\n2 2 2\n3 3 3\n4 4 4\n");
  WriteFile(dir_ / "a.vtk", "an earlier output\r\n");
  ConvertOptions options;
  options.maxPointsPerFile = 3;
  const auto problems = Run({dir_ / "a.xyz"}, true, options);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message.find("more than 3 points"), std::string::npos);
  EXPECT_EQ(ReadFile(dir_ / "a.vtk"), "an earlier output\r\n");
}

TEST_F(ConvertFilesTest, ExceptionFromTheNotificationEndsTheRun) {
  WriteFile(dir_ / "a.xyz", "1 2 3\n");
  WriteFile(dir_ / "b.xyz", "4 5 6\n");
  EXPECT_THROW(ConvertFiles({{dir_ / "a.xyz", dir_ / "b.xyz"}}, false,
                            [](std::int32_t) { throw std::runtime_error("stop"); }),
               std::runtime_error);
  EXPECT_EQ(PointLines(ReadFile(dir_ / "b.vtk")),
            std::vector<std::string>{"4.000000 5.000000 6.000000"});
  EXPECT_FALSE(Exists(dir_ / "a.vtk"));
}

TEST_F(ConvertFilesTest, ProgressIsReportedForLargeInputs) {
  std::string big;
  for (int i = 0; i < 200000; ++i) big += "540000.12 5514700.123 1000.123\n";
  WriteFile(dir_ / "big.xyz", big);
  for (const bool normalize : {false, true}) {
    std::vector<ReadProgress> seen;
    ConvertOptions options;
    options.progressInterval = std::chrono::milliseconds(0);
    options.onProgress = [&](const ReadProgress& p) { seen.push_back(p); };
    EXPECT_TRUE(Run({dir_ / "big.xyz"}, normalize, options).empty());
    // One report per block read: the file is several blocks long.
    ASSERT_GE(seen.size(), 3u);
    for (std::size_t k = 1; k < seen.size(); ++k) {
      if (seen[k].minimumSearch == seen[k - 1].minimumSearch) {
        EXPECT_GT(seen[k].bytesRead, seen[k - 1].bytesRead);
      }
    }
    EXPECT_EQ(seen.front().minimumSearch, normalize);
    EXPECT_FALSE(seen.back().minimumSearch);
    EXPECT_EQ(seen.back().fileSize, big.size());
  }
}

// ---- gzip-compressed inputs

// A compressed input gives the very bytes its text gives, under the name of
// its text: x.xyz.gz gives x.vtk. Its number of lines is not known ahead,
// unlike the plain file's, and its progress counts the compressed bytes.
TEST_F(ConvertFilesTest, GzipInputGivesTheBytesOfItsText) {
  std::string text;
  for (int i = 0; i < 20000; ++i) {
    text += std::to_string(540000 + i % 977) + ".25 " + std::to_string(5514700 + i) + " " +
            std::to_string(i % 13) + (i % 2 ? "\r\n" : "\n");
  }
  text += "7 8 9";  // a last line without line end
  const std::string compressed =
      testing::Gzip(text.substr(0, 1000)) + testing::Gzip(text.substr(1000));
  std::filesystem::create_directory(dir_ / "plain");
  std::filesystem::create_directory(dir_ / "gzip");
  WriteFile(dir_ / "plain/x.xyz", text);
  WriteFile(dir_ / "gzip/x.xyz.gz", compressed);
  for (const bool normalize : {false, true}) {
    SCOPED_TRACE(normalize ? "normalising" : "plain");
    std::vector<ReadProgress> seen;
    ConvertOptions options;
    options.progressInterval = std::chrono::milliseconds(0);
    options.onProgress = [&](const ReadProgress& p) { seen.push_back(p); };
    EXPECT_TRUE(Run({dir_ / "plain/x.xyz"}, normalize).empty());
    EXPECT_TRUE(Run({dir_ / "gzip/x.xyz.gz"}, normalize, options).empty());
    const std::string expected = ReadFile(dir_ / "plain/x.vtk");
    EXPECT_NE(expected.find("POINTS 20001 float"), std::string::npos);
    EXPECT_EQ(ReadFile(dir_ / "gzip/x.vtk"), expected);
    ASSERT_FALSE(seen.empty());
    for (const ReadProgress& p : seen) {
      EXPECT_EQ(p.fileSize, compressed.size());
      EXPECT_LE(p.bytesRead, p.fileSize);
    }
  }
}

// Corrupt or truncated data ends the input with a problem in plain words;
// as after any failed read, no output is written.
TEST_F(ConvertFilesTest, BrokenGzipInputIsReportedInWords) {
  WriteFile(dir_ / "bad.xyz.gz", testing::Gzip("1 2 3\n") + "4 5 6\n");
  WriteFile(dir_ / "cut.xyz.gz", testing::Gzip("7 8 9\n10 11 12\n").substr(0, 20));
  const auto problems = Run({dir_ / "bad.xyz.gz", dir_ / "cut.xyz.gz"}, false);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].path, dir_ / "cut.xyz.gz");
  EXPECT_NE(problems[0].message.find("cannot read input: compressed data is truncated"),
            std::string::npos)
      << problems[0].message;
  EXPECT_NE(problems[1].message.find("cannot read input: compressed data is corrupt"),
            std::string::npos)
      << problems[1].message;
  EXPECT_FALSE(Exists(dir_ / "bad.vtk"));
  EXPECT_FALSE(Exists(dir_ / "cut.vtk"));
}

// Refusals go by the output's name, which is named without the ".gz".
TEST_F(ConvertFilesTest, GzipPathsAreRefusedByTheirOutputs) {
  WriteFile(dir_ / "scan.vtk", "1 2 3\n");
  WriteFile(dir_ / "scan.vtk.gz", testing::Gzip("4 5 6\n"));
  const auto problems = Run({dir_ / "scan.vtk.gz", dir_ / "scan.vtk"}, false);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].message.find("its output would be the input file itself"),
            std::string::npos);
  EXPECT_NE(problems[1].message.find("its output " + dir_ / "scan.vtk" + " is also a listed input"),
            std::string::npos)
      << problems[1].message;
  EXPECT_EQ(ReadFile(dir_ / "scan.vtk"), "1 2 3\n");
}

}  // namespace
}  // namespace quarnel
