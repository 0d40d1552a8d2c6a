// The listing's order, and how names the desktop's dialog passed through
// UTF-8 find their bytes again.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/desktop_file_dialog.h"
#include "platform/qt/natural_order.h"

namespace {

TEST(NaturalOrder, CountsDigitRunsAndIgnoresCase) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"tile2.xyz", "tile10.xyz"},      {"tile9", "tile10"},       {"a", "B"},
      {"B", "c"},                       {"x1y2", "x1y10"},         {"scan", "scan1"},
      {"007.xyz", "8.xyz"},             {"2020-9-1", "2020-10-1"}, {"tile", "tile.xyz"},
      {"A", "a"},                       {"01", "1"},               {"z99", "\xC3\xA4"},
      {"18446744073709551616", "18446744073709551617"},  // beyond 64 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " < " + c.after);
    const QString a = QString::fromUtf8(c.before), b = QString::fromUtf8(c.after);
    EXPECT_TRUE(NaturalLess(a, b));
    EXPECT_FALSE(NaturalLess(b, a));
    EXPECT_FALSE(NaturalLess(a, a));
  }
}

// A Latin-1 name (not UTF-8) comes back from the desktop's dialog with a
// replacement character; it is found again when its folder holds one such
// name, and refused when two names read alike.
TEST(DesktopDialogNames, NamesNotInUtf8AreFoundAgainInTheirFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string base = QFile::encodeName(dir.path()).toStdString();
  QDir(dir.path()).mkpath("Gel\xC3\xA4nde");
  const std::string latin1Folder = base + "/H\xF6he";
  std::filesystem::create_directories(latin1Folder);
  std::ofstream(latin1Folder + "/Messung \xE4.xyz") << "1 2 3\n";
  std::ofstream(base + "/Gel\xC3\xA4nde/a.xyz") << "1 2 3\n";
  std::ofstream(base + "/twin\xE4.xyz") << "1 2 3\n";
  std::ofstream(base + "/twin\xF6.xyz") << "1 2 3\n";

  const QString replacement(QChar::ReplacementCharacter);
  struct Case {
    QString given;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {dir.path() + QString::fromUtf8("/Gel\u00E4nde/a.xyz"), base + "/Gel\xC3\xA4nde/a.xyz"},
      {dir.path() + "/H" + replacement + "he/Messung " + replacement + ".xyz", latin1Folder + "/Messung \xE4.xyz"},
      {dir.path() + "/twin" + replacement + ".xyz", std::nullopt},
      {dir.path() + "/none.xyz", std::nullopt},
      {"relative.xyz", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.toStdString());
    EXPECT_EQ(LocalPathOf(c.given), c.bytes);
  }
  // What the desktop's dialog leaves out, to be told to the user.
  EXPECT_EQ(NamesNotInUtf8(base, {"*.XYZ"}), (std::vector<std::string>{"twin\xE4.xyz", "twin\xF6.xyz"}));
  EXPECT_EQ(NamesNotInUtf8(latin1Folder, {"*.txt"}), std::vector<std::string>{});
}

}  // namespace
