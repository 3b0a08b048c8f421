#include "MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTreeWidget>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <exception>
#include <utility>

#include "AboutBox.h"
#include "BuildHelpDialog.h"
#include "DialogSeam.h"
#include "ElidedLabel.h"
#include "ExcludesDialog.h"
#include "Icons.h"
#include "SavePrompt.h"
#include "ScanStatus.h"
#include "viewer/HelpViewer.h"
#include "compiler/HelpBuild.h"
#include "driver/UnitList.h"
#include "text/Errors.h"
#include "text/Paths.h"
#include "text/StringList.h"
#include "window/Session.h"

namespace qm {

namespace {

constexpr const char* kAppTitle = "Quillmark";
// Projects offered under File > Recent Projects.
constexpr int kRecentProjects = 8;
constexpr int kListLineHeight = 13;
// The outer size of the first start: room for a library's list and the
// messages pane, and still on a 1024 x 768 screen from where it opens.
constexpr QSize kFirstSize(640, 480);

QString ApplicationTitle() {
  QString title = QGuiApplication::applicationDisplayName();
  return title.isEmpty() ? QString::fromLatin1(kAppTitle) : title;
}

// Lines of the file list are 13 pixels high, or as high as the font needs
// where the system font is larger than the one the window was laid out for.
class TLineHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(kListLineHeight, option.fontMetrics.height()));
    return size;
  }
};

// The file list keeps each line's bytes beside its text on screen, so a name
// that is not valid in the system's encoding is saved back unchanged.
constexpr int kRawLineRole = Qt::UserRole;

std::string RawLine(const QListWidgetItem& item) {
  QByteArray raw = item.data(kRawLineRole).toByteArray();
  return std::string(raw.constData(), static_cast<size_t>(raw.size()));
}

void UseFontIfPresent(QWidget& widget, const char* family, int pointSize) {
  if (QFontDatabase::hasFamily(QString::fromLatin1(family)))
    widget.setFont(QFont(QString::fromLatin1(family), pointSize));
}

}  // namespace

void SetUpApplication() {
  QApplication::setApplicationName(QString::fromLatin1(kAppTitle));
  QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kAppTitle));
  QGuiApplication::setDesktopFileName(QStringLiteral("quillmark"));
  QApplication::setWindowIcon(ProgramIcon());
}

TFileNameDialog::TFileNameDialog(QWidget* parent, bool fileMustExist)
    : QFileDialog(parent), FFileMustExist(fileMustExist) {
  // Qt's own dialog everywhere: the same rules and the same seams on every desktop.
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  setWindowTitle(QStringLiteral("Open"));
  setSizeGripEnabled(true);
}

void TFileNameDialog::accept() {
  for (const QString& file : selectedFiles()) {
    const QFileInfo info(file);
    QString problem;
    if (info.isDir()) {
      // Qt's dialog goes into a folder that is typed; nothing to check.
    } else if (!QFileInfo(info.absolutePath()).isDir()) {
      problem = tr("%1\nThe folder does not exist.\nCheck the name and try again.");
    } else if (FFileMustExist && !info.exists()) {
      problem = tr("%1\nFile not found.\nCheck the name and try again.");
    }
    if (!problem.isEmpty()) {
      QMessageBox box(QMessageBox::Warning, windowTitle(), problem.arg(file),
                      QMessageBox::Ok, this);
      box.setTextFormat(Qt::PlainText);
      TDialogSeam::Exec(box);
      return;
    }
  }
  QFileDialog::accept();
}

TfrmMain::TfrmMain(const std::string& standardFolder, QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromLatin1(kAppTitle));
  setWindowIcon(ProgramIcon());
  UseFontIfPresent(*this, "MS Sans Serif", 8);

  for (int index : {0, 3, 7, 148}) Images.insert(index, ImageListIcon(index));
  CreateActions();
  CreateMenus();
  CreateToolBar();

  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("FList"));
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setUniformItemSizes(true);
  FList->setItemDelegate(new TLineHeightDelegate(FList));
  setCentralWidget(FList);
  // A double click anywhere in the list opens the selected entry, as the
  // list box's own double click does; the handler checks the selection.
  FList->viewport()->installEventFilter(this);
  // Delete and the context menu work on the list only, not wherever focus is.
  actRemoveUnits->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  FList->addAction(actRemoveUnits);
  FList->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(FList, &QListWidget::itemSelectionChanged, this, [this] { UpdateRemoveEnabled(); });

  StatusBar = new TElidedLabel(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setTextFormat(Qt::PlainText);
  statusBar()->addWidget(StatusBar, 1);
  // Takes the project name's place while a scan runs.
  ScanStatus = new TScanStatus(this);
  statusBar()->addWidget(ScanStatus, 1);
  connect(ScanStatus, &TScanStatus::cancelRequested, this, [this] { actCancelScanExecute(); });

  CreateMessages();
  // Units and folders dropped on the window are scanned; a project file is opened.
  setAcceptDrops(true);

  OpenDlg = new TFileNameDialog(this, false);
  OpenDlg->setObjectName(QStringLiteral("OpenDlg"));
  OpenDlg->setNameFilter(QStringLiteral("Help project (*.hpj)"));
  OpenDlg->setDefaultSuffix(QStringLiteral("hpj"));

  ApplyLook();
  // Narrower, the menu bar would hide menus behind a button; the status bar's
  // texts shorten themselves in the middle.
  setMinimumWidth(std::max(ActionMainMenuBar1->sizeHint().width(), ActionToolBar1->sizeHint().width()));
  move(351, 243);
  resize(kFirstSize);

  FSession = std::make_unique<TWindowSession>(*this, standardFolder);
  FormCreate();
  LoadSettings();
}

TfrmMain::~TfrmMain() {
  SaveWindowSettings();
  FormDestroy();
}

QSettings& TfrmMain::Settings() {
  // ~/.config/quillmark/quillmark.conf
  if (FSettings == nullptr)
    FSettings = new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quillmark"),
                              QStringLiteral("quillmark"), this);
  return *FSettings;
}

void TfrmMain::LoadSettings() {
  QSettings& settings = Settings();
  // The Delphi version of the last session: an author of today's units
  // should not get classic files by forgetting to choose it again.
  const int version = settings.value(QStringLiteral("options/delphi"), 5).toInt();
  for (QAction* action : DelphiVersions->actions())
    if (action->data().toInt() == version && version != FSession->DelphiVersion()) {
      action->setChecked(true);
      SelectDelphiVersion(action);
    }
  actProduceTemplate->setChecked(settings.value(QStringLiteral("options/template"), false).toBool());
  if (restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray())) FFirstShow = false;
  restoreState(settings.value(QStringLiteral("window/state")).toByteArray());
  FLastUnitFolder = settings.value(QStringLiteral("folders/units")).toString();
  UpdateRecentMenu();
  // Kept as they change, so a crash loses none of them.
  connect(actProduceTemplate, &QAction::toggled, this,
          [this](bool checked) { Settings().setValue(QStringLiteral("options/template"), checked); });
}

void TfrmMain::SaveWindowSettings() {
  Settings().setValue(QStringLiteral("window/geometry"), saveGeometry());
  Settings().setValue(QStringLiteral("window/state"), saveState());
  Settings().sync();
}

void TfrmMain::RememberProject(const std::string& path) {
  QStringList recent = Settings().value(QStringLiteral("recent/projects")).toStringList();
  const QString project = ToQt(path);
  recent.removeAll(project);
  recent.prepend(project);
  while (recent.size() > kRecentProjects) recent.removeLast();
  Settings().setValue(QStringLiteral("recent/projects"), recent);
  Settings().setValue(QStringLiteral("folders/project"), QFileInfo(project).absolutePath());
  UpdateRecentMenu();
}

QStringList TfrmMain::RecentProjects() { return Settings().value(QStringLiteral("recent/projects")).toStringList(); }

void TfrmMain::UpdateRecentMenu() {
  mnuRecent->clear();
  const QStringList recent = RecentProjects();
  int number = 0;
  for (const QString& project : recent) {
    // "&1 Lib.hpj": the digit chooses it from the keyboard.
    QAction* item = mnuRecent->addAction(QStringLiteral("&%1 %2").arg(++number).arg(QFileInfo(project).fileName()));
    item->setToolTip(project);
    item->setData(project);
    connect(item, &QAction::triggered, this, [this, project] { OpenProjectPath(FromQt(project)); });
  }
  mnuRecent->setEnabled(!recent.isEmpty());
}

QAction* TfrmMain::NewAction(const char* caption, const char* category, int imageIndex) {
  auto* action = new QAction(QString::fromLatin1(caption), this);
  action->setProperty("Category", QString::fromLatin1(category));
  action->setProperty("ImageIndex", imageIndex);
  if (imageIndex >= 0) action->setIcon(Images.value(imageIndex));
  return action;
}

void TfrmMain::CreateActions() {
  actNewProject = NewAction("&New Project", "File", 0);
  actOpenProject = NewAction("&Open Project", "File", 3);
  actSaveProject = NewAction("&Save Project", "File", 7);
  actScanUnit = NewAction("Scan &Unit", "File", 148);
  actExit = NewAction("&Exit", "File", -1);
  actProduceTemplate = NewAction("&Produce Template", "Options", -1);
  actFresh = NewAction("Scan from Units &Alone", "Options", -1);
  actDelphi5 = NewAction("Delphi5", "Options", -1);
  actDelphi6 = NewAction("Delphi6", "Options", -1);
  actDelphi7 = NewAction("Delphi7", "Options", -1);
  actDelphi12 = NewAction("Delphi12", "Options", -1);
  actAbout = NewAction("&About...", "Help", -1);
  actRemoveUnits = NewAction("&Remove from List", "File", -1);
  actCancelScan = NewAction("Cancel Scan", "File", -1);
  actCancelScan->setShortcut(QKeySequence(Qt::Key_Escape));
  actCancelScan->setEnabled(false);
  addAction(actCancelScan);  // a shortcut of the window, in no menu
  actScanFolder = NewAction("Scan &Folder...", "File", -1);
  actScanFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
  actScanFolder->setEnabled(false);
  actBuildHelp = NewAction("&Build Help...", "File", -1);
  actBuildHelp->setShortcut(QKeySequence(Qt::Key_F9));
  actBuildHelp->setEnabled(false);
  actOpenInBrowser = NewAction("Open in Bro&wser", "File", -1);
  actOpenInBrowser->setEnabled(false);
  actPreview = NewAction("Pre&view Help", "File", -1);
  actExcludes = NewAction("Folder E&xcludes...", "Options", -1);
  actPreview->setIcon(viewer::PreviewIcon());

  actNewProject->setShortcut(QKeySequence::New);
  actOpenProject->setShortcut(QKeySequence::Open);
  actSaveProject->setShortcut(QKeySequence::Save);
  actScanUnit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
  actExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  actRemoveUnits->setShortcut(QKeySequence::Delete);
  actPreview->setShortcut(QKeySequence(Qt::Key_F5));

  actSaveProject->setEnabled(false);
  actScanUnit->setEnabled(false);
  actRemoveUnits->setEnabled(false);
  actPreview->setEnabled(false);
  // Preview is there whenever a unit can be scanned: a project is open and no scan runs.
  // So is Scan Folder.
  connect(actScanUnit, &QAction::changed, this, [this] {
    actPreview->setEnabled(actScanUnit->isEnabled());
    actScanFolder->setEnabled(actScanUnit->isEnabled());
    actBuildHelp->setEnabled(actScanUnit->isEnabled());
  });

  // A checkable action flips its own checked state when triggered: that is
  // the whole of what choosing Produce Template does.
  actProduceTemplate->setCheckable(true);
  actFresh->setCheckable(true);

  DelphiVersions = new QActionGroup(this);
  DelphiVersions->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  for (auto [version, tag] : {std::pair{actDelphi5, 5}, {actDelphi6, 6}, {actDelphi7, 7}, {actDelphi12, 12}}) {
    version->setCheckable(true);
    version->setData(tag);
    DelphiVersions->addAction(version);
    connect(version, &QAction::triggered, this, [this, version] { SelectDelphiVersion(version); });
  }
  actDelphi5->setChecked(true);

  connect(actNewProject, &QAction::triggered, this, [this] { actNewProjectExecute(); });
  connect(actOpenProject, &QAction::triggered, this, [this] { actOpenProjectExecute(); });
  connect(actSaveProject, &QAction::triggered, this, [this] { actSaveProjectExecute(); });
  connect(actScanUnit, &QAction::triggered, this, [this] { actScanUnitExecute(); });
  connect(actExit, &QAction::triggered, this, [this] { actExitExecute(); });
  connect(actAbout, &QAction::triggered, this, [this] { About2Click(); });
  connect(actRemoveUnits, &QAction::triggered, this, [this] { actRemoveUnitsExecute(); });
  connect(actCancelScan, &QAction::triggered, this, [this] { actCancelScanExecute(); });
  connect(actPreview, &QAction::triggered, this, [this] { actPreviewExecute(); });
  connect(actScanFolder, &QAction::triggered, this, [this] { actScanFolderExecute(); });
  connect(actBuildHelp, &QAction::triggered, this, [this] { actBuildHelpExecute(); });
  connect(actOpenInBrowser, &QAction::triggered, this, [this] { actOpenInBrowserExecute(); });
  connect(actExcludes, &QAction::triggered, this, [this] { actExcludesExecute(); });
}

// A menu item with a caption of its own for an action: it shows and follows
// the action's checked and enabled state, and choosing it runs the action.
QAction* TfrmMain::MenuItemFor(QAction* action, const char* caption) {
  auto* item = new QAction(QString::fromLatin1(caption), this);
  item->setCheckable(action->isCheckable());
  item->setChecked(action->isChecked());
  item->setEnabled(action->isEnabled());
  connect(action, &QAction::changed, item, [item, action] {
    item->setEnabled(action->isEnabled());
    item->setChecked(action->isChecked());
  });
  connect(action, &QAction::toggled, item, &QAction::setChecked);
  connect(item, &QAction::triggered, action, [item, action] {
    action->trigger();
    // Choosing the checked item must not uncheck it: the action decides.
    item->setChecked(action->isChecked());
  });
  return item;
}

void TfrmMain::CreateMenus() {
  ActionMainMenuBar1 = menuBar();
  ActionMainMenuBar1->setObjectName(QStringLiteral("ActionMainMenuBar1"));
  UseFontIfPresent(*ActionMainMenuBar1, "Tahoma", 8);

  // Alt+F, as in every program's File menu.
  mnuFile = ActionMainMenuBar1->addMenu(QStringLiteral("&File"));
  mnuFile->addAction(actNewProject);
  mnuFile->addAction(actOpenProject);
  mnuFile->addAction(actSaveProject);
  mnuFile->addAction(actScanUnit);
  mnuFile->addAction(actScanFolder);
  mnuFile->addAction(actPreview);
  mnuFile->addAction(actBuildHelp);
  mnuFile->addAction(actOpenInBrowser);
  mnuFile->addSeparator();
  mnuRecent = mnuFile->addMenu(QStringLiteral("&Recent Projects"));
  mnuFile->addSeparator();
  mnuFile->addAction(actExit);

  mnuOptions = ActionMainMenuBar1->addMenu(QStringLiteral("&Options"));
  mnuOptions->addAction(actProduceTemplate);
  mnuOptions->addSeparator();
  mnuOptions->addAction(MenuItemFor(actDelphi5, "&Delphi5"));
  mnuOptions->addAction(MenuItemFor(actDelphi6, "D&elphi6"));
  mnuOptions->addAction(MenuItemFor(actDelphi7, "De&lphi7"));
  mnuOptions->addAction(MenuItemFor(actDelphi12, "Delp&hi12"));
  mnuOptions->addSeparator();
  mnuOptions->addAction(actFresh);
  mnuOptions->addAction(actExcludes);

  mnuView = ActionMainMenuBar1->addMenu(QStringLiteral("&View"));

  mnuHelp = ActionMainMenuBar1->addMenu(QStringLiteral("&Help"));
  mnuHelp->addAction(actAbout);

  for (QMenu* menu : {mnuFile, mnuOptions, mnuView, mnuHelp}) UseFontIfPresent(*menu, "Tahoma", 8);
}

void TfrmMain::CreateToolBar() {
  ActionToolBar1 = new QToolBar(this);
  ActionToolBar1->setObjectName(QStringLiteral("ActionToolBar1"));
  ActionToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ActionToolBar1->setIconSize(QSize(16, 16));
  ActionToolBar1->setMovable(false);
  ActionToolBar1->setFloatable(false);
  ActionToolBar1->addAction(actNewProject);
  ActionToolBar1->addAction(actOpenProject);
  ActionToolBar1->addAction(actSaveProject);
  ActionToolBar1->addSeparator();
  ActionToolBar1->addAction(actScanUnit);
  ActionToolBar1->addAction(actPreview);
  addToolBar(Qt::TopToolBarArea, ActionToolBar1);
}

void TfrmMain::CreateMessages() {
  Messages = new QTreeWidget(this);
  Messages->setObjectName(QStringLiteral("Messages"));
  Messages->setColumnCount(3);
  Messages->setHeaderLabels({QStringLiteral("Unit"), QStringLiteral("Line"), QStringLiteral("Message")});
  Messages->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  Messages->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  Messages->headerItem()->setTextAlignment(1, Qt::AlignRight);
  Messages->setRootIsDecorated(false);
  Messages->setUniformRowHeights(true);
  Messages->setAllColumnsShowFocus(true);
  Messages->header()->setStretchLastSection(true);
  connect(Messages, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { MessagesDblClick(item); });
  MessagesDock = new QDockWidget(QStringLiteral("Messages"), this);
  MessagesDock->setObjectName(QStringLiteral("MessagesDock"));
  MessagesDock->setWidget(Messages);
  MessagesDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  addDockWidget(Qt::BottomDockWidgetArea, MessagesDock);
  // Out of the way until a scan has something to say.
  MessagesDock->hide();
  QAction* toggle = MessagesDock->toggleViewAction();
  toggle->setText(QStringLiteral("&Messages"));
  mnuView->addAction(toggle);
}

void TfrmMain::AddMessage(TMessageKind kind, const std::string& unit, const std::string& text, int lineNumber) {
  // A message of several lines reads as one.
  std::string line;
  for (const std::string& part : SplitLines(text))
    if (!part.empty()) line += (line.empty() ? "" : "; ") + part;
  auto* item = new QTreeWidgetItem(
      Messages, {ToQt(ExtractFileName(unit)), lineNumber > 0 ? QString::number(lineNumber) : QString(), ToQt(line)});
  item->setTextAlignment(1, Qt::AlignRight);
  item->setIcon(0, style()->standardIcon(kind == TMessageKind::Error ? QStyle::SP_MessageBoxCritical
                                                                      : QStyle::SP_MessageBoxWarning));
  item->setData(0, Qt::UserRole, QByteArray(unit.data(), static_cast<qsizetype>(unit.size())));
  item->setToolTip(0, ToQt(unit));
  item->setToolTip(2, ToQt(line));
  MessagesDock->show();
}

void TfrmMain::MessagesDblClick(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  const QByteArray raw = item->data(0, Qt::UserRole).toByteArray();
  const std::string unit(raw.constData(), static_cast<size_t>(raw.size()));
  if (unit.empty()) return;
  const std::string topicFile =
      IncludeTrailingPathDelimiter(ExtractFilePath(FSession->ProjectFile())) + TopicFileOf(unit);
  Guarded([&] { ShellOpen(QFileInfo(ToQt(topicFile)).isFile() ? topicFile : unit); });
}

void TfrmMain::ApplyLook() {
  // The bars' empty space and highlight in cream (247, 246, 238); a selected
  // item or pressed button in the button face colour; the tool bar sunken.
  ActionMainMenuBar1->setStyleSheet(QStringLiteral(
      "QMenuBar { background-color: rgb(247, 246, 238); }"
      "QMenuBar::item { background: transparent; padding: 2px 6px; }"
      "QMenuBar::item:selected, QMenuBar::item:pressed {"
      " background-color: palette(button); color: palette(button-text); }"));
  ActionToolBar1->setStyleSheet(QStringLiteral(
      "QToolBar { background-color: rgb(247, 246, 238); spacing: 1px; padding: 1px;"
      " border: 1px solid; border-color: palette(dark) palette(light) palette(light) palette(dark); }"
      "QToolButton { border: 1px solid transparent; padding: 2px; }"
      "QToolButton:hover, QToolButton:pressed {"
      " background-color: palette(button); border-color: palette(mid); }"));
}

void TfrmMain::FormCreate() {
  Guarded([this] { FSession->Start(); });
}

void TfrmMain::FormDestroy() {
  // The session holds the standard member list.
  FSession.reset();
}

void TfrmMain::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowError(ErrorBoxText(error.what()));
  } catch (...) {
    ShowError(ErrorBoxText("Unexpected error"));
  }
}

bool TfrmMain::MayDropList() {
  if (!FListModified) return true;
  switch (AskToSaveList(this, ExtractFileName(FSession->ProjectFile()))) {
    case TSaveChoice::Discard:
      return true;
    case TSaveChoice::Save:
      actSaveProjectExecute();
      return !FListModified;  // a failed save keeps the list and says why
    case TSaveChoice::Cancel:
      break;
  }
  return false;
}

void TfrmMain::actNewProjectExecute() {
  if (!MayDropList()) return;
  Guarded([this] { FSession->ChooseNewProject(); });
  if (actSaveProject->isEnabled())
    Settings().setValue(QStringLiteral("folders/project"), QFileInfo(ToQt(FSession->ProjectFile())).absolutePath());
  UpdateTitle();
}

void TfrmMain::actOpenProjectExecute() {
  if (!MayDropList()) return;
  const std::string before = FSession->ProjectFile();
  Guarded([this] { FSession->ChooseProjectToOpen(); });
  if (actSaveProject->isEnabled() && FSession->ProjectFile() != before) RememberProject(FSession->ProjectFile());
  ShowDelphiVersion();
  UpdateTitle();
}

void TfrmMain::OpenProjectPath(const std::string& path) {
  if (FScanRunning || !MayDropList()) return;
  bool opened = false;
  Guarded([&] {
    FSession->OpenProject(path);
    opened = true;
  });
  if (opened) RememberProject(path);
  ShowDelphiVersion();
  UpdateTitle();
}

void TfrmMain::OpenProjectArgument(const std::string& path) {
  if (QFileInfo::exists(ToQt(path))) {
    OpenProjectPath(path);
    return;
  }
  Guarded([&] {
    // The dialog would have refused it so.
    if (!QFileInfo(QFileInfo(ToQt(path)).absolutePath()).isDir())
      throw EAppError("Cannot create the project \"" + path + "\": its folder does not exist");
    FSession->NewProject(path);
  });
  UpdateTitle();
}

void TfrmMain::actSaveProjectExecute() {
  const std::string project = FSession->ProjectFile();
  Guarded([this] { FSession->SaveProject(); });
  // Saved: the list was cleared and the project is one to come back to.
  if (!actSaveProject->isEnabled()) RememberProject(project);
  UpdateTitle();
}

void TfrmMain::actRemoveUnitsExecute() {
  if (FScanRunning) return;
  const QList<QListWidgetItem*> selected = FList->selectedItems();
  if (selected.isEmpty()) return;
  for (QListWidgetItem* item : selected) delete item;
  SetListModified(true);
}

viewer::THelpViewer* TfrmMain::Viewer() const { return FViewer.data(); }

void TfrmMain::actPreviewExecute() {
  if (FScanRunning) return;
  Guarded([this] {
    // The project as the list is now, saved or not.
    if (!FViewer) FViewer = new viewer::THelpViewer(this);
    FViewer->OpenProject(FSession->ComposeProjectFile(), FSession->ProjectFile());
    FViewer->show();
    FViewer->raise();
    FViewer->activateWindow();
  });
}

void TfrmMain::SetListModified(bool modified) {
  FListModified = modified;
  setWindowModified(modified);
}

void TfrmMain::UpdateTitle() {
  // A project is open while it can be saved (the scan switches Save off for a while).
  const bool open = actSaveProject->isEnabled() || FScanRunning;
  const std::string& project = FSession ? FSession->ProjectFile() : std::string();
  if (open && !project.empty())
    setWindowTitle(ToQt(ExtractFileName(project)) + QStringLiteral("[*] - ") + ApplicationTitle());
  else
    setWindowTitle(ApplicationTitle());
  setWindowModified(FListModified);
}

void TfrmMain::UpdateRemoveEnabled() {
  actRemoveUnits->setEnabled(!FScanRunning && !FList->selectedItems().isEmpty());
}

TSessionScan TfrmMain::BeginScan() {
  FScanRunning = true;
  FCancelRequested = false;
  FCurrentUnit.clear();
  // The messages of this scan only, as a compiler lists those of its last run.
  Messages->clear();
  UpdateRemoveEnabled();
  actCancelScan->setEnabled(true);
  TSessionScan scan;
  scan.Fresh = actFresh->isChecked();
  scan.Excludes = ScanExcludes();
  scan.Progress = [this](const TScanProgress& progress) {
    if (progress.Classes == 0) {
      FCurrentUnit = progress.Unit;
      StatusBar->hide();
      ScanStatus->Start(progress.Unit);
    } else {
      ScanStatus->Progress(progress.Unit, progress.ClassesDone, progress.Classes);
    }
  };
  scan.BatchUnit = [this](int index, int units, const std::string& unit) {
    FCurrentUnit = unit;
    StatusBar->hide();
    ScanStatus->Batch(index, units);
    ScanStatus->Start(unit);
  };
  scan.Cancelled = [this] { return FCancelRequested; };
  return scan;
}

void TfrmMain::EndScan() {
  actCancelScan->setEnabled(false);
  ScanStatus->Finish();
  StatusBar->show();
  const TScanOutcome& outcome = FSession->LastScan();
  // A unit's line says what was kept of its earlier topic file; the project
  // still lists the file name alone. Notes of earlier scans go.
  for (int row = 0; row < FList->count(); ++row) {
    QListWidgetItem* item = FList->item(row);
    const std::string line = RawLine(*item);
    std::string text = line;
    for (const auto& [topicFile, kept] : outcome.KeptNotes)
      if (topicFile == line) text += "  (" + kept + ")";
    item->setText(ToQt(text));
  }
  FScanRunning = false;
  UpdateRemoveEnabled();
  UpdateTitle();
  // The scan restores the cursor itself, also when it fails; this only
  // guards against a cursor left on by a failure outside its guard.
  if (FBusy) SetBusyCursor(false);
  if (const std::optional<TBatchSummary>& batch = outcome.Batch) {
    for (const TBatchFailure& failure : batch->Failures) AddMessage(TMessageKind::Error, failure.Unit, failure.Message);
    // One summary for the whole batch, not a box per unit.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Scan Summary"), ToQt(batch->Text()), QMessageBox::Ok,
                    this);
    box.setTextFormat(Qt::PlainText);
    TDialogSeam::Exec(box);
  }
  if (FCloseRequested) {
    // The close box was used while the scan ran: now nothing uses the window.
    FCloseRequested = false;
    close();
  }
}

void TfrmMain::actScanUnitExecute() {
  if (FScanRunning) return;
  const int linesBefore = FList->count();
  const bool modifiedBefore = FListModified;
  const TSessionScan scan = BeginScan();
  Guarded([&] { FSession->ScanChosenUnits(scan); });
  if (FSession->LastScan().Cancelled && !FSession->LastScan().Batch) {
    // A cancelled unit has no topic file and no line of its own.
    while (FList->count() > linesBefore) delete FList->takeItem(FList->count() - 1);
    SetListModified(modifiedBefore);
  }
  EndScan();
}

void TfrmMain::ScanUnitsExecute(const std::vector<std::string>& units) {
  if (FScanRunning || !actScanUnit->isEnabled() || units.empty()) return;
  const TSessionScan scan = BeginScan();
  Guarded([&] { FSession->ScanUnits(units, scan); });
  EndScan();
}

void TfrmMain::actScanFolderExecute() {
  if (FScanRunning) return;
  QFileDialog dialog(this, QStringLiteral("Scan Folder"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (!FLastUnitFolder.isEmpty()) dialog.setDirectory(FLastUnitFolder);
  if (TDialogSeam::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  FLastUnitFolder = dialog.selectedFiles().first();
  Settings().setValue(QStringLiteral("folders/units"), FLastUnitFolder);
  ScanUnitsExecute({FromQt(FLastUnitFolder)});
}

void TfrmMain::actBuildHelpExecute() {
  if (FScanRunning || !actBuildHelp->isEnabled()) return;
  TBuildHelpDialog dialog(this);
  const QString projectFolder = QFileInfo(ToQt(FSession->ProjectFile())).absolutePath();
  dialog.Folder->setText(Settings().value(QStringLiteral("build/folder"), projectFolder + QStringLiteral("/site")).toString());
  dialog.Chm->setChecked(Settings().value(QStringLiteral("build/chm"), false).toBool());
  dialog.ReferenceUrl->setText(Settings().value(QStringLiteral("build/refUrl")).toString());
  if (TDialogSeam::Exec(dialog) != QDialog::Accepted) return;
  Settings().setValue(QStringLiteral("build/folder"), dialog.Folder->text());
  Settings().setValue(QStringLiteral("build/chm"), dialog.Chm->isChecked());
  Settings().setValue(QStringLiteral("build/refUrl"), dialog.ReferenceUrl->text());

  compiler::THelpBuildOptions options;
  // A relative folder is taken from the project's.
  options.Folder = FromQt(QDir::cleanPath(QDir(projectFolder).absoluteFilePath(dialog.Folder->text().trimmed())));
  options.Chm = dialog.Chm->isChecked();
  if (!dialog.ReferenceUrl->text().isEmpty()) options.ReferenceUrl = FromQt(dialog.ReferenceUrl->text());
  // The project as the list is now, saved or not, as Preview shows it.
  options.ProjectText = FSession->ComposeProjectFile();
  options.Progress = [this](std::size_t pages, std::size_t topics) {
    ScanStatus->Building(static_cast<int>(pages), static_cast<int>(topics));
    ProcessMessages();
  };
  options.Cancelled = [this] { return FCancelRequested; };

  // As a scan: the project's commands wait, Esc stops it, closing waits for it.
  FScanRunning = true;
  FCancelRequested = false;
  Messages->clear();
  for (TAppAction action : {TAppAction::ScanUnit, TAppAction::SaveProject, TAppAction::NewProject,
                            TAppAction::OpenProject})
    SetActionEnabled(action, false);
  actCancelScan->setEnabled(true);
  SetBusyCursor(true);
  StatusBar->hide();
  ScanStatus->Building(0, 0);
  std::optional<compiler::THelpBuildResult> built;
  bool cancelled = false;
  Guarded([&] {
    try {
      built = compiler::BuildHelpSite(FSession->ProjectFile(), options);
    } catch (const compiler::EBuildCancelled&) {
      cancelled = true;
    }
  });
  for (TAppAction action : {TAppAction::ScanUnit, TAppAction::SaveProject, TAppAction::NewProject,
                            TAppAction::OpenProject})
    SetActionEnabled(action, true);
  actCancelScan->setEnabled(false);
  SetBusyCursor(false);
  ScanStatus->Finish();
  StatusBar->show();
  FScanRunning = false;
  UpdateRemoveEnabled();

  if (built) {
    for (const compiler::TProblem& problem : built->Problems)
      AddMessage(TMessageKind::Warning, problem.File,
                 (problem.Topic.empty() ? "" : "topic " + problem.Topic + ": ") + problem.Message);
    std::string text = "Built " + std::to_string(built->TopicPages) + " topic pages into " +
                       ExtractFilePath(built->StartPage) + ".";
    if (built->ChmBuild) {
      const compiler::TChmBuild& chm = *built->ChmBuild;
      if (chm.Built)
        text += "\nThe HTML Help file: " + built->ChmFile;
      else
        AddMessage(chm.Found ? TMessageKind::Error : TMessageKind::Warning, built->HtmlHelpProject, chm.Message);
    }
    if (!built->Problems.empty()) text += "\n" + std::to_string(built->Problems.size()) + " warnings, listed under Messages.";
    FLastSite = built->StartPage;
    actOpenInBrowser->setEnabled(true);
    // The viewer shows what was just built from.
    if (FViewer && FViewer->isVisible()) actPreviewExecute();
    QMessageBox box(QMessageBox::Information, QStringLiteral("Build Help"), ToQt(text), QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    QPushButton* open = box.addButton(QStringLiteral("&Open in Browser"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Close);
    box.setDefaultButton(open);
    TDialogSeam::Exec(box);
    if (box.clickedButton() == open) actOpenInBrowserExecute();
  } else if (cancelled) {
    SetStatusText(FSession->ProjectFile() + " (build cancelled; the site's folder is as it was)");
  }
  if (FCloseRequested) {
    FCloseRequested = false;
    close();
  }
}

void TfrmMain::actOpenInBrowserExecute() {
  if (!FLastSite.empty()) ShellOpen(FLastSite);
}

void TfrmMain::actExitExecute() { close(); }

void TfrmMain::actCancelScanExecute() {
  if (!FScanRunning || FCancelRequested) return;
  FCancelRequested = true;
  ScanStatus->Cancelling();
}

void TfrmMain::SelectDelphiVersion(QAction* sender) {
  Settings().setValue(QStringLiteral("options/delphi"), sender->data().toInt());
  Guarded([this, sender] { FSession->SelectDelphiVersion(sender->data().toInt()); });
}

void TfrmMain::ShowDelphiVersion() {
  // A project that records its version selects it when opened.
  for (QAction* action : DelphiVersions->actions())
    if (action->data().toInt() == FSession->DelphiVersion()) action->setChecked(true);
}

std::vector<std::string> TfrmMain::ScanExcludes() {
  std::vector<std::string> patterns;
  for (const QString& pattern : Settings().value(QStringLiteral("scan/excludes")).toStringList())
    patterns.push_back(FromQt(pattern));
  return patterns;
}

void TfrmMain::SetScanExcludes(const std::vector<std::string>& patterns) {
  QStringList list;
  for (const std::string& pattern : patterns) list << ToQt(pattern);
  Settings().setValue(QStringLiteral("scan/excludes"), list);
}

void TfrmMain::actExcludesExecute() {
  TExcludesDialog dialog(this);
  dialog.SetPatterns(ScanExcludes());
  if (TDialogSeam::Exec(dialog) == QDialog::Accepted) SetScanExcludes(dialog.Patterns());
}

void TfrmMain::About2Click() {
  Guarded([] {
    // Owned here, not by the window: it is gone when this returns, also when
    // showing it fails.
    auto box = std::make_unique<TAboutBox>();
    TDialogSeam::Exec(*box);
  });
}

void TfrmMain::FListDblClick() {
  Guarded([this] { FSession->OpenSelectedFile(); });
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (FScanRunning) {
    // The scan's stack still uses the window and its generator: close once
    // it has ended and reported.
    FCloseRequested = true;
    event->ignore();
    return;
  }
  if (!MayDropList()) {
    event->ignore();
    return;
  }
  SaveWindowSettings();
  event->accept();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FFirstShow) {
    FFirstShow = false;
    // The first size is the outer one; the frame is known only once shown.
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.width() > 0 || frame.height() > 0) resize(kFirstSize - frame);
  }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (FList != nullptr && watched == FList->viewport() &&
      event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    FListDblClick();
  }
  return QMainWindow::eventFilter(watched, event);
}

QAction* TfrmMain::ActionOf(TAppAction action) const {
  switch (action) {
    case TAppAction::NewProject:
      return actNewProject;
    case TAppAction::OpenProject:
      return actOpenProject;
    case TAppAction::SaveProject:
      return actSaveProject;
    case TAppAction::ScanUnit:
      return actScanUnit;
    case TAppAction::Exit:
      return actExit;
  }
  return nullptr;
}

void TfrmMain::SetActionEnabled(TAppAction action, bool enabled) {
  // Exit stays live during a scan: it asks to close, as the close box does,
  // and the window closes once the scan has ended.
  if (action == TAppAction::Exit) enabled = true;
  if (QAction* target = ActionOf(action)) target->setEnabled(enabled);
}

bool TfrmMain::ProduceTemplateChecked() { return actProduceTemplate->isChecked(); }

void TfrmMain::SetBusyCursor(bool busy) {
  if (busy == FBusy) return;
  FBusy = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TfrmMain::ProcessMessages() {
  QCoreApplication::processEvents();
  if (OnProcessMessages) OnProcessMessages();
}

void TfrmMain::ListClear() {
  // New, Open and Save start the list afresh: nothing in it is unsaved.
  FList->clear();
  SetListModified(false);
}

void TfrmMain::ListAppend(const std::string& line) {
  auto* item = new QListWidgetItem(ToQt(line));
  item->setData(kRawLineRole, QByteArray(line.data(), static_cast<qsizetype>(line.size())));
  FList->addItem(item);
  // Lines read from a project are saved already; a scanned unit is not.
  if (FScanRunning) SetListModified(true);
}

std::string TfrmMain::ListText() {
  std::string text;
  for (int row = 0; row < FList->count(); ++row) text += RawLine(*FList->item(row)) + "\r\n";
  return text;
}

std::optional<std::string> TfrmMain::ListSelected() {
  // Of several selected lines, the one with the focus frame.
  QListWidgetItem* current = FList->currentItem();
  if (current != nullptr && current->isSelected()) return RawLine(*current);
  const QList<QListWidgetItem*> selected = FList->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return RawLine(*selected.first());
}

void TfrmMain::SetStatusText(const std::string& text) {
  StatusBar->setText(ToQt(text));
  StatusBar->setToolTip(StatusBar->text());
}

std::optional<std::string> TfrmMain::ProjectFileDialog() {
  const QString folder = Settings().value(QStringLiteral("folders/project")).toString();
  if (!folder.isEmpty()) OpenDlg->setDirectory(folder);
  if (TDialogSeam::Exec(*OpenDlg) != QDialog::Accepted) return std::nullopt;
  const QStringList files = OpenDlg->selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return FromQt(files.first());
}

std::optional<std::string> TfrmMain::UnitFileDialog() {
  std::vector<std::string> units = UnitFilesDialog();
  if (units.empty()) return std::nullopt;
  return units.front();
}

std::vector<std::string> TfrmMain::UnitFilesDialog() {
  TFileNameDialog dialog(this, true);
  // Several units at once: with Ctrl or Shift in the list, or "A.pas" "B.pas" typed.
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters({QStringLiteral("Delphi unit (*.pas)"), QStringLiteral("Any file (*)")});
  dialog.setDefaultSuffix(QStringLiteral("pas"));
  if (!FLastUnitFolder.isEmpty()) dialog.setDirectory(FLastUnitFolder);
  if (TDialogSeam::Exec(dialog) != QDialog::Accepted) return {};
  std::vector<std::string> units;
  for (const QString& file : dialog.selectedFiles()) units.push_back(FromQt(file));
  if (!units.empty()) {
    FLastUnitFolder = QFileInfo(dialog.selectedFiles().first()).absolutePath();
    Settings().setValue(QStringLiteral("folders/units"), FLastUnitFolder);
  }
  return units;
}

namespace {

// The local files and folders a drag carries; empty when it carries anything else.
std::vector<std::string> DroppedPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    paths.push_back(FromQt(url.toLocalFile()));
  }
  return paths;
}

bool IsProjectFile(const std::string& path) {
  return ToQt(path).endsWith(QStringLiteral(".hpj"), Qt::CaseInsensitive);
}

}  // namespace

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  const std::vector<std::string> paths = DroppedPaths(event->mimeData());
  const bool project = paths.size() == 1 && IsProjectFile(paths.front());
  if (!paths.empty() && !FScanRunning && (project || actScanUnit->isEnabled())) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = DroppedPaths(event->mimeData());
  if (paths.empty() || FScanRunning) return;
  event->acceptProposedAction();
  if (paths.size() == 1 && IsProjectFile(paths.front())) {
    OpenProjectPath(paths.front());
    return;
  }
  ScanUnitsExecute(paths);
}

void TfrmMain::ShowInformation(const std::string& text) { ShowInformationOnLine(text, 0); }

void TfrmMain::ShowInformationOnLine(const std::string& text, int line) {
  // A scan's messages go to the pane, the way a compiler lists its warnings:
  // a box for each would stop the scan until answered.
  if (FScanRunning) {
    AddMessage(TMessageKind::Warning, FCurrentUnit, text, line);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), ToQt(text), QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  TDialogSeam::Exec(box);
}

void TfrmMain::ShowFinished(const std::string& text) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), ToQt(text),
                  QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  TDialogSeam::Exec(box);
}

void TfrmMain::ShellOpen(const std::string& path) { TDialogSeam::OpenWithShell(path); }

void TfrmMain::ShowWarning(const std::string& unit, const std::string& text) {
  AddMessage(TMessageKind::Warning, unit, text);
}

void TfrmMain::ShowError(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ToQt(text), QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  TDialogSeam::Exec(box);
}

}  // namespace qm
