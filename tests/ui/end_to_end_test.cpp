// START with the real conversion run: files chosen in the real dialog are
// converted beside themselves, with and without Normieren.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/qt/open_file_dialog.h"

#include "platform/qt/error_box.h"
#include "window_fixture.h"

namespace {

using EndToEndTest = WindowTest;

// The POINTS section of an output; the path as bytes, for names in any
// encoding.
QByteArray Points(const std::string& vtkPath) {
  std::ifstream file(vtkPath, std::ios::binary);
  if (!file) return "(no output)";
  const QByteArray text = QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(file), {}));
  const qsizetype from = text.indexOf("POINTS");
  return text.mid(from, text.indexOf("CELLS") - from);
}

TEST_F(EndToEndTest, ConvertsTheChosenFilesWithAndWithoutNormieren) {
  struct Case {
    bool normieren;
    QByteArray aPoints, bPoints;
  };
  const Case cases[] = {
      {false, "POINTS 2 float\r\n1.000000 2.000000 3.000000\r\n4.000000 5.000000 6.000000\r\n",
       "POINTS 1 float\r\n-1.000000 10.000000 0.500000\r\n"},
      {true, "POINTS 2 float\r\n2.000000 0.000000 3.000000\r\n5.000000 3.000000 6.000000\r\n",
       "POINTS 1 float\r\n0.000000 8.000000 0.500000\r\n"},
  };
  MakeFile("a.xyz", "1 2 3\n4 5 6\n");
  MakeFile("b.xyz", "-1,10,0.5\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.normieren ? "normieren" : "as read");
    qobject_cast<QCheckBox*>(Control("normaliseBox"))->setChecked(c.normieren);

    ClickStart({Choose(QString(R"("%1" "%2")").arg(Folder() + "/a.xyz", Folder() + "/b.xyz"))});

    EXPECT_EQ(Points(Folder().toStdString() + "/a.vtk"), c.aPoints);
    EXPECT_EQ(Points(Folder().toStdString() + "/b.vtk"), c.bPoints);
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(RowsOnScreen(), 0);
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"a.vtk", "a.xyz", "b.vtk", "b.xyz"}))
        << "nothing but the inputs and outputs";
  }
}

// Taken from the run: the file goes between the dialog and the run.
void GoesBeforeTheRun(ConversionRun& run, const QString& path) {
  run = [path](std::span<const std::string> paths, bool normalise, const RunEvents& events, std::atomic<bool>& stop) {
    QFile::remove(path);
    return ConvertOnWorker(paths, normalise, events, stop);
  };
}

TEST_F(EndToEndTest, AMissingInputIsReportedAfterTheRun) {
  GoesBeforeTheRun(run_, MakeFile("missing.xyz"));
  QString caption, text;
  ClickStart({Choose(Folder() + "/missing.xyz"), ReadMessageBox(&caption, &text)});
  EXPECT_EQ(caption, "Quarnel");
  EXPECT_TRUE(text.startsWith(Folder() + "/missing.xyz: ")) << text.toStdString();
  EXPECT_EQ(List()->count(), 0);
}

TEST_F(EndToEndTest, WarningsAreListedWithTheProblemsOfTheRun) {
  // A text line among the points (a header at the top would be recognised).
  MakeFile("header.xyz", "1 2 3\nX Y Z\n");
  QString caption, text;
  ErrorBox::Icon icon = ErrorBox::Icon::Error;
  // Warnings alone: a box of their own, with a warning icon.
  ClickStart({Choose(Folder() + "/header.xyz"), InErrorBox([&](ErrorBox& box) {
                caption = box.windowTitle();
                text = box.Lines()->item(0)->text();
                icon = box.Kind();
              })});
  EXPECT_EQ(caption, "Quarnel");
  EXPECT_EQ(icon, ErrorBox::Icon::Warning);
  EXPECT_TRUE(text.startsWith(Folder() + "/header.xyz: warning: line 2 \"X Y Z\" holds text"))
      << text.toStdString();

  GoesBeforeTheRun(run_, MakeFile("missing.xyz"));
  ClickStart({Choose(QString(R"("%1" "%2")").arg(Folder() + "/missing.xyz", Folder() + "/header.xyz")),
              ReadMessageBox(&caption, &text)});
  const QStringList lines = text.split('\n');
  ASSERT_EQ(lines.size(), 2) << text.toStdString();
  EXPECT_TRUE(lines[0].startsWith(Folder() + "/missing.xyz: cannot open input")) << text.toStdString();
  EXPECT_TRUE(lines[1].startsWith(Folder() + "/header.xyz: warning: line 2 \"X Y Z\" holds text where a number"))
      << text.toStdString();
}

// Names that typed text misreads, selected in the listing: each converted
// beside itself under its own bytes, and nothing else written anywhere.
TEST_F(EndToEndTest, OddNamesSelectedInTheListingAreConvertedBesideThemselves) {
  const std::string folder = Folder().toStdString();
  const std::string stems[] = {R"(site "A")", "star*", "what?", " leading", "H\xF6he_Messung"};
  for (const std::string& stem : stems) std::ofstream(folder + '/' + stem + ".xyz") << "1 2 3\n";
  const std::string parent = QFileInfo(Folder()).absolutePath().toStdString();
  // Other tests make their folders beside this one at the same time: count
  // only what a misread name would write there, outputs.
  const auto outputsBeside = [&] {
    return std::ranges::count_if(std::filesystem::directory_iterator(parent), [](const auto& entry) {
      return entry.path().extension() == ".vtk" || entry.path().filename() == ".vtk";
    });
  };
  const auto before = outputsBeside();

  ClickStart({[&](QWidget* modal) {
    OpenFileDialog* dialog = FileDialog(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->EnterFolder(folder);
    QTest::keyClick(dialog->ListingView(), Qt::Key_A, Qt::ControlModifier);
    dialog->OpenButton()->click();
  }});

  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) written.push_back(entry.path().filename());
  std::ranges::sort(written);
  std::vector<std::string> expected;
  for (const std::string& stem : stems) expected.insert(expected.end(), {stem + ".vtk", stem + ".xyz"});
  std::ranges::sort(expected);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(outputsBeside(), before) << "nothing beside the folder";
  for (const std::string& stem : stems) {
    EXPECT_EQ(Points(folder + '/' + stem + ".vtk"),
              "POINTS 1 float\r\n1.000000 2.000000 3.000000\r\n")
        << stem;
  }
}

}  // namespace
