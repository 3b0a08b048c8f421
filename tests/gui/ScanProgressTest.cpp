// A running scan in the window: the status bar tells the unit and how many
// classes are done, and Cancel (the button or Esc) stops it at the next class.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QTest>
#include <filesystem>

#include "GuiTestSupport.h"
#include "ScanStatus.h"
#include "window/Session.h"

namespace qm::test {
namespace {

// Three classes, each with a described member, so every class writes topics.
constexpr const char* kThreeClasses =
    "unit Trio;\r\ninterface\r\ntype\r\n"
    "  { First. }\r\n  TOne = class(TObject)\r\n  public\r\n    { Runs. }\r\n    procedure Run;\r\n  end;\r\n"
    "  { Second. }\r\n  TTwo = class(TObject)\r\n  public\r\n    { Runs. }\r\n    procedure Run;\r\n  end;\r\n"
    "  { Third. }\r\n  TThree = class(TObject)\r\n  public\r\n    { Runs. }\r\n    procedure Run;\r\n  end;\r\n"
    "implementation\r\nend.\r\n";

class ScanProgressTest : public MainWindowTest {
 protected:
  // The status bar's text at every turn of the scan's events, without repeats.
  void WatchStatus(TfrmMain& w) {
    w.OnProcessMessages = [this, &w] {
      const std::string text =
          w.ScanStatus->isVisibleTo(&w) ? FromQt(w.ScanStatus->Label->text()) : "(hidden)";
      if (FSeen.empty() || FSeen.back() != text) FSeen.push_back(text);
      if (FAct) FAct(text);
    };
  }

  std::vector<std::string> FSeen;
  std::function<void(const std::string&)> FAct;
};

TEST_F(ScanProgressTest, StatusBarNamesTheUnitAndCountsItsClasses) {
  TfrmMain& w = Window();
  w.show();
  NewProject(FProject / "Lib.hpj");
  WriteFile(FProject / "Trio.pas", kThreeClasses);
  WatchStatus(w);
  // The last count shows until "Finished" is answered.
  std::string atFinished;
  TDialogSeam::OnBox = [&](const TDialogSeam::TRecordedBox&) { atFinished = FromQt(w.ScanStatus->Label->text()); };
  ScanUnit(FProject / "Trio.pas");

  EXPECT_EQ(atFinished, "Trio.pas: 3/3 classes");
  EXPECT_EQ(FSeen, (std::vector<std::string>{"Scanning Trio.pas", "Trio.pas: 1/3 classes",
                                             "Trio.pas: 2/3 classes"}));
  EXPECT_FALSE(w.ScanStatus->isVisibleTo(&w)) << "gone once the scan has ended";
  EXPECT_TRUE(w.StatusBar->isVisibleTo(&w));
  EXPECT_EQ(FromQt(w.StatusBar->text()), FProject / "Lib.hpj");
  EXPECT_FALSE(w.actCancelScan->isEnabled());
  EXPECT_EQ(TScanStatus::Text("/a/One.pas", 1, 1), "One.pas: 1/1 class");
}

// A rescan after descriptions were written into the topic file: the status
// bar and the unit's line say how many were kept; the project still lists
// the file name alone. With Scan from Units Alone nothing is kept.
TEST_F(ScanProgressTest, ARescanSaysWhatItKeptInTheStatusAndTheUnitsLine) {
  TfrmMain& w = Window();
  w.show();
  NewProject(FProject / "Lib.hpj");
  WriteFile(FProject / "Trio.pas", kThreeClasses);
  ScanUnit(FProject / "Trio.pas");
  std::string rtf = ReadFile(FProject / "Trio.rtf");
  rtf.replace(rtf.find(" Second. "), 9, "Second, {\\b rewritten}.");
  WriteFile(FProject / "Trio.rtf", rtf);

  ScanUnit(FProject / "Trio.pas");
  EXPECT_EQ(FromQt(w.StatusBar->text()), "Trio.rtf: 1 description carried over");
  ASSERT_EQ(w.FList->count(), 1);
  EXPECT_EQ(FromQt(w.FList->item(0)->text()), "Trio.rtf  (1 description carried over)");
  EXPECT_EQ(w.Session().ComposeProjectFile().find("carried"), std::string::npos);

  w.actFresh->trigger();
  ScanUnit(FProject / "Trio.pas");
  EXPECT_EQ(FromQt(w.FList->item(0)->text()), "Trio.rtf");
  EXPECT_EQ(ReadFile(FProject / "Trio.rtf").find("rewritten"), std::string::npos);
  EXPECT_NE(ReadFile(FProject / "Trio.rtf.bak").find("rewritten"), std::string::npos);
}

// Cancelled after the first class, by the button and by Esc: the scan ends
// with "Finished" and no error, the list holds what it held before, and the
// topic file written before the scan is still there, unchanged.
TEST_F(ScanProgressTest, CancelStopsAtTheNextClassAndLeavesTheListAndFilesAsTheyWere) {
  for (const bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "Esc" : "button");
    FWindow.reset();
    TDialogSeam::Reset();
    FSeen.clear();
    TfrmMain& w = Window();
    w.show();
    QApplication::setActiveWindow(&w);
    const std::string project = FProject / "Lib.hpj";
    WriteFile(project, "[FILES]\r\nOld.rtf\r\n");
    TDialogSeam::setNextFileName(project);
    w.actOpenProject->trigger();
    WriteFile(FProject / "Trio.pas", kThreeClasses);
    WriteFile(FProject / "Trio.rtf", "{\\rtf1 an earlier topic file}");
    std::filesystem::remove(FProject / "Trio.txt");
    w.actProduceTemplate->setChecked(true);

    WatchStatus(w);
    bool enabledDuring = false;
    FAct = [&](const std::string& text) {
      if (text != "Trio.pas: 1/3 classes") return;
      enabledDuring = w.actCancelScan->isEnabled() && w.ScanStatus->CancelButton->isEnabled();
      if (byEscape)
        QTest::keyClick(&w, Qt::Key_Escape);
      else
        w.ScanStatus->CancelButton->click();
    };
    ScanUnit(FProject / "Trio.pas");
    FAct = nullptr;

    EXPECT_TRUE(enabledDuring);
    EXPECT_EQ(FSeen.back(), "Trio.pas: 1/3 classes") << "no class after the cancel";
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Finished"}) << "a cancel is no error";
    std::vector<std::string> lines;
    for (int row = 0; row < w.FList->count(); ++row) lines.push_back(FromQt(w.FList->item(row)->text()));
    EXPECT_EQ(lines, std::vector<std::string>{"Old.rtf"});
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_EQ(ReadFile(FProject / "Trio.rtf"), "{\\rtf1 an earlier topic file}");
    EXPECT_FALSE(FileExists(FProject / "Trio.txt"));
    EXPECT_TRUE(w.Session().LastScan().Cancelled);
    EXPECT_EQ(States(w), "111111");
    EXPECT_FALSE(w.ScanStatus->isVisibleTo(&w));

    // The next scan runs to its end.
    TDialogSeam::Reset();
    ScanUnit(FProject / "Trio.pas");
    EXPECT_EQ(ReadFile(FProject / "Trio.rtf").back(), '}');
    EXPECT_TRUE(FileExists(FProject / "Trio.txt"));
    EXPECT_EQ(w.FList->count(), 2);
    EXPECT_TRUE(w.isWindowModified());
  }
}

TEST_F(ScanProgressTest, EscOutsideAScanDoesNothing) {
  TfrmMain& w = Window();
  w.show();
  QApplication::setActiveWindow(&w);
  NewProject(FProject / "Lib.hpj");
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.actCancelScan->isEnabled());
  ScanUnit(CopyUnit(FProject));
  EXPECT_FALSE(w.Session().LastScan().Cancelled) << "no cancel left over for the next scan";
  EXPECT_EQ(ReadFile(FProject / "Meters.rtf").back(), '}');
}

}  // namespace
}  // namespace qm::test
