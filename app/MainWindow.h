#pragma once
#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/WindowServices.h"

class QDockWidget;
class QLabel;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QMenu;
class QMenuBar;
class QSettings;
class QToolBar;

namespace qm {

class TWindowSession;
struct TSessionScan;
class TScanStatus;
namespace viewer {
class THelpViewer;
}

// A file dialog that checks a typed name before it closes: its folder must
// exist, and with FileMustExist the file too. A name that fails gets a
// warning box and the dialog stays open.
class TFileNameDialog : public QFileDialog {
  Q_OBJECT

 public:
  TFileNameDialog(QWidget* parent, bool fileMustExist);

 protected:
  void accept() override;

 private:
  bool FFileMustExist;
};

// Sets the application's name and title ("Quillmark") and icon; the title is
// the caption of the error box.
void SetUpApplication();

// The main window: menus, tool bar, the project file list and the status
// bar around the window's session, which reaches the window only through
// IWindowServices.
class TfrmMain : public QMainWindow, public IWindowServices {
  Q_OBJECT

 public:
  // StandardFolder: where standard5.txt and its siblings are.
  explicit TfrmMain(const std::string& standardFolder, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Window parts.
  QHash<int, QIcon> Images;
  QLabel* StatusBar = nullptr;  // the one simple panel
  TFileNameDialog* OpenDlg = nullptr;
  QListWidget* FList = nullptr;
  QMenuBar* ActionMainMenuBar1 = nullptr;
  QToolBar* ActionToolBar1 = nullptr;
  QAction* actNewProject = nullptr;
  QAction* actOpenProject = nullptr;
  QAction* actSaveProject = nullptr;
  QAction* actScanUnit = nullptr;
  QAction* actAbout = nullptr;
  QAction* actProduceTemplate = nullptr;
  // Scan from the units alone, not keeping the descriptions written into topic files.
  QAction* actFresh = nullptr;
  QAction* actDelphi5 = nullptr;
  QAction* actDelphi6 = nullptr;
  QAction* actDelphi7 = nullptr;
  QAction* actDelphi12 = nullptr;  // today's syntax, comments and Unicode text
  QAction* actExit = nullptr;
  QAction* actRemoveUnits = nullptr;  // the list's context menu and Delete key
  QAction* actCancelScan = nullptr;   // Esc during a scan
  TScanStatus* ScanStatus = nullptr;  // the status bar during a scan
  QAction* actPreview = nullptr;      // opens the help viewer on the project as listed
  QAction* actScanFolder = nullptr;   // scans a folder's units and its subfolders'
  QAction* actBuildHelp = nullptr;    // the HTML site (and .chm) of the project as listed
  QAction* actOpenInBrowser = nullptr;  // the site last built
  QAction* actExcludes = nullptr;       // the patterns a folder's scan leaves out
  // Messages of the last scan (stray brackets, units that failed): unit, line, text.
  QDockWidget* MessagesDock = nullptr;
  QTreeWidget* Messages = nullptr;
  QMenu* mnuView = nullptr;
  QMenu* mnuRecent = nullptr;  // File > Recent Projects
  QActionGroup* DelphiVersions = nullptr;
  QMenu* mnuFile = nullptr;
  QMenu* mnuOptions = nullptr;
  QMenu* mnuHelp = nullptr;

  // Handlers. Each reports its error in the error box and returns.
  void actNewProjectExecute();
  void actOpenProjectExecute();
  // Opens the project at Path, as Open Project does once it is chosen
  // (asking first about an unsaved list); for a drop and the command line.
  void OpenProjectPath(const std::string& path);
  // The project named on the command line: opened when it exists, else a
  // new project of that name (its folder must exist).
  void OpenProjectArgument(const std::string& path);
  void actSaveProjectExecute();
  void actScanUnitExecute();
  void actScanFolderExecute();
  void actBuildHelpExecute();
  void actOpenInBrowserExecute();
  void actExcludesExecute();
  // Shell patterns of files and folders a folder's scan leaves out, as the
  // command line's --exclude takes them; kept between sessions.
  std::vector<std::string> ScanExcludes();
  void SetScanExcludes(const std::vector<std::string>& patterns);
  // The start page of the site last built; empty before.
  const std::string& LastSite() const { return FLastSite; }
  // Scans units and folders (their subfolders too) as one batch, with one
  // summary at the end; what a drop on the window does.
  void ScanUnitsExecute(const std::vector<std::string>& units);
  void actExitExecute();
  void actRemoveUnitsExecute();
  // Stops a running scan at its next class.
  void actCancelScanExecute();
  void actPreviewExecute();
  // The help viewer; null until Preview was first used.
  viewer::THelpViewer* Viewer() const;
  void SelectDelphiVersion(QAction* sender);
  void About2Click();
  void FListDblClick();
  // Opens the topic file of the message's unit, or the unit where it has none.
  void MessagesDblClick(QTreeWidgetItem* item);
  enum class TMessageKind { Warning, Error };
  // Line: the unit's line the message is about; 0 for none.
  void AddMessage(TMessageKind kind, const std::string& unit, const std::string& text, int line = 0);

  TWindowSession& Session() { return *FSession; }
  bool ScanRunning() const { return FScanRunning; }
  bool BusyCursorShown() const { return FBusy; }
  // Whether the list holds changes (units scanned or removed) since the
  // project was last created, opened or saved.
  bool ListModified() const { return FListModified; }
  // The recent projects, the last one first.
  QStringList RecentProjects();
  // Called at the end of every ProcessMessages; lets tests act during a scan.
  std::function<void()> OnProcessMessages;

  // IWindowServices
  void SetActionEnabled(TAppAction action, bool enabled) override;
  bool ProduceTemplateChecked() override;
  void SetBusyCursor(bool busy) override;
  void ProcessMessages() override;
  void ListClear() override;
  void ListAppend(const std::string& line) override;
  std::string ListText() override;
  std::optional<std::string> ListSelected() override;
  void SetStatusText(const std::string& text) override;
  std::optional<std::string> ProjectFileDialog() override;
  std::optional<std::string> UnitFileDialog() override;
  std::vector<std::string> UnitFilesDialog() override;
  void ShowInformation(const std::string& text) override;
  void ShowInformationOnLine(const std::string& text, int line) override;
  void ShowFinished(const std::string& text) override;
  void ShellOpen(const std::string& path) override;
  void ShowError(const std::string& text) override;
  void ShowWarning(const std::string& unit, const std::string& text) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void ApplyLook();
  QAction* NewAction(const char* caption, const char* category, int imageIndex);
  QAction* MenuItemFor(QAction* action, const char* caption);
  QAction* ActionOf(TAppAction action) const;
  void FormCreate();
  void FormDestroy();
  // Runs a handler of the generator; an error ends it and goes to the error box.
  void Guarded(const std::function<void()>& handler);
  // True when the list may be dropped: nothing unsaved, or the person chose
  // Discard, or chose Save and the save went through.
  bool MayDropList();
  void SetListModified(bool modified);
  // The project's file name in the title while a project is open.
  void UpdateTitle();
  void UpdateRemoveEnabled();
  void CreateMessages();
  // What is kept between sessions (QSettings): the options, the window's
  // place and panes, the dialogs' folders, the recent projects.
  QSettings& Settings();
  void LoadSettings();
  void SaveWindowSettings();
  void RememberProject(const std::string& path);
  void UpdateRecentMenu();
  // What every scan, of one unit or a batch, does around the session's work;
  // BeginScan gives what the session is to report to.
  TSessionScan BeginScan();
  void EndScan();
  // The Delphi version's item checked as the session has it.
  void ShowDelphiVersion();

  std::unique_ptr<TWindowSession> FSession;
  QPointer<viewer::THelpViewer> FViewer;
  bool FScanRunning = false;
  bool FCloseRequested = false;
  bool FBusy = false;
  bool FFirstShow = true;
  bool FListModified = false;
  bool FCancelRequested = false;
  // Where the last scanned unit came from; the next unit dialog starts there.
  QString FLastUnitFolder;
  // The unit being scanned, for the messages it gives.
  std::string FCurrentUnit;
  QSettings* FSettings = nullptr;
  std::string FLastSite;
};

}  // namespace qm
