// Names as case-blind file systems (FAT, exFAT, NTFS, many shares) compare
// them: every letter of Unicode folded one code point to one, and bytes
// that are not UTF-8 compared as they are. A run refuses paths that such a
// file system would take for one output, or for an output and a listed
// input, on any file system.
#include "case_folding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert_files.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

using testing::Exists;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(CaseFolding, NamesOneFileOrTwo) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"SCAN.vtk", "scan.VTK", true},
      {"Ä.vtk", "ä.vtk", true},                       // Latin-1 letters
      {"Östlich.vtk", "östlich.vtk", true},
      {"ΣΊΣΥΦΟΣ", "σίσυφος", true},                   // final sigma folds as sigma
      {"ЖУРНАЛ", "журнал", true},                     // Cyrillic
      {"\u212A", "k", true},                          // KELVIN SIGN
      {"\u1E9E", "\u00DF", true},                     // capital sharp s, one to one
      {"\U00010400", "\U00010428", true},             // Deseret, four bytes
      {"\u13F8", "\u13F0", true},                     // Cherokee folds to its capitals
      {"\u1F88", "\u1F80", true},                     // Greek with iota below
      {"Ǆ", "ǅ", true},                               // title case
      {"straße", "STRASSE", false},                   // no folding of one into two
      {"\u0130", "i", false},                         // dotted capital I: Turkish only
      {"a.vtk", "b.vtk", false},
      {"\xC4.vtk", "\xE4.vtk", false},                // Latin-1 bytes, not UTF-8: as they are
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(FoldedCase(c.a) == FoldedCase(c.b), c.same);
  }
  // What is not well-formed UTF-8 stays byte for byte, and takes nothing
  // after it along: a stray continuation byte, a cut, an overlong, a
  // surrogate, a code point past U+10FFFF.
  for (const std::string odd : {"\x80Q", "Q\xC3", "\xC0\xB1Q", "\xED\xA0\x80Q", "\xF4\x90\x80\x80Q"}) {
    std::string expected = odd;
    expected[expected.find('Q')] = 'q';
    EXPECT_EQ(FoldedCase(odd), expected);
  }
}

#ifndef _WIN32  // win32_files_test.cpp has the Windows cases
// Two inputs whose outputs differ in the case of a letter beyond ASCII are
// one output on exFAT: neither is converted. An output that is a listed
// input in another case would destroy it there: refused, the input kept.
TEST(CaseFolding, PathsThatACaseBlindFileSystemTakesForOneAreRefused) {
  TempDir dir;
  WriteFile(dir / "Ä.txt", "1 2 3\n");
  WriteFile(dir / "ä.xyz", "4 5 6\n");
  WriteFile(dir / "Östlich.xyz", "7 8 9\n");
  WriteFile(dir / "östlich.vtk", "a listed input\n");
  WriteFile(dir / "ok.xyz", "1 1 1\n");
  const std::vector<std::string> paths = {dir / "Ä.txt", dir / "ä.xyz", dir / "Östlich.xyz",
                                          dir / "östlich.vtk", dir / "ok.xyz"};
  const std::vector<ConversionProblem> problems = ConvertFiles(paths, false, nullptr);
  ASSERT_EQ(problems.size(), 4u);
  // Processing order: the last listed first.
  EXPECT_NE(problems[0].message.find("its output would be the input file itself"),
            std::string::npos)
      << problems[0].message;
  EXPECT_EQ(problems[1].message, "its output " + (dir / "Östlich.vtk") +
                                     " is also a listed input; not converted");
  EXPECT_EQ(problems[2].message, "its output " + (dir / "Ä.vtk") + " would also be written for " +
                                     (dir / "Ä.txt") + "; not converted");
  EXPECT_EQ(problems[3].message, "its output " + (dir / "Ä.vtk") + " would also be written for " +
                                     (dir / "ä.xyz") + "; not converted");
  EXPECT_EQ(ReadFile(dir / "östlich.vtk"), "a listed input\n");
  for (const char* name : {"Ä.vtk", "ä.vtk", "Östlich.vtk"}) EXPECT_FALSE(Exists(dir / name)) << name;
  EXPECT_TRUE(Exists(dir / "ok.vtk"));
}
#endif

}  // namespace
}  // namespace quarnel
