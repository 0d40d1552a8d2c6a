// The real open-file dialog, driven through its name box: what it starts
// with, what typed text does, and that it leaves no trace in the user's
// configuration.
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>

#include "window_fixture.h"

namespace {

class FileDialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ConversionRun = [this](std::span<const std::string> paths, bool, const quarnel::FileConvertedHandler& done) {
      given_.assign(paths.begin(), paths.end());
      for (auto p = static_cast<std::int32_t>(paths.size()) - 1; p >= 0; --p) done(p);
      return std::vector<quarnel::ConversionProblem>{};
    };
  }

  // Enters the test's folder by typing its name, then does `then`.
  ModalDriver::Action InFolder(std::function<void(QWidget*)> then) const {
    return [folder = Folder(), then](QWidget* dialog) {
      NameBox(dialog)->setText(folder);
      OpenButton(dialog)->click();
      ASSERT_TRUE(dialog->isVisible()) << "a folder's name enters the folder";
      ASSERT_EQ(qobject_cast<QFileDialog*>(dialog)->directory(), QDir(folder));
      then(dialog);
    };
  }

  std::string InFolderPath(const QString& name) const { return QDir(Folder()).filePath(name).toStdString(); }

  std::vector<std::string> given_;
};

TEST_F(FileDialogTest, OpensWithStarXyzInTheNameBoxAndTheFilter) {
  QString nameBox, filter;
  QStringList listing;
  ClickStart({[&](QWidget* dialog) {
    nameBox = NameBox(dialog)->text();
    filter = qobject_cast<QFileDialog*>(dialog)->selectedNameFilter();
    listing = dialog->findChild<QFileSystemModel*>()->nameFilters();
    Cancel()(dialog);
  }});
  EXPECT_EQ(nameBox, "*.xyz");
  EXPECT_EQ(filter, "*.xyz");
  EXPECT_EQ(listing, QStringList{"*.xyz"});
}

TEST_F(FileDialogTest, TypedNamesAreTakenAsGivenResolvedAgainstTheFolder) {
  MakeFile("b.xyz");
  MakeFile("a.xyz");
  struct Case {
    QString typed;
    std::vector<std::string> chosen;
  };
  const Case cases[] = {
      {"missing.xyz", {InFolderPath("missing.xyz")}},
      {"a.xyz", {InFolderPath("a.xyz")}},
      {R"("b.xyz" "missing.xyz" "a.xyz")", {InFolderPath("b.xyz"), InFolderPath("missing.xyz"), InFolderPath("a.xyz")}},
      {"name with blanks.xyz", {InFolderPath("name with blanks.xyz")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    given_.clear();
    ClickStart({InFolder(Choose(c.typed))});
    EXPECT_EQ(given_, c.chosen);
  }
}

TEST_F(FileDialogTest, WildcardNarrowsTheListingAndKeepsTheDialogOpen) {
  MakeFile("a.xyz");
  MakeFile("b.txt");
  QStringList narrowed;
  QString filterBox;
  ClickStart({InFolder([&](QWidget* dialog) {
    NameBox(dialog)->setText("*.txt");
    OpenButton(dialog)->click();
    ASSERT_TRUE(dialog->isVisible());
    narrowed = dialog->findChild<QFileSystemModel*>()->nameFilters();
    filterBox = qobject_cast<QFileDialog*>(dialog)->selectedNameFilter();
    Choose("b.txt")(dialog);
  })});
  EXPECT_EQ(narrowed, QStringList{"*.txt"});
  EXPECT_EQ(filterBox, "*.xyz") << "the file-type box keeps the dialog's filter";
  EXPECT_EQ(given_, std::vector<std::string>{InFolderPath("b.txt")});
}

TEST_F(FileDialogTest, LeavesNothingInTheUsersConfiguration) {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  ASSERT_FALSE(config.isEmpty());
  MakeFile("a.xyz");
  ClickStart({InFolder(Choose("a.xyz"))});
  ClickStart({Cancel()});
  QStringList left;
  for (QDirIterator it(config, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
       it.hasNext();) {
    left << it.next();
  }
  EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
}

}  // namespace
