// What the window keeps between sessions, and a project named on the command line.
#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <filesystem>

#include "GuiTestSupport.h"
#include "window/Session.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public MainWindowTest {};

// A second window finds what the first was left with: the options, its
// size, the panes, the dialogs' folders and the recent projects.
TEST_F(SettingsTest, SecondWindowStartsAsTheFirstWasLeft) {
  fs::create_directories(FProject / "units");
  fs::create_directories(FProject / "help");
  const std::string unit = CopyUnit(FProject, "units/Meters.pas");
  {
    TfrmMain& first = Window();
    first.show();
    first.actDelphi7->trigger();
    first.actProduceTemplate->trigger();
    first.resize(700, 500);
    NewProject(FProject / "help/Lib.hpj");
    ScanUnit(unit);
    first.actSaveProject->trigger();
    first.MessagesDock->show();
    ASSERT_TRUE(first.close());
    FWindow.reset();
  }
  TDialogSeam::Reset();
  TfrmMain& second = Window();
  second.show();
  QApplication::processEvents();
  EXPECT_TRUE(second.actDelphi7->isChecked());
  EXPECT_EQ(second.Session().DelphiVersion(), 7);
  EXPECT_EQ(second.Session().StandardValue("Caption"), "Caption_Property@delphi7.hlp");
  EXPECT_TRUE(second.actProduceTemplate->isChecked());
  EXPECT_EQ(second.size(), QSize(700, 500));
  EXPECT_TRUE(second.MessagesDock->isVisible());
  EXPECT_EQ(second.RecentProjects(), QStringList{ToQt(FProject / "help/Lib.hpj")});
  ASSERT_EQ(second.mnuRecent->actions().size(), 1);
  EXPECT_EQ(second.mnuRecent->actions()[0]->text(), "&1 Lib.hpj");
  EXPECT_TRUE(TDialogSeam::Boxes().empty());

  // The dialogs start where they were left.
  QString projectFolder, unitFolder;
  TDialogSeam::QueueAnswer([&](QDialog& dialog) {
    projectFolder = static_cast<QFileDialog&>(dialog).directory().absolutePath();
    return int(QDialog::Rejected);
  });
  second.actOpenProject->trigger();
  EXPECT_EQ(FromQt(projectFolder) + "/", FProject / "help/");

  // The recent project opens from the menu; then the unit dialog starts in the units' folder.
  second.mnuRecent->actions()[0]->trigger();
  EXPECT_EQ(second.Session().ProjectFile(), FProject / "help/Lib.hpj");
  EXPECT_EQ(second.FList->count(), 1);
  TDialogSeam::QueueAnswer([&](QDialog& dialog) {
    unitFolder = static_cast<QFileDialog&>(dialog).directory().absolutePath();
    return int(QDialog::Rejected);
  });
  second.actScanUnit->trigger();
  EXPECT_EQ(FromQt(unitFolder) + "/", FProject / "units/");
}

TEST_F(SettingsTest, RecentProjectsAreLatestFirstAndKeptOnce) {
  TfrmMain& w = Window();
  for (int i = 1; i <= 10; ++i) {
    const std::string project = FProject / ("P" + std::to_string(i) + ".hpj");
    WriteFile(project, "[FILES]\r\n");
    w.OpenProjectPath(project);
  }
  w.OpenProjectPath(FProject / "P5.hpj");
  const QStringList recent = w.RecentProjects();
  ASSERT_EQ(recent.size(), 8);
  EXPECT_EQ(recent.front(), ToQt(FProject / "P5.hpj"));
  EXPECT_EQ(recent[1], ToQt(FProject / "P10.hpj"));
  EXPECT_EQ(recent.count(ToQt(FProject / "P5.hpj")), 1);
  EXPECT_EQ(w.mnuRecent->actions()[7]->text(), "&8 P3.hpj");
}

// quillmark FILE.hpj: an existing project is opened, a new name in an
// existing folder starts a new project, a name in a missing folder is an error.
TEST_F(SettingsTest, ProjectNamedOnTheCommandLine) {
  const std::string project = FProject / "Lib.hpj";
  WriteFile(project, "[FILES]\r\nOld.rtf\r\n");
  TfrmMain& w = Window();
  w.OpenProjectArgument(project);
  EXPECT_EQ(w.Session().ProjectFile(), project);
  EXPECT_EQ(w.FList->count(), 1);
  EXPECT_EQ(States(w), "111111");
  EXPECT_NE(w.windowTitle().indexOf("Lib.hpj"), -1);

  FWindow.reset();
  TfrmMain& fresh = Window();
  fresh.OpenProjectArgument(FProject / "New.hpj");
  EXPECT_EQ(fresh.Session().ProjectFile(), FProject / "New.hpj");
  EXPECT_EQ(fresh.FList->count(), 0);
  EXPECT_EQ(States(fresh), "111111");
  EXPECT_TRUE(TDialogSeam::Boxes().empty());

  FWindow.reset();
  TfrmMain& missing = Window();
  missing.OpenProjectArgument(FProject / "missing/Lib.hpj");
  ASSERT_EQ(TDialogSeam::Boxes().size(), 1u);
  EXPECT_EQ(TDialogSeam::Boxes()[0].Text,
            "Cannot create the project \"" + (FProject / "missing/Lib.hpj") + "\": its folder does not exist.");
  EXPECT_EQ(States(missing), "110011");
}

// A project that records its Delphi version selects it when opened; a scan
// in a mode of the other id scheme is a warning in the pane, not a box.
TEST_F(SettingsTest, AProjectSelectsItsVersionAndAScanInTheOtherModeIsAWarning) {
  WriteFile(FLists / "standard12.txt", "");
  WriteFile(FProject / "Lib.hpj", Crlf("; Quillmark Delphi version: 12\n[FILES]\nOld.rtf\n"));
  TfrmMain& w = Window();
  ASSERT_TRUE(w.actDelphi5->isChecked());
  w.OpenProjectPath(FProject / "Lib.hpj");
  EXPECT_TRUE(w.actDelphi12->isChecked());
  EXPECT_EQ(w.Session().DelphiVersion(), 12);

  w.actDelphi5->trigger();
  ScanUnit(CopyUnit(FProject));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Finished"});
  EXPECT_EQ(MessageRows(), std::vector<std::string>{
                               "||The project's topic files were written in the Delphi12 mode; this scan in the "
                               "Delphi5 mode writes topic ids of the other scheme, so jumps between them fail"});
  EXPECT_TRUE(w.MessagesDock->isVisibleTo(&w));
}

}  // namespace
}  // namespace qm::test
