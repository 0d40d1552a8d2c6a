// The open-file dialog: what it starts with, what typed text does, that
// every file selected in its listing is taken whatever the number and the
// names, and that it leaves no trace in the user's configuration.
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/qt/folder_model.h"
#include "platform/qt/open_file_dialog.h"
#include "window_fixture.h"

namespace {

class FileDialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    standIn_ = [this](std::span<const std::string> paths, bool, const quarnel::FileConvertedHandler& done) {
      given_.assign(paths.begin(), paths.end());
      // Files are reported done from the last index down to 0. The count is cast to a signed type
      // first, so that no paths give -1 and the loop is skipped; with an unsigned index, p >= 0
      // would hold for ever.
      for (auto p = static_cast<std::int32_t>(paths.size()) - 1; p >= 0; --p) done(p);
      return std::vector<quarnel::ConversionProblem>{};
    };
  }

  // Enters the test's folder by typing its name, then does `then`.
  ModalDriver::Action InFolder(std::function<void(OpenFileDialog&)> then) const {
    // The folder and the steps are captured by value because the action runs later, when the
    // dialog is up. A failed ASSERT leaves only this lambda, so the steps are skipped but the test
    // itself goes on.
    return [folder = Folder(), then](QWidget* modal) {
      OpenFileDialog* dialog = FileDialog(modal);
      ASSERT_NE(dialog, nullptr);
      dialog->NameBox()->setText(folder);
      dialog->OpenButton()->click();
      ASSERT_TRUE(dialog->isVisible()) << "a folder's name enters the folder";
      ASSERT_EQ(dialog->Folder().native(), folder.toStdString());
      then(*dialog);
    };
  }

  // Joined as bytes and not as a QString, so that a name that is not valid UTF-8 keeps its exact
  // bytes.
  std::string InFolderPath(const std::string& name) const { return Folder().toStdString() + '/' + name; }

  // A file whose name is the given bytes, whatever their encoding.
  void MakeRawFile(const std::string& name) const { std::ofstream(InFolderPath(name)) << "1 2 3\n"; }

  // Paths of the latest run. It keeps its value when a later START ends without a run, so tests
  // with several cases clear it before each one.
  std::vector<std::string> given_;
};

// Has the signature InFolder expects for its steps, so it can be passed there directly as well as
// called.
void SelectAllAndOpen(OpenFileDialog& dialog) {
  QTest::keyClick(dialog.ListingView(), Qt::Key_A, Qt::ControlModifier);
  dialog.OpenButton()->click();
}

TEST_F(FileDialogTest, OpensWithStarXyzInTheNameBoxAndTheFilter) {
  MakeFile("a.xyz");
  MakeFile("b.txt");
  // The listing must show this folder although its name does not match *.xyz, and must leave out
  // b.txt.
  QDir(Folder()).mkdir("sub");
  QString nameBox, filter;
  QStringList listing;
  ClickStart({InFolder([&](OpenFileDialog& dialog) {
    filter = dialog.FileTypeBox()->currentText();
    for (int row = 0; row < dialog.Listing().rowCount(); ++row) {
      listing << dialog.Listing().index(row).data().toString();
    }
    Cancel()(&dialog);
  })});
  // The name box is read in a second run, before anything is typed: InFolder sets its text to the
  // folder's path and would overwrite the starting pattern.
  ClickStart({[&](QWidget* dialog) {
    nameBox = NameBox(dialog)->text();
    Cancel()(dialog);
  }});
  EXPECT_EQ(nameBox, "*.xyz");
  EXPECT_EQ(filter, "*.xyz");
  EXPECT_EQ(listing, (QStringList{"sub", "a.xyz"})) << "folders first, then the files the pattern matches";
}

TEST_F(FileDialogTest, TypedNamesFollowTheQuotingRulesResolvedAgainstTheFolder) {
  for (const char* name : {"a.xyz", "b.xyz", "name with blanks.xyz", R"(site "A".xyz)", " lead.xyz", "scan*?.xyz",
                           "home/h.xyz"}) {
    MakeFile(name);
  }
  // The dialog runs in this process, so it sees the changed HOME, and "~/h.xyz" has to resolve to
  // home/h.xyz inside the test's folder.
  qputenv("HOME", QFile::encodeName(Folder() + "/home"));
  struct Case {
    QString typed;
    std::vector<std::string> chosen;
  };
  // Text that does not start with a quote is one name with the blanks around it dropped, even when
  // it holds blanks or quotes. Quoted names form a list, keep their leading blanks and write an
  // inner quote twice: "site ""A"".xyz" " lead.xyz" gives the two names site "A".xyz and "
  // lead.xyz". The folder "elsewhere" is not created, so its ".." has to be resolved in the text
  // of the path.
  const Case cases[] = {
      {"  a.xyz ", {InFolderPath("a.xyz")}},
      {R"("b.xyz" "name with blanks.xyz" "a.xyz")",
       {InFolderPath("b.xyz"), InFolderPath("name with blanks.xyz"), InFolderPath("a.xyz")}},
      {"name with blanks.xyz", {InFolderPath("name with blanks.xyz")}},
      {R"(site "A".xyz)", {InFolderPath(R"(site "A".xyz)")}},
      {R"("site ""A"".xyz" " lead.xyz")", {InFolderPath(R"(site "A".xyz)"), InFolderPath(" lead.xyz")}},
      {R"("scan*?.xyz")", {InFolderPath("scan*?.xyz")}},
      {Folder() + "/elsewhere/../a.xyz", {InFolderPath("a.xyz")}},
      {"~/h.xyz", {InFolderPath("home/h.xyz")}},
      {R"("~/h.xyz" "b.xyz")", {InFolderPath("home/h.xyz"), InFolderPath("b.xyz")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // Cleared so that a case in which nothing is converted cannot pass on the paths of the case
    // before.
    given_.clear();
    ClickStart({InFolder([&](OpenFileDialog& dialog) { Choose(c.typed)(&dialog); })});
    // Compares the order too: the second case expects b.xyz first and a.xyz last, as typed.
    EXPECT_EQ(given_, c.chosen);
  }
}

// A typed name that is no file is said at once, with the dialog still open
// to mend it; nothing is converted until every name is right.
TEST_F(FileDialogTest, TypedNamesOfNoFileAreNamedAndTheDialogStaysOpen) {
  MakeFile("a.xyz");
  QDir(Folder()).mkdir("sub");
  struct Case {
    QString typed;
    QStringList named;
  };
  // In the last case "sub" exists but is a folder, so the message has to hold both its name and
  // the words "A folder".
  const Case cases[] = {
      {"missing.xyz", {"missing.xyz"}},
      {R"("a.xyz" "gone.xyz" "lost.xyz")", {"gone.xyz", "lost.xyz"}},
      {R"("a.xyz" "sub")", {"sub", "A folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    given_.clear();
    QString said;
    bool stillOpen = false;
    ClickStart({InFolder([&](OpenFileDialog& dialog) {
                  NameBox(&dialog)->setText(c.typed);
                  QTimer::singleShot(0, dialog.OpenButton(), &QPushButton::click);
                }),
                [&](QWidget* warning) {
                  // qt_msgbox_label is the object name Qt gives the text label of a QMessageBox.
                  // Without such a label, said stays empty and the checks on the names fail.
                  if (auto* label = warning->findChild<QLabel*>("qt_msgbox_label")) said = label->text();
                  qobject_cast<QDialog*>(warning)->reject();
                },
                [&](QWidget* dialog) {
                  stillOpen = dialog->isVisible();
                  // Replaces the refused text with one good name. given_ must then hold that file
                  // alone, which shows that nothing of the refused attempt was carried over.
                  Choose("a.xyz")(dialog);
                }});
    EXPECT_TRUE(stillOpen);
    for (const QString& name : c.named) EXPECT_TRUE(said.contains(name)) << said.toStdString();
    EXPECT_FALSE(said.contains(InFolderPath("a.xyz").c_str())) << "an existing file is not named";
    EXPECT_EQ(given_, std::vector<std::string>{InFolderPath("a.xyz")});
  }
}

// The warning is modal over the dialog: Open is pressed from the event loop
// so that the driver can answer it, and then meets the dialog again.
TEST_F(FileDialogTest, MalformedQuotingIsExplainedAndTheDialogStaysOpen) {
  bool stillOpen = false;
  QString explained;
  ClickStart({InFolder([&](OpenFileDialog& dialog) {
                // The raw string ends at the closing parenthesis, so the typed text has an opening
                // quote before b.xyz and none after it.
                NameBox(&dialog)->setText(R"("a.xyz" "b.xyz)");
                QTimer::singleShot(0, dialog.OpenButton(), &QPushButton::click);
              }),
              [&](QWidget* warning) {
                explained = warning->windowTitle();
                qobject_cast<QDialog*>(warning)->reject();
              },
              [&](QWidget* dialog) {
                stillOpen = dialog->isVisible();
                Cancel()(dialog);
              }});
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(explained.isEmpty()) << "a warning came up";
  EXPECT_TRUE(given_.empty());
}

TEST_F(FileDialogTest, WildcardNarrowsTheListingAndKeepsTheDialogOpen) {
  MakeFile("a.xyz");
  MakeFile("b.txt");
  QStringList narrowed;
  QString filterBox;
  ClickStart({InFolder([&](OpenFileDialog& dialog) {
    // A pattern is not a file name: Open has to apply it to the listing and not look for a file
    // called "*.txt".
    NameBox(&dialog)->setText("*.txt");
    dialog.OpenButton()->click();
    ASSERT_TRUE(dialog.isVisible());
    narrowed = dialog.Listing().Patterns();
    filterBox = dialog.FileTypeBox()->currentText();
    // The same dialog then takes a file that its own *.xyz filter would not list.
    Choose("b.txt")(&dialog);
  })});
  EXPECT_EQ(narrowed, QStringList{"*.txt"});
  EXPECT_EQ(filterBox, "*.xyz") << "the file-type box keeps the dialog's filter";
  EXPECT_EQ(given_, std::vector<std::string>{InFolderPath("b.txt")});
}

// Thousands of files, and hundreds of long names: every selected file is
// taken, from the selection rather than from the name box's text.
TEST_F(FileDialogTest, EverySelectedFileIsTakenWhateverTheirNumberAndLength) {
  struct Case {
    int files;
    int nameLength;
  };
  // nameLength counts the ".xyz" and is a minimum, since leftJustified pads but does not cut: file
  // 1 of the first case is "f1nn.xyz" with 8 characters, file 3000 is "f3000.xyz" with 9.
  for (const Case c : {Case{3000, 8}, Case{400, 220}}) {
    SCOPED_TRACE(std::to_string(c.files) + " files");
    // Emptied for each case, or Ctrl+A would also select the files of the previous one.
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder());
    std::vector<std::string> expected;
    for (int i = 1; i <= c.files; ++i) {
      const std::string name = (QString("f%1").arg(i).leftJustified(c.nameLength - 4, 'n') + ".xyz").toStdString();
      MakeRawFile(name);
      expected.push_back(InFolderPath(name));
    }
    given_.clear();
    int boxLength = 0;
    ClickStart({InFolder([&](OpenFileDialog& dialog) {
      QTest::keyClick(dialog.ListingView(), Qt::Key_A, Qt::ControlModifier);
      boxLength = static_cast<int>(dialog.NameBox()->text().size());
      dialog.OpenButton()->click();
    })});
    // Allows two characters beyond each name, as for a pair of quotes: 400 names of 220 characters
    // must take more than 400 * 222 = 88800.
    EXPECT_GT(boxLength, c.files * (c.nameLength + 2)) << "the name box shows every name";
    std::ranges::sort(expected);
    std::vector<std::string> sortedGiven = given_;
    std::ranges::sort(sortedGiven);
    EXPECT_EQ(given_.size(), expected.size());
    // Both lists are sorted, so the order of the selection does not matter here. Comparing inside
    // EXPECT_TRUE keeps a mismatch from printing thousands of paths.
    EXPECT_TRUE(sortedGiven == expected);
  }
}

// Names that typed text would misread, or that are not UTF-8, are shown
// readably and taken as their bytes when clicked, alone or together.
TEST_F(FileDialogTest, OddNamesAreListedAndChosenAsTheirBytes) {
  // Each pair is the name's bytes on disk and the text the listing shows. The byte F6 alone is not
  // valid UTF-8; it must be shown as the letter it stands for in Latin-1, while the chosen path
  // keeps the single byte.
  const std::vector<std::pair<std::string, QString>> names = {
      {R"(site "A".xyz)", R"(site "A".xyz)"},
      {"\"quoted.xyz", "\"quoted.xyz"},
      {"star*.xyz", "star*.xyz"},
      {"what?.xyz", "what?.xyz"},
      {" leading blank.xyz", " leading blank.xyz"},
      {"H\xF6he_Messung.xyz", QString::fromUtf8("H\u00F6he_Messung.xyz")},  // Latin-1
  };
  for (const auto& [bytes, shown] : names) MakeRawFile(bytes);
  for (const auto& [bytes, shown] : names) {
    SCOPED_TRACE(bytes);
    given_.clear();
    ClickStart({InFolder([&](OpenFileDialog& dialog) {
      // The match is on the whole text and its case. The default flags would accept a mere prefix,
      // and a wildcard match would treat the * and ? in these names as patterns.
      const QModelIndexList found = dialog.Listing().match(dialog.Listing().index(0), Qt::DisplayRole, shown, 1,
                                                            Qt::MatchFixedString | Qt::MatchCaseSensitive);
      ASSERT_EQ(found.size(), 1) << "listed as " << shown.toStdString();
      // An item view takes mouse events on its viewport, and visualRect is in the viewport's
      // coordinates.
      QTest::mouseClick(dialog.ListingView()->viewport(), Qt::LeftButton, {},
                        dialog.ListingView()->visualRect(found.front()).center());
      dialog.OpenButton()->click();
      if (dialog.isVisible()) {
        ADD_FAILURE() << "Open did not take the clicked file";
        // Closes the dialog after the failure, so that ClickStart is not left waiting on it.
        dialog.reject();
      }
    })});
    EXPECT_EQ(given_, std::vector<std::string>{InFolderPath(bytes)});
  }
  given_.clear();
  ClickStart({InFolder(SelectAllAndOpen)});
  EXPECT_EQ(given_.size(), names.size());
}

TEST_F(FileDialogTest, FoldersAreEnteredFromTheListingAndLeftByLookIn) {
  QDir(Folder()).mkdir("scans");
  MakeFile("scans/hill.xyz");
  std::string entered, left;
  ClickStart({InFolder([&](OpenFileDialog& dialog) {
    // value(0) gives an invalid index when nothing matches, which the ASSERT below catches;
    // first() on an empty list would not be allowed.
    const QModelIndex scans = dialog.Listing().match(dialog.Listing().index(0), Qt::DisplayRole, "scans").value(0);
    ASSERT_TRUE(scans.isValid());
    dialog.ListingView()->setCurrentIndex(scans);
    QTest::keyClick(dialog.ListingView(), Qt::Key_Return);
    entered = dialog.Folder().native();
    QTest::keyClick(dialog.LookInBox(), Qt::Key_Down);  // the folder's parent
    left = dialog.Folder().native();
    // A relative name is resolved against the folder the dialog shows now, so this also proves
    // that the step to the parent took effect.
    dialog.NameBox()->setText("scans");
    dialog.OpenButton()->click();
    SelectAllAndOpen(dialog);
  })});
  EXPECT_EQ(entered, InFolderPath("scans"));
  EXPECT_EQ(left, Folder().toStdString());
  EXPECT_EQ(given_, std::vector<std::string>{InFolderPath("scans/hill.xyz")});
}

// A folder that cannot be listed (here: gone since the listing showed it)
// is said so, not shown as an empty folder.
TEST_F(FileDialogTest, AFolderThatCannotBeListedIsNamed) {
  QDir(Folder()).mkdir("gone");
  QString said;
  ClickStart({InFolder([&](OpenFileDialog& dialog) {
                const QModelIndex gone =
                    dialog.Listing().match(dialog.Listing().index(0), Qt::DisplayRole, "gone").value(0);
                ASSERT_TRUE(gone.isValid());
                // Removed only after its index was taken, so the row can still be activated
                // although the folder is gone.
                QDir(Folder()).rmdir("gone");
                dialog.ListingView()->setCurrentIndex(gone);
                QTimer::singleShot(0, dialog.ListingView(), [&dialog] {
                  QTest::keyClick(dialog.ListingView(), Qt::Key_Return);
                });
              }),
              [&](QWidget* warning) {
                said = warning->findChild<QLabel*>("qt_msgbox_label") != nullptr
                           ? warning->findChild<QLabel*>("qt_msgbox_label")->text()
                           : QString();
                qobject_cast<QDialog*>(warning)->reject();
              },
              Cancel()});
  EXPECT_TRUE(said.contains("Cannot list the folder")) << said.toStdString();
  EXPECT_TRUE(said.contains("gone")) << said.toStdString();
  EXPECT_TRUE(given_.empty());
}

TEST_F(FileDialogTest, DoubleClickEntersAFolderAndTakesAFile) {
  QDir(Folder()).mkdir("scans");
  MakeFile("scans/hill.xyz");
  ClickStart({InFolder([&](OpenFileDialog& dialog) {
    for (const QString name : {"scans", "hill.xyz"}) {
      // Looked up afresh in each pass: the first double click enters "scans" and changes the
      // listing, so hill.xyz can be found only after it. The second must close the dialog itself,
      // as no step presses Open or Cancel.
      const QModelIndex found = dialog.Listing().match(dialog.Listing().index(0), Qt::DisplayRole, name).value(0);
      ASSERT_TRUE(found.isValid()) << name.toStdString();
      const QPoint at = dialog.ListingView()->visualRect(found).center();
      QTest::mouseClick(dialog.ListingView()->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(dialog.ListingView()->viewport(), Qt::LeftButton, {}, at);
    }
  })});
  EXPECT_EQ(given_, std::vector<std::string>{InFolderPath("scans/hill.xyz")});
}

// Gives the displayed names in row order, so that a comparison checks the sorting as well as the
// content.
QStringList Listed(const OpenFileDialog& dialog) {
  QStringList listing;
  for (int row = 0; row < dialog.Listing().rowCount(); ++row) listing << dialog.Listing().index(row).data().toString();
  return listing;
}

// What users of any desktop's dialog look for: numbered tiles in counting
// order, other file types, the home folder, F5, and the folder of the last
// use.
TEST_F(FileDialogTest, NaturalOrderFileTypesHomeRefreshAndTheLastFolder) {
  for (const char* name : {"tile10.xyz", "tile2.xyz", "Tile3.xyz", "tile1.xyz", "export.asc", "scan.xyz.gz"}) {
    MakeFile(name);
  }
  QDir(Folder()).mkpath("home/sub");
  qputenv("HOME", QFile::encodeName(Folder() + "/home"));
  QStringList natural, compressed, all, refreshed;
  std::string home;
  ClickStart({InFolder([&](OpenFileDialog& dialog) {
    natural = Listed(dialog);
    QComboBox* types = dialog.FileTypeBox();
    types->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it to stand for that choice.
    emit types->activated(1);
    compressed = Listed(dialog);
    types->setCurrentIndex(2);
    emit types->activated(2);
    all = Listed(dialog);
    MakeFile("tile11.xyz");
    QTest::keyClick(dialog.ListingView(), Qt::Key_F5);
    refreshed = Listed(dialog);
    dialog.HomeButton()->click();
    home = dialog.Folder().native();
    Cancel()(&dialog);
  })});
  // Digits compare as numbers and case is ignored: Tile3 comes after tile2 and before tile10,
  // where plain text order would put tile10 before tile2.
  EXPECT_EQ(natural, (QStringList{"home", "tile1.xyz", "tile2.xyz", "Tile3.xyz", "tile10.xyz"}));
  EXPECT_EQ(compressed, (QStringList{"home", "scan.xyz.gz"}));
  EXPECT_EQ(all, (QStringList{"home", "export.asc", "scan.xyz.gz", "tile1.xyz", "tile2.xyz", "Tile3.xyz",
                              "tile10.xyz"}));
  EXPECT_TRUE(refreshed.contains("tile11.xyz")) << "F5 lists the folder anew";
  EXPECT_EQ(home, InFolderPath("home"));

  std::string reopened;
  // Opened without InFolder, which would change the folder. The run before was cancelled in
  // "home", so the folder must be remembered without a file being chosen.
  ClickStart({[&](QWidget* dialog) {
    reopened = FileDialog(dialog)->Folder().native();
    Cancel()(dialog);
  }});
  EXPECT_EQ(reopened, InFolderPath("home")) << "the dialog opens where it was last left";
}

TEST_F(FileDialogTest, LeavesNothingInTheUsersConfiguration) {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  // With the variable unset, configuration goes to ~/.config by default, and finding nothing under
  // an empty path would prove nothing.
  ASSERT_FALSE(config.isEmpty());
  MakeFile("a.xyz");
  ClickStart({InFolder([](OpenFileDialog& dialog) { Choose("a.xyz")(&dialog); })});
  // The dialog is closed both ways, by taking a file and by cancelling, before the folder is
  // searched.
  ClickStart({Cancel()});
  QStringList left;
  // Hidden entries and subfolders count as traces too; "." and ".." are left out because they are
  // there in any folder.
  for (QDirIterator it(config, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
       it.hasNext();) {
    left << it.next();
  }
  EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
}

}  // namespace
