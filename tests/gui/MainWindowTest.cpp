/*
 * These tests drive the main window through its actions and check menus, enabled states, project
 * files, scans and message boxes. The fixture builds the window through Window() and supplies the
 * project folder FProject, the list folder FLists and the FOpened record of opened paths. Helpers
 * such as NewProject, ScanUnit and CopyUnit run whole steps, and States(w) gives the enabled
 * states as one six-character string. TDialogSeam answers the dialogs a step raises, from file
 * names queued with setNextFileName or handlers queued with QueueAnswer, and records each message
 * box in Boxes(). Reset empties that record, so the later checks count only the boxes that come
 * after it.
 */
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cerrno>
#include <filesystem>

#include "ElidedLabel.h"
#include "GuiTestSupport.h"
#include "window/Session.h"
#include "text/Errors.h"

namespace qm::test {
namespace {

// A separator gets "-" instead of its text, so an expected list can show where separators sit, for
// example between "Open in Bro&wser" and "&Recent Projects".
std::vector<std::string> Captions(const QList<QAction*>& actions) {
  std::vector<std::string> captions;
  for (QAction* action : actions) captions.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  return captions;
}

// Returns the list rows in order, converted with FromQt, so tests compare plain strings against
// the window's file list.
std::vector<std::string> ListLines(TfrmMain& w) {
  std::vector<std::string> lines;
  for (int row = 0; row < w.FList->count(); ++row) lines.push_back(FromQt(w.FList->item(row)->text()));
  return lines;
}

TEST_F(MainWindowTest, StartsWithTheLaidOutWindowAndItsActions) {
  TfrmMain& w = Window();
  EXPECT_EQ(w.windowTitle(), "Quillmark");
  EXPECT_EQ(QApplication::applicationDisplayName(), "Quillmark");
  EXPECT_EQ(w.pos(), QPoint(351, 243));
  EXPECT_EQ(w.size(), QSize(640, 480));

  // The bar's actions are the four top-level menus; the ASSERT stops the test before the caption
  // checks if the count is off.
  const QList<QAction*> menus = w.ActionMainMenuBar1->actions();
  ASSERT_EQ(menus.size(), 4);
  EXPECT_EQ(Captions(menus), (std::vector<std::string>{"&File", "&Options", "&View", "&Help"}));
  EXPECT_EQ(Captions(w.mnuFile->actions()),
            (std::vector<std::string>{"&New Project", "&Open Project", "&Save Project", "Scan &Unit", "Scan &Folder...",
                                      "Pre&view Help", "&Build Help...", "Open in Bro&wser", "-", "&Recent Projects", "-", "&Exit"}));
  EXPECT_EQ(Captions(w.mnuView->actions()), (std::vector<std::string>{"&Messages"}));
  // The menu items read "&Delphi5" and so on while the actions read "Delphi5", so the Options menu
  // holds separate items of its own; they are checked against the actions in
  // VersionOptionsAreExclusiveAndReloadTheirList.
  EXPECT_EQ(Captions(w.mnuOptions->actions()),
            (std::vector<std::string>{"&Produce Template", "-", "&Delphi5", "D&elphi6", "De&lphi7", "Delp&hi12", "-",
                                      "Scan from Units &Alone", "Folder E&xcludes..."}));
  EXPECT_EQ(Captions(w.mnuHelp->actions()), (std::vector<std::string>{"&About..."}));
  EXPECT_EQ(Captions(w.ActionToolBar1->actions()),
            (std::vector<std::string>{"&New Project", "&Open Project", "&Save Project", "-", "Scan &Unit", "Pre&view Help"}));
  EXPECT_EQ(w.ActionToolBar1->toolButtonStyle(), Qt::ToolButtonIconOnly);

  struct Expected {
    QAction* action;
    const char* caption;
    const char* category;
    int imageIndex;
  };
  // Each row pairs an action with its caption, Category property and ImageIndex; an index of -1
  // means the action must have no icon, which the loop checks against icon().isNull().
  const Expected actions[] = {
      {w.actNewProject, "&New Project", "File", 0},     {w.actOpenProject, "&Open Project", "File", 3},
      {w.actSaveProject, "&Save Project", "File", 7},   {w.actScanUnit, "Scan &Unit", "File", 148},
      {w.actExit, "&Exit", "File", -1},                 {w.actProduceTemplate, "&Produce Template", "Options", -1},
      {w.actDelphi5, "Delphi5", "Options", -1},         {w.actDelphi6, "Delphi6", "Options", -1},
      {w.actDelphi7, "Delphi7", "Options", -1},         {w.actAbout, "&About...", "Help", -1},
  };
  for (const Expected& e : actions) {
    SCOPED_TRACE(e.caption);
    EXPECT_EQ(e.action->text().toStdString(), e.caption);
    EXPECT_EQ(e.action->property("Category").toString().toStdString(), e.category);
    EXPECT_EQ(e.action->property("ImageIndex").toInt(), e.imageIndex);
    EXPECT_EQ(e.action->icon().isNull(), e.imageIndex < 0);
  }
  // The version options carry their number as data: 5, 6, 7 and 12.
  EXPECT_EQ(w.actDelphi5->data().toInt(), 5);
  EXPECT_EQ(w.actDelphi6->data().toInt(), 6);
  EXPECT_EQ(w.actDelphi7->data().toInt(), 7);
  EXPECT_EQ(w.actDelphi12->data().toInt(), 12);

  // At start Delphi5 is checked and the version-5 standard list is loaded, with no box shown, no
  // rows and an empty status line.
  EXPECT_EQ(States(w), "110011");
  EXPECT_FALSE(w.actProduceTemplate->isChecked());
  EXPECT_TRUE(w.actDelphi5->isChecked());
  EXPECT_FALSE(w.actDelphi6->isChecked());
  EXPECT_FALSE(w.actDelphi7->isChecked());
  EXPECT_EQ(w.Session().DelphiVersion(), 5);
  EXPECT_EQ(w.Session().StandardValue("CAPTION"), "Caption_Property@delphi5.hlp");
  EXPECT_TRUE(TDialogSeam::Boxes().empty());
  EXPECT_EQ(w.FList->count(), 0);
  EXPECT_TRUE(w.StatusBar->text().isEmpty());
}

TEST_F(MainWindowTest, BarsAreCream) {
  TfrmMain& w = Window();
  w.show();
  // The window has to be shown and its events processed before grab() gives an image of the
  // painted bars.
  QApplication::processEvents();
  const QColor cream(247, 246, 238);
  // Empty space at the right end of each bar.
  const QImage menu = w.ActionMainMenuBar1->grab().toImage();
  // The pixel sits a few pixels in from the right end at half height, where no menu caption is
  // drawn.
  EXPECT_EQ(menu.pixelColor(menu.width() - 4, menu.height() / 2), cream);
  const QImage tools = w.ActionToolBar1->grab().toImage();
  EXPECT_EQ(tools.pixelColor(tools.width() - 6, tools.height() / 2), cream);
}

// At the smallest width the window takes, every menu is on the bar and a
// long project path shows its file name; the save question has a letter for
// each choice.
TEST_F(MainWindowTest, NothingIsCutOffAtTheSmallestSizeAndChoicesHaveLetters) {
  TfrmMain& w = Window();
  w.show();
  // Resizing to minimumSize and then processing events lets the layout settle before any geometry
  // is read.
  w.resize(w.minimumSize());
  QApplication::processEvents();
  EXPECT_LE(w.width(), 253);
  QMenuBar& bar = *w.ActionMainMenuBar1;
  // Each menu's right edge must lie within the bar, so no menu is pushed into an overflow.
  for (QAction* menu : bar.actions()) EXPECT_LE(bar.actionGeometry(menu).right(), bar.width()) << menu->text().toStdString();
  const std::string deep = FProject / "a/very/deep/folder/of/help/projects/for/a/library/Components.hpj";
  // The folders have to exist, because the project dialog refuses a path in a missing folder (see
  // ProjectDialogAddsTheExtensionAndWantsAnExistingFolder).
  std::filesystem::create_directories(FProject / "a/very/deep/folder/of/help/projects/for/a/library");
  NewProject(deep);
  const auto* status = static_cast<TElidedLabel*>(w.StatusBar);
  // text() and the tooltip keep the full path; only ShownText() is shortened, with a U+2026
  // ellipsis, so that it fits the label's contents width while keeping the file name at its end.
  EXPECT_EQ(FromQt(status->text()), deep);
  EXPECT_EQ(FromQt(status->toolTip()), deep);
  EXPECT_TRUE(status->ShownText().endsWith(QStringLiteral("Components.hpj"))) << status->ShownText().toStdString();
  EXPECT_TRUE(status->ShownText().contains(QChar(0x2026)));
  EXPECT_LE(status->fontMetrics().horizontalAdvance(status->ShownText()), status->contentsRect().width());

  // The save question: &Save, &Discard, and Cancel on Esc.
  ScanUnit(CopyUnit(FProject));
  QStringList captions;
  // The handler records the button captions and answers Cancel, so the project stays as it is.
  TDialogSeam::QueueAnswer([&](QDialog& dialog) {
    for (QAbstractButton* button : static_cast<QMessageBox&>(dialog).buttons()) captions << button->text();
    return QMessageBox::Cancel;
  });
  w.actNewProject->trigger();
  // Sorting makes the check independent of the order the buttons are laid out in.
  captions.sort();
  EXPECT_EQ(captions, (QStringList{"&Discard", "&Save", "Cancel"}));
}

TEST_F(MainWindowTest, MissingStandardListIsReportedAndTheWindowOpensAllTheSame) {
  // The file is removed before Window() is first called, so the load at start-up finds it missing
  // and reports it.
  std::filesystem::remove(FLists / "standard5.txt");
  TfrmMain& w = Window();
  ASSERT_EQ(TDialogSeam::Boxes().size(), 1u);
  const auto& box = TDialogSeam::Boxes()[0];
  EXPECT_EQ(box.Caption, "Quillmark");
  EXPECT_EQ(box.Icon, QMessageBox::Critical);
  EXPECT_EQ(box.Buttons, QMessageBox::Ok);
  // The text is built as Cannot open file "path". followed by the system reason for ENOENT and a
  // full stop.
  EXPECT_EQ(box.Text, "Cannot open file \"" + (FLists / "standard5.txt") + "\". " + SystemReason(ENOENT) + ".");

  EXPECT_EQ(States(w), "110011");
  EXPECT_TRUE(w.actDelphi5->isChecked());
  EXPECT_EQ(w.Session().DelphiVersion(), 5);
  // The version stays 5 with an empty list; opening a project still enables every command.
  EXPECT_EQ(w.Session().StandardValue("Caption"), "");
  NewProject(FProject / "Lib.hpj");
  EXPECT_EQ(States(w), "111111");
}

TEST_F(MainWindowTest, ProjectOperationsFollowTheEnabledTable) {
  TfrmMain& w = Window();
  const std::string project = FProject / "Lib.hpj";

  // A nullopt file name cancels the dialog, and a cancelled New leaves the start states unchanged.
  TDialogSeam::setNextFileName(std::nullopt);
  w.actNewProject->trigger();
  EXPECT_EQ(States(w), "110011") << "cancelled New at start";

  NewProject(project);
  EXPECT_EQ(States(w), "111111");
  EXPECT_EQ(FromQt(w.StatusBar->text()), project);
  ScanUnit(CopyUnit(FProject));
  ASSERT_EQ(ListLines(w), std::vector<std::string>{"Meters.rtf"});

  // A cancelled Open keeps the current project, its rows and its status line.
  TDialogSeam::setNextFileName(std::nullopt);
  w.actOpenProject->trigger();
  EXPECT_EQ(States(w), "111111") << "cancelled Open";
  EXPECT_EQ(ListLines(w), std::vector<std::string>{"Meters.rtf"});
  EXPECT_EQ(FromQt(w.StatusBar->text()), project);

  // Save writes the project, then clears the rows and the status line and returns to the start
  // states; the file holds the rows under [FILES] in CRLF lines.
  w.actSaveProject->trigger();
  EXPECT_EQ(States(w), "110011") << "after Save";
  EXPECT_EQ(w.FList->count(), 0);
  EXPECT_TRUE(w.StatusBar->text().isEmpty());
  EXPECT_EQ(FOpened, std::vector<std::string>{project});
  EXPECT_NE(ReadFile(project).find("[FILES]\r\nMeters.rtf\r\n\r\n"), std::string::npos);

  TDialogSeam::setNextFileName(std::nullopt);
  w.actOpenProject->trigger();
  EXPECT_EQ(States(w), "110011") << "cancelled Open after Save";

  // Opening the saved file brings back its row and makes it the current project file.
  TDialogSeam::setNextFileName(project);
  w.actOpenProject->trigger();
  EXPECT_EQ(States(w), "111111") << "after Open";
  EXPECT_EQ(ListLines(w), std::vector<std::string>{"Meters.rtf"});
  EXPECT_EQ(w.Session().ProjectFile(), project);
}

TEST_F(MainWindowTest, FailedSaveLeavesTheProjectAsItWas) {
  TfrmMain& w = Window();
  std::filesystem::create_directory(FProject / "sub");
  NewProject(FProject / "sub/Lib.hpj");
  ScanUnit(CopyUnit(FProject));
  // Removing the folder after the project is made means the save cannot create its file; Reset
  // drops the boxes from the steps before.
  std::filesystem::remove_all(FProject / "sub");
  TDialogSeam::Reset();

  w.actSaveProject->trigger();
  ASSERT_EQ(TDialogSeam::Boxes().size(), 1u);
  EXPECT_EQ(TDialogSeam::Boxes()[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(TDialogSeam::Boxes()[0].Text.rfind("Cannot create file \"", 0), 0u) << TDialogSeam::Boxes()[0].Text;
  // After the failed save the states, rows and status path are those from before it.
  EXPECT_EQ(States(w), "111111");
  EXPECT_EQ(ListLines(w), std::vector<std::string>{"Meters.rtf"});
  EXPECT_EQ(FromQt(w.StatusBar->text()), FProject / "sub/Lib.hpj");
  // Still usable: the next save into an existing folder goes through.
  TDialogSeam::QueueAnswer([](QDialog&) { return QMessageBox::Discard; });
  NewProject(FProject / "Lib.hpj");
  w.actSaveProject->trigger();
  EXPECT_TRUE(FileExists(FProject / "Lib.hpj"));
}

TEST_F(MainWindowTest, ProjectDialogAddsTheExtensionAndWantsAnExistingFolder) {
  TfrmMain& w = Window();
  EXPECT_EQ(w.OpenDlg->nameFilters(), QStringList{"Help project (*.hpj)"});

  // A name without extension gets ".hpj", so "Components" becomes "Components.hpj".
  NewProject(FProject / "Components");
  EXPECT_EQ(w.Session().ProjectFile(), FProject / "Components.hpj");

  TDialogSeam::Reset();
  NewProject(FProject / "missing/Other.hpj");
  ASSERT_EQ(TDialogSeam::Boxes().size(), 1u);
  EXPECT_EQ(TDialogSeam::Boxes()[0].Icon, QMessageBox::Warning);
  EXPECT_NE(TDialogSeam::Boxes()[0].Text.find("The folder does not exist."), std::string::npos);
  // A path in a missing folder gives a warning box and leaves the current project file as it was.
  EXPECT_EQ(w.Session().ProjectFile(), FProject / "Components.hpj") << "counts as cancelled";
}

TEST_F(MainWindowTest, ListKeepsTheBytesOfItsLines) {
  TfrmMain& w = Window();
  const std::string project = FProject / "Lib.hpj";
  // The first line holds a byte above 127 and the second an absolute path; both must come through
  // the open and the later save byte for byte.
  WriteFile(project, "[FILES]\r\ncaf\xE9.rtf\r\n/abs/b.rtf\r\n");
  TDialogSeam::setNextFileName(project);
  w.actOpenProject->trigger();
  ASSERT_EQ(w.FList->count(), 2);
  EXPECT_EQ(w.ListText(), "caf\xE9.rtf\r\n/abs/b.rtf\r\n");

  // Double click: nothing without a selection, else project folder + entry,
  // also when the click lands below the last line.
  w.show();
  QApplication::processEvents();
  // The event goes straight to the list viewport in viewport coordinates, which is where the list
  // widget takes its mouse events.
  auto doubleClick = [&](QPoint at) {
    QMouseEvent event(QEvent::MouseButtonDblClick, at, w.FList->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.FList->viewport(), &event);
  };
  const QPoint onSecond = w.FList->visualItemRect(w.FList->item(1)).center();
  const QPoint belowLines(4, w.FList->viewport()->height() - 4);
  // No row is current yet, so this first double click opens nothing.
  doubleClick(onSecond);
  EXPECT_TRUE(FOpened.empty());
  w.FList->setCurrentRow(1);
  // With row 1 current this opens the folder joined with "/abs/b.rtf"; the leading slash does not
  // make it stand alone.
  doubleClick(onSecond);
  w.FList->setCurrentRow(0);
  // The click lands below the last line but row 0 is current, so the current row decides what
  // opens, not the point clicked.
  doubleClick(belowLines);
  EXPECT_EQ(FOpened, (std::vector<std::string>{FProject.Path() + "/abs/b.rtf", FProject / "caf\xE9.rtf"}));

  // FOpened is cleared so the save that follows starts with an empty record.
  FOpened.clear();
  w.actSaveProject->trigger();
  EXPECT_NE(ReadFile(project).find("[FILES]\r\ncaf\xE9.rtf\r\n/abs/b.rtf\r\n"), std::string::npos);
}

TEST_F(MainWindowTest, ScanLocksTheProjectCommandsWhileItRuns) {
  TfrmMain& w = Window();
  NewProject(FProject / "Lib.hpj");
  CopyUnit(FProject);

  // The unit dialog offers units first and any file second; a name typed
  // without extension gets ".pas".
  QStringList filters;
  QString suffix;
  // The handler reads the dialog's filters and default suffix, types "Meters" with no extension,
  // and accepts, so the default suffix turns the name into Meters.pas.
  TDialogSeam::QueueAnswer([&](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    filters = files.nameFilters();
    suffix = files.defaultSuffix();
    files.findChild<QLineEdit*>("fileNameEdit")->setText(ToQt(FProject / "Meters"));
    dialog.accept();
    return dialog.result();
  });

  std::string during;
  bool busyDuring = false;
  bool runningDuring = false;
  // A zero-delay timer fires only when the event loop runs again, which happens inside the scan;
  // it samples the states, the wait cursor and ScanRunning() there.
  QTimer::singleShot(0, [&] {
    during = States(w);
    busyDuring = QApplication::overrideCursor() != nullptr &&
                 QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    runningDuring = w.ScanRunning();
    // The options stay live during a scan.
    w.actDelphi6->trigger();
  });
  w.actScanUnit->trigger();

  EXPECT_EQ(filters, (QStringList{"Delphi unit (*.pas)", "Any file (*)"}));
  EXPECT_EQ(suffix, "pas");
  EXPECT_TRUE(runningDuring) << "the timer did not fire inside the scan";
  // The states during the scan differ from "111111" in their first four places, and Exit stays
  // enabled.
  EXPECT_EQ(during, "000011") << "Exit stays live";
  EXPECT_TRUE(busyDuring);
  EXPECT_EQ(w.Session().DelphiVersion(), 6);
  EXPECT_TRUE(w.actDelphi6->isChecked());

  // Afterwards every state is enabled again, the override cursor is gone, and one Information box
  // reads "Finished".
  EXPECT_EQ(States(w), "111111");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(w.ScanRunning());
  ASSERT_EQ(TDialogSeam::Boxes().size(), 1u);
  const auto& finished = TDialogSeam::Boxes()[0];
  EXPECT_EQ(finished.Text, "Finished");
  EXPECT_EQ(finished.Caption, "Information");
  EXPECT_EQ(finished.Icon, QMessageBox::Information);
  EXPECT_EQ(finished.Buttons, QMessageBox::Ok);
  EXPECT_EQ(ListLines(w), std::vector<std::string>{"Meters.rtf"});
  EXPECT_TRUE(FileExists(FProject / "Meters.rtf"));
}

TEST_F(MainWindowTest, FailedScanRestoresTheCommandsAndReportsItsErrorNotFinished) {
  TfrmMain& w = Window();
  NewProject(FProject / "Lib.hpj");
  const std::string unit = CopyUnit(FProject);
  // A folder named like the RTF output makes the create fail.
  std::filesystem::create_directory(FProject / "Meters.rtf");  // the RTF file cannot be created

  ScanUnit(unit);
  ASSERT_EQ(TDialogSeam::Boxes().size(), 1u) << "the error alone";
  const auto& error = TDialogSeam::Boxes()[0];
  EXPECT_EQ(error.Caption, "Quillmark");
  EXPECT_EQ(error.Icon, QMessageBox::Critical);
  // The message begins with the failing path and ends with a full stop, whatever the system reason
  // in between.
  EXPECT_EQ(error.Text.rfind("Cannot create file \"" + (FProject / "Meters.rtf") + "\". ", 0), 0u) << error.Text;
  EXPECT_EQ(error.Text.back(), '.');
  EXPECT_EQ(States(w), "111111");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // A topic file that was not completed is not added to the list.
  EXPECT_EQ(ListLines(w), std::vector<std::string>{}) << "a topic file not completed is not listed";

  // Cancelling the unit dialog ends with Finished and adds nothing.
  TDialogSeam::Reset();
  TDialogSeam::setNextFileName(std::nullopt);
  w.actScanUnit->trigger();
  // Cancelling the unit dialog still ends the scan with "Finished".
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Finished"});
  EXPECT_EQ(States(w), "111111");

  // A unit that does not exist is refused by the dialog, which then counts as cancelled.
  TDialogSeam::Reset();
  // The missing unit gives a "File not found." box from the dialog, which then counts as
  // cancelled, and "Finished" follows as the second box.
  ScanUnit(FProject / "Nothing.pas");
  ASSERT_EQ(TDialogSeam::Boxes().size(), 2u);
  EXPECT_NE(TDialogSeam::Boxes()[0].Text.find("File not found."), std::string::npos);
  EXPECT_EQ(TDialogSeam::Boxes()[1].Text, "Finished");

  // And the window still scans.
  std::filesystem::remove(FProject / "Meters.rtf");
  TDialogSeam::Reset();
  ScanUnit(unit);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Finished"});
  EXPECT_EQ(ListLines(w), std::vector<std::string>{"Meters.rtf"});
  // With the folder gone the same unit scans; the RTF file ends in "}".
  EXPECT_EQ(ReadFile(FProject / "Meters.rtf").back(), '}');
}

TEST_F(MainWindowTest, CloseBoxDuringAScanClosesTheWindowOnceTheScanHasReported) {
  TfrmMain& w = Window();
  w.show();
  NewProject(FProject / "Lib.hpj");
  bool closedDuring = true;
  bool visibleDuring = false;
  // The timer fires inside the scan; close() returns false there and the window stays visible.
  QTimer::singleShot(0, [&] {
    closedDuring = w.close();
    visibleDuring = w.isVisible();
  });
  size_t boxesWhenClosed = 0;
  // OnBox runs for each recorded box and counts those raised while the window was hidden; zero
  // means both boxes came before the window closed.
  TDialogSeam::OnBox = [&](const TDialogSeam::TRecordedBox&) { boxesWhenClosed += w.isVisible() ? 0 : 1; };
  ScanUnit(CopyUnit(FProject));

  EXPECT_FALSE(closedDuring) << "the close was refused while the scan ran";
  EXPECT_TRUE(visibleDuring);
  // Then the close asks about the unsaved list; its default, Save, writes the project.
  ASSERT_EQ(BoxTexts().size(), 2u);
  EXPECT_EQ(BoxTexts()[0], "Finished");
  // The second box is the save question, with Save, Discard and Cancel; Save, its default, writes
  // the project.
  EXPECT_EQ(TDialogSeam::Boxes()[1].Buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  EXPECT_EQ(boxesWhenClosed, 0u) << "Finished and the question came before the close";
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(ReadFile(FProject / "Meters.rtf").back(), '}') << "the scan ran to its end";
  EXPECT_NE(ReadFile(FProject / "Lib.hpj").find("[FILES]\r\nMeters.rtf\r\n"), std::string::npos);

  // Without a scan the close box closes at once; so does Exit.
  w.show();
  // With no scan running, close() succeeds at once.
  EXPECT_TRUE(w.close());
  w.show();
  w.actExit->trigger();
  EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowTest, VersionOptionsAreExclusiveAndReloadTheirList) {
  TfrmMain& w = Window();
  w.actDelphi6->trigger();
  EXPECT_EQ(w.Session().DelphiVersion(), 6);
  EXPECT_FALSE(w.actDelphi5->isChecked());
  EXPECT_TRUE(w.actDelphi6->isChecked());
  EXPECT_FALSE(w.actDelphi7->isChecked());
  EXPECT_EQ(w.Session().StandardValue("Caption"), "Caption_Property@delphi6.hlp");

  // Chosen again: stays checked and reads its file anew.
  WriteFile(FLists / "standard6.txt", "Caption=Changed\r\n");
  w.actDelphi6->trigger();
  EXPECT_TRUE(w.actDelphi6->isChecked());
  EXPECT_EQ(w.Session().StandardValue("Caption"), "Changed");

  // The menu items carry captions of their own and follow the actions.
  QList<QAction*> items = w.mnuOptions->actions();
  // Index 3 is Delphi6 and index 4 is Delphi7, counted past Produce Template, a separator and
  // Delphi5.
  QAction* item6 = items[3];
  QAction* item7 = items[4];
  EXPECT_TRUE(item6->isChecked());
  item7->trigger();
  EXPECT_TRUE(w.actDelphi7->isChecked());
  EXPECT_TRUE(item7->isChecked());
  EXPECT_FALSE(item6->isChecked());
  item7->trigger();
  // Triggering the checked item keeps it checked, so the group always has one version checked.
  EXPECT_TRUE(item7->isChecked()) << "choosing the checked item keeps it checked";
  EXPECT_EQ(w.Session().DelphiVersion(), 7);
  EXPECT_TRUE(TDialogSeam::Boxes().empty());

  // A missing list: reported, the option checked all the same, the list empty.
  std::filesystem::remove(FLists / "standard5.txt");
  // A missing list is reported, yet Delphi5 is checked, the list is empty and no project is open,
  // so the states are those at start.
  w.actDelphi5->trigger();
  ASSERT_EQ(TDialogSeam::Boxes().size(), 1u);
  EXPECT_EQ(TDialogSeam::Boxes()[0].Text.rfind("Cannot open file \"" + (FLists / "standard5.txt"), 0), 0u);
  EXPECT_TRUE(w.actDelphi5->isChecked());
  EXPECT_EQ(w.Session().DelphiVersion(), 5);
  EXPECT_EQ(w.Session().StandardValue("Caption"), "");
  EXPECT_EQ(States(w), "110011");
}

// Delphi12 reads today's units: qualified ids from the dotted file name, the
// standard12 list, and a <see cref> into a unit scanned before as a jump.
TEST_F(MainWindowTest, Delphi12ScansTodaysUnitsWithQualifiedIds) {
  TfrmMain& w = Window();
  // Writing standard12.txt first means triggering Delphi12 loads this value.
  WriteFile(FLists / "standard12.txt", "Caption=Vcl.Controls.TControl.Caption@vcl12.hlp\r\n");
  w.actDelphi12->trigger();
  EXPECT_TRUE(w.actDelphi12->isChecked());
  EXPECT_FALSE(w.actDelphi5->isChecked());
  EXPECT_EQ(w.Session().StandardValue("Caption"), "Vcl.Controls.TControl.Caption@vcl12.hlp");

  NewProject(FProject / "Lib.hpj");
  WriteFile(FProject / "Lib.Core.pas",
            "unit Lib.Core;\r\ninterface\r\ntype\r\n  TTree<T> = class\r\n  public\r\n"
            "    /// <summary>Adds.</summary>\r\n    procedure Add(const Item: T);\r\n  end;\r\n"
            "implementation\r\nend.\r\n");
  // The cref uses {T} for the type parameter and points at a member of the unit scanned just
  // before.
  WriteFile(FProject / "Lib.Grid.pas",
            "unit Lib.Grid;\r\ninterface\r\ntype\r\n"
            "  /// <summary>Shows a <see cref=\"Lib.Core.TTree{T}.Add\"/>ed tree.</summary>\r\n"
            "  TGrid = class\r\n  end;\r\nimplementation\r\nend.\r\n");
  ScanUnit(FProject / "Lib.Core.pas");
  ScanUnit(FProject / "Lib.Grid.pas");
  EXPECT_EQ(ListLines(w), (std::vector<std::string>{"Lib.Core.rtf", "Lib.Grid.rtf"}));
  const std::string core = ReadFile(FProject / "Lib.Core.rtf");
  // The topic id drops the type parameter (Lib.Core.TTree.Add) while the shown title keeps
  // TTree<T>.Add.
  EXPECT_NE(core.find("{\\super #} Lib.Core.TTree.Add}}"), std::string::npos);
  EXPECT_NE(core.find("TTree<T>.Add"), std::string::npos);
  // In WinHelp RTF, double-underlined text followed by hidden \v text is a jump; here the visible
  // name keeps <T> and the hidden target is the id without it.
  EXPECT_NE(ReadFile(FProject / "Lib.Grid.rtf").find("{\\uldb Lib.Core.TTree<T>.Add}{\\v Lib.Core.TTree.Add}"),
            std::string::npos);
}

TEST_F(MainWindowTest, ProduceTemplateFlipsOnEveryChoice) {
  TfrmMain& w = Window();
  // Each trigger flips the check, and ProduceTemplateChecked() follows the action.
  w.actProduceTemplate->trigger();
  EXPECT_TRUE(w.actProduceTemplate->isChecked());
  EXPECT_TRUE(w.ProduceTemplateChecked());
  w.actProduceTemplate->trigger();
  EXPECT_FALSE(w.actProduceTemplate->isChecked());
  EXPECT_FALSE(w.ProduceTemplateChecked());
}

TEST_F(MainWindowTest, MessageBoxesCarryTheirCaptionsAndIcons) {
  TfrmMain& w = Window();
  // ShowInformation uses the application caption with no icon and an Ok button; ShowError uses the
  // same caption with a Critical icon.
  w.ShowInformation("Unbalanced ) in TFoo");
  w.ShowError("<b>not markup</b>");
  ASSERT_EQ(TDialogSeam::Boxes().size(), 2u);
  EXPECT_EQ(TDialogSeam::Boxes()[0].Caption, "Quillmark");
  EXPECT_EQ(TDialogSeam::Boxes()[0].Icon, QMessageBox::NoIcon);
  EXPECT_EQ(TDialogSeam::Boxes()[0].Buttons, QMessageBox::Ok);
  EXPECT_EQ(TDialogSeam::Boxes()[0].Text, "Unbalanced ) in TFoo");
  EXPECT_EQ(TDialogSeam::Boxes()[1].Caption, "Quillmark");
  EXPECT_EQ(TDialogSeam::Boxes()[1].Icon, QMessageBox::Critical);
  // The text is recorded exactly as passed, markup included.
  EXPECT_EQ(TDialogSeam::Boxes()[1].Text, "<b>not markup</b>");
}

TEST(ErrorBoxText, AddsAFullStopAfterCharactersAboveIt) {
  // A full stop is added only when the last byte is above '.' (46): '?' (63), '/' (47) and '9'
  // (57) get one, while '!' (33), ')' (41), '-' (45), '.' itself and the empty string stay as they
  // are.
  const std::pair<const char*, const char*> cases[] = {
      {"No such file", "No such file."}, {"Done.", "Done."},  {"Why?", "Why?."},
      {"Stop!", "Stop!"},                {"(x)", "(x)"},      {"a-", "a-"},
      {"a/", "a/."},                     {"9", "9."},         {"", ""},
      {"caf\xE9", "caf\xE9."},  // bytes above 127 count as above "."
  };
  for (const auto& [message, expected] : cases) EXPECT_EQ(ErrorBoxText(message), expected) << message;
}

}  // namespace
}  // namespace qm::test
