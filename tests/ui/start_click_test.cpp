// START: the dialog, the list filled from it, the run handed the chosen paths
// and the list emptied from the bottom as files finish, and what is shown
// when something goes wrong. The run is a stand-in that calls back on cue.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>

#include <stdexcept>

#include "number_text.h"
#include "window_fixture.h"

namespace {

using StartClickTest = WindowTest;

std::vector<std::string> Paths(const QStringList& paths) {
  std::vector<std::string> out;
  for (const QString& p : paths) out.push_back(p.toStdString());
  return out;
}

// Quoted names as the dialog's name box holds several: "a" "b".
QString Quoted(const QStringList& names) {
  QStringList quoted;
  for (const QString& n : names) quoted << '"' + n + '"';
  return quoted.join(' ');
}

TEST_F(StartClickTest, CancelLeavesEverything) {
  const QString file = MakeFile("scan.xyz");
  View().SetWaiting({"left over"});
  qobject_cast<QCheckBox*>(Control("normaliseBox"))->setChecked(true);
  bool ran = false;
  standIn_ = [&](auto, bool, const auto&) {
    ran = true;
    return std::vector<quarnel::ConversionProblem>{};
  };

  ClickStart({Cancel()});

  EXPECT_FALSE(ran);
  EXPECT_EQ(ListedItems(), QStringList{"left over"});
  EXPECT_TRUE(View().Normalise());
  EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{"scan.xyz"});
}

// One file, several files, with and without Normieren: the run gets the
// dialog's paths in its order, the list shows them all until the first file
// is done and then loses its bottom entry per finished file, on screen too.
TEST_F(StartClickTest, ListEmptiesFromTheBottomAsFilesFinish) {
  struct Case {
    QStringList names;
    bool normieren;
  };
  const Case cases[] = {
      {{"scan.xyz"}, false},
      {{"b.xyz", "a.xyz", "c.xyz"}, false},
      {{"b.xyz", "a.xyz", "c.xyz"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.join(' ').toStdString() + (c.normieren ? " normieren" : ""));
    QStringList paths;
    for (const QString& name : c.names) paths << MakeFile(name);
    qobject_cast<QCheckBox*>(Control("normaliseBox"))->setChecked(c.normieren);

    std::vector<std::string> given;
    bool normalizeGiven = !c.normieren;
    std::vector<std::int32_t> positions;
    standIn_ = [&](std::span<const std::string> run, bool normalize, const quarnel::FileConvertedHandler& done) {
      given.assign(run.begin(), run.end());
      normalizeGiven = normalize;
      // Before the first file is done (the minimum search included) the
      // whole list is on the screen.
      EXPECT_EQ(ListedItems(), paths);
      EXPECT_EQ(RowsOnScreen(), static_cast<int>(paths.size()));
      for (auto position = static_cast<std::int32_t>(run.size()) - 1; position >= 0; --position) {
        done(position);
        positions.push_back(position);
        EXPECT_EQ(ListedItems(), paths.mid(0, position));
        EXPECT_EQ(RowsOnScreen(), position) << "repainted at once";
      }
      return std::vector<quarnel::ConversionProblem>{};
    };

    ClickStart({Choose(c.names.size() == 1 ? paths.front() : Quoted(paths))});

    EXPECT_EQ(given, Paths(paths));
    EXPECT_EQ(normalizeGiven, c.normieren);
    EXPECT_EQ(positions.size(), paths.size());
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(RowsOnScreen(), 0);
  }
}

TEST_F(StartClickTest, CurrentDirectoryBecomesTheChosenFilesFolder) {
  QDir(Folder()).mkdir("scans");
  const QString file = MakeFile("scans/hill.xyz");
  const QString folder = QFileInfo(file).canonicalPath();
  QString duringRun;
  standIn_ = [&](auto, bool, const quarnel::FileConvertedHandler& done) {
    duringRun = QDir::currentPath();
    done(0);
    return std::vector<quarnel::ConversionProblem>{};
  };

  ClickStart({Choose(file)});

  EXPECT_EQ(duringRun, folder);
  EXPECT_EQ(QDir::currentPath(), folder) << "and it stays so after the run";
}

// Whatever ends the run early is shown in the error box with the title as
// caption; the unfinished entries stay and the window goes on working.
TEST_F(StartClickTest, ExceptionEndingTheRunIsShownAndTheWindowGoesOn) {
  struct Case {
    std::function<void()> raise;
    QString shown;
  };
  const Case cases[] = {
      {[] { throw std::runtime_error("out of luck"); }, "out of luck"},
      {[] { throw 7; }, ""},
  };
  const QStringList paths = {MakeFile("a.xyz"), MakeFile("b.xyz"), MakeFile("c.xyz")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    standIn_ = [&](std::span<const std::string> run, bool, const quarnel::FileConvertedHandler& done) {
      done(static_cast<std::int32_t>(run.size()) - 1);
      c.raise();
      return std::vector<quarnel::ConversionProblem>{};
    };
    QString caption, text;

    ClickStart({Choose(Quoted(paths)), ReadMessageBox(&caption, &text)});

    EXPECT_EQ(caption, "Quarnel");
    EXPECT_EQ(text, c.shown);
    EXPECT_EQ(ListedItems(), paths.mid(0, 2));
    EXPECT_EQ(RowsOnScreen(), 2);
  }
  ClickStart({Cancel()});
  EXPECT_EQ(ListedItems(), paths.mid(0, 2)) << "a cancelled dialog leaves the entries";
}

TEST_F(StartClickTest, ProblemsOfTheRunAreListedInOneBoxAfterIt) {
  const QStringList paths = {MakeFile("a.xyz"), MakeFile("b.xyz"), MakeFile("c.xyz")};
  standIn_ = [&](std::span<const std::string> run, bool, const quarnel::FileConvertedHandler& done) {
    for (auto p = static_cast<std::int32_t>(run.size()) - 1; p >= 0; --p) done(p);
    return std::vector<quarnel::ConversionProblem>{{2, run[2], "cannot be read"}, {0, run[0], "cannot be written"}};
  };
  QString caption, text;

  ClickStart({Choose(Quoted(paths)), ReadMessageBox(&caption, &text)});

  EXPECT_EQ(caption, "Quarnel");
  EXPECT_EQ(text, paths[0] + ": cannot be written\n" + paths[2] + ": cannot be read");
  EXPECT_EQ(List()->count(), 0);
}

TEST_F(StartClickTest, SecondStartOffersStarXyzAgain) {
  const QString file = MakeFile("scan.xyz");
  standIn_ = [](auto, bool, const quarnel::FileConvertedHandler& done) {
    done(0);
    return std::vector<quarnel::ConversionProblem>{};
  };
  ClickStart({Choose(file)});

  QString offered;
  ClickStart({[&](QWidget* dialog) {
    offered = NameBox(dialog)->text();
    Cancel()(dialog);
  }});
  EXPECT_EQ(offered, "*.xyz");
}

}  // namespace
