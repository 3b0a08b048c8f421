// The window's everyday paths: the question before unsaved work is dropped,
// taking units off the list, shortcuts, the title and the unit folder.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "GuiTestSupport.h"
#include "window/Session.h"

namespace qm::test {
namespace {

std::vector<std::string> ListLines(TfrmMain& w) {
  std::vector<std::string> lines;
  for (int row = 0; row < w.FList->count(); ++row) lines.push_back(FromQt(w.FList->item(row)->text()));
  return lines;
}

void Answer(QMessageBox::StandardButton button) {
  TDialogSeam::QueueAnswer([button](QDialog&) { return button; });
}

class DailyUseTest : public MainWindowTest {
 protected:
  // A project with one unit scanned and not saved.
  TfrmMain& WithUnsavedScan() {
    TfrmMain& w = Window();
    NewProject(FProject / "Lib.hpj");
    ScanUnit(CopyUnit(FProject));
    TDialogSeam::Reset();
    TDialogSeam::SetShellHook([this](const std::string& path) { FOpened.push_back(path); });
    return w;
  }

  std::string SavedFiles(const std::string& project) {
    const std::string text = ReadFile(project);
    const size_t from = text.find("[FILES]\r\n") + 9;
    return text.substr(from, text.find("\r\n\r\n", from) - from);
  }
};

TEST_F(DailyUseTest, UnsavedScansAreAskedAboutBeforeNewOpenOrClose) {
  enum class Command { New, Open, Close };
  struct Case {
    Command command;
    QMessageBox::StandardButton answer;
    bool listKept;      // the scanned unit still on the list (closing: the window still open)
    bool projectSaved;  // Lib.hpj written with the unit
  };
  const Case cases[] = {
      {Command::New, QMessageBox::Cancel, true, false},   {Command::New, QMessageBox::Discard, false, false},
      {Command::New, QMessageBox::Save, false, true},     {Command::Open, QMessageBox::Cancel, true, false},
      {Command::Open, QMessageBox::Discard, false, false}, {Command::Open, QMessageBox::Save, false, true},
      {Command::Close, QMessageBox::Cancel, true, false}, {Command::Close, QMessageBox::Discard, false, false},
      {Command::Close, QMessageBox::Save, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << static_cast<int>(c.command) << ", answer " << c.answer);
    FWindow.reset();
    TDialogSeam::Reset();  // a cancelled command leaves its file name unused
    std::filesystem::remove(FProject / "Lib.hpj");
    WriteFile(FProject / "Other.hpj", "[FILES]\r\nOther.rtf\r\n");
    TfrmMain& w = WithUnsavedScan();
    w.show();
    ASSERT_TRUE(w.isWindowModified());

    Answer(c.answer);
    bool closed = false;
    switch (c.command) {
      case Command::New:
        NewProject(FProject / "Next.hpj");
        break;
      case Command::Open:
        TDialogSeam::setNextFileName(FProject / "Other.hpj");
        w.actOpenProject->trigger();
        break;
      case Command::Close:
        closed = w.close();
        break;
    }
    ASSERT_FALSE(TDialogSeam::Boxes().empty());
    const auto& question = TDialogSeam::Boxes()[0];
    EXPECT_EQ(question.Caption, "Quillmark");
    EXPECT_EQ(question.Text, "The file list of Lib.hpj has changes that are not saved.\nSave the project first?");

    if (c.command == Command::Close) {
      EXPECT_EQ(closed, !c.listKept);
    } else {
      EXPECT_EQ(ListLines(w) == std::vector<std::string>{"Meters.rtf"}, c.listKept);
    }
    EXPECT_EQ(FileExists(FProject / "Lib.hpj"), c.projectSaved);
    if (c.projectSaved) {
      EXPECT_EQ(SavedFiles(FProject / "Lib.hpj"), "Meters.rtf");
    }
    if (c.listKept) {
      EXPECT_EQ(w.Session().ProjectFile(), FProject / "Lib.hpj") << "cancel leaves the project open";
      EXPECT_TRUE(w.isWindowModified());
    } else if (c.command == Command::Open) {
      EXPECT_EQ(ListLines(w), std::vector<std::string>{"Other.rtf"});
    }
  }
}

TEST_F(DailyUseTest, NothingIsAskedWhenTheListHoldsNothingNew) {
  TfrmMain& w = Window();
  const std::string project = FProject / "Lib.hpj";
  WriteFile(project, "[FILES]\r\nA.rtf\r\n");
  TDialogSeam::setNextFileName(project);
  w.actOpenProject->trigger();
  EXPECT_FALSE(w.isWindowModified()) << "lines read from the project are saved already";
  NewProject(FProject / "Next.hpj");
  EXPECT_TRUE(TDialogSeam::Boxes().empty());

  // After Save nothing is unsaved either.
  ScanUnit(CopyUnit(FProject));
  w.actSaveProject->trigger();
  TDialogSeam::Reset();
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(TDialogSeam::Boxes().empty());
}

TEST_F(DailyUseTest, AFailedSaveFromTheQuestionKeepsTheListAndTheWindow) {
  std::filesystem::create_directory(FProject / "sub");
  TfrmMain& w = Window();
  NewProject(FProject / "sub/Lib.hpj");
  ScanUnit(CopyUnit(FProject));
  std::filesystem::remove_all(FProject / "sub");
  TDialogSeam::Reset();
  w.show();

  Answer(QMessageBox::Save);
  EXPECT_FALSE(w.close());
  ASSERT_EQ(TDialogSeam::Boxes().size(), 2u);
  EXPECT_EQ(TDialogSeam::Boxes()[1].Icon, QMessageBox::Critical);
  EXPECT_EQ(TDialogSeam::Boxes()[1].Text.rfind("Cannot create file \"", 0), 0u);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(ListLines(w), std::vector<std::string>{"Meters.rtf"});
}

TEST_F(DailyUseTest, SelectedUnitsLeaveTheListByDeleteKeyOrContextMenu) {
  TfrmMain& w = Window();
  const std::string project = FProject / "Lib.hpj";
  WriteFile(project, "[FILES]\r\nA.rtf\r\nB.rtf\r\nC.rtf\r\nD.rtf\r\n");
  TDialogSeam::setNextFileName(project);
  w.actOpenProject->trigger();
  w.show();
  QApplication::setActiveWindow(&w);
  w.FList->setFocus();
  EXPECT_FALSE(w.actRemoveUnits->isEnabled()) << "nothing selected";

  w.FList->item(0)->setSelected(true);
  w.FList->item(2)->setSelected(true);
  EXPECT_TRUE(w.actRemoveUnits->isEnabled());
  QTest::keyClick(w.FList, Qt::Key_Delete);
  EXPECT_EQ(ListLines(w), (std::vector<std::string>{"B.rtf", "D.rtf"}));
  EXPECT_TRUE(w.isWindowModified());
  EXPECT_FALSE(w.actRemoveUnits->isEnabled());

  // The context menu offers the same action.
  EXPECT_EQ(w.FList->contextMenuPolicy(), Qt::ActionsContextMenu);
  ASSERT_EQ(w.FList->actions(), QList<QAction*>{w.actRemoveUnits});
  w.FList->setCurrentRow(1);
  w.FList->actions()[0]->trigger();
  EXPECT_EQ(ListLines(w), std::vector<std::string>{"B.rtf"});

  w.actSaveProject->trigger();
  // The opened project keeps its own shape; only its list changed.
  EXPECT_EQ(ReadFile(project), "[FILES]\r\nB.rtf\r\n");
  EXPECT_TRUE(TDialogSeam::Boxes().empty()) << "a removal alone is saved without a question";
}

TEST_F(DailyUseTest, FileCommandsHaveShortcuts) {
  TfrmMain& w = Window();
  const std::pair<QAction*, QKeySequence> shortcuts[] = {
      {w.actNewProject, QKeySequence(Qt::CTRL | Qt::Key_N)},  {w.actOpenProject, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {w.actSaveProject, QKeySequence(Qt::CTRL | Qt::Key_S)}, {w.actScanUnit, QKeySequence(Qt::CTRL | Qt::Key_U)},
      {w.actExit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
  };
  for (const auto& [action, keys] : shortcuts) EXPECT_EQ(action->shortcut(), keys) << action->text().toStdString();

  // A key press reaches the command.
  w.show();
  QApplication::setActiveWindow(&w);
  TDialogSeam::setNextFileName(FProject / "Lib.hpj");
  QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(w.Session().ProjectFile(), FProject / "Lib.hpj");
}

TEST_F(DailyUseTest, TitleNamesTheOpenProjectAndMarksUnsavedWork) {
  TfrmMain& w = Window();
  EXPECT_EQ(w.windowTitle(), "Quillmark");
  NewProject(FProject / "Lib.hpj");
  EXPECT_EQ(w.windowTitle(), "Lib.hpj[*] - Quillmark");
  EXPECT_FALSE(w.isWindowModified());
  ScanUnit(CopyUnit(FProject));
  EXPECT_EQ(w.windowTitle(), "Lib.hpj[*] - Quillmark");
  EXPECT_TRUE(w.isWindowModified());
  w.actSaveProject->trigger();
  EXPECT_EQ(w.windowTitle(), "Quillmark") << "Save closes the project";
  EXPECT_FALSE(w.isWindowModified());
}

TEST_F(DailyUseTest, UnitDialogStartsInTheFolderOfTheLastUnit) {
  TfrmMain& w = Window();
  NewProject(FProject / "Lib.hpj");
  std::filesystem::create_directory(FProject / "units");
  ScanUnit(CopyUnit(FProject, "units/Meters.pas"));

  QString folder;
  TDialogSeam::QueueAnswer([&](QDialog& dialog) {
    folder = dynamic_cast<QFileDialog&>(dialog).directory().absolutePath();
    dialog.reject();
    return dialog.result();
  });
  w.actScanUnit->trigger();
  EXPECT_EQ(FromQt(folder) + "/", FProject / "units/");
}

TEST_F(DailyUseTest, ExitDuringAScanClosesOnceTheScanHasEnded) {
  TfrmMain& w = Window();
  w.show();
  NewProject(FProject / "Lib.hpj");
  bool exitEnabled = false;
  bool visibleAfterExit = false;
  QTimer::singleShot(0, [&] {
    exitEnabled = w.actExit->isEnabled();
    w.actExit->trigger();
    visibleAfterExit = w.isVisible();
  });
  // Answers in turn: the unit dialog, "Finished", the question on closing.
  TDialogSeam::setNextFileName(CopyUnit(FProject));
  Answer(QMessageBox::Ok);
  Answer(QMessageBox::Discard);
  w.actScanUnit->trigger();
  EXPECT_TRUE(exitEnabled);
  EXPECT_TRUE(visibleAfterExit);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(FileExists(FProject / "Lib.hpj")) << "Discard";
}

}  // namespace
}  // namespace qm::test
