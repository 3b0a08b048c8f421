/*
 * Shows a THelpBook in a main window: a contents tree, a keyword index and a word search on tabs
 * beside a page browser, plus a popup window for topics linked as popups. Open replaces the book,
 * resets all view state, raises FGeneration and starts background loading. Each loaded file comes
 * back through a queued call to FileLoaded, which retitles its tree line, merges its keywords and
 * completes a pending jump; LoadingDone then finishes the index. Every page goes through Show,
 * which renders from the book's full topics, records history and then syncs the tree selection.
 */
#include "viewer/HelpViewer.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStatusBar>
#include <QStringListModel>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <algorithm>

#include "DialogSeam.h"

namespace qm::viewer {

namespace {

// kFileRole holds the file number on every item, kTopicRole holds the topic index or -1, and
// kFilledRole marks a file line whose children Populate has made.
constexpr int kFileRole = Qt::UserRole;
constexpr int kTopicRole = Qt::UserRole + 1;   // -1: the file's problems
constexpr int kFilledRole = Qt::UserRole + 2;  // a file's children are made
constexpr std::size_t kSearchLimit = 500;
constexpr int kPopupWidth = 420;
constexpr int kPopupMaxHeight = 360;

QString Qs(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString FileCaption(const std::string& path) { return QFileInfo(Qs(path)).fileName(); }

// The project's bitmap folders come first, then the folder of the project file itself as the last
// place to look for pictures.
std::vector<std::string> PictureFolders(const compiler::THelpProject& project) {
  std::vector<std::string> folders = project.BitmapFolders;
  folders.push_back(QFileInfo(Qs(project.Path)).absolutePath().toStdString());
  return folders;
}

}  // namespace

TPageBrowser::TPageBrowser(QWidget* parent) : QTextBrowser(parent) {
  // The browser follows no link itself; anchorClicked is left for the owner to handle.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  document()->setDefaultStyleSheet(PageStyleSheet());
}

// Replaces every image from earlier pages; loadResource looks images up by URL.
void TPageBrowser::SetImages(std::vector<std::pair<QUrl, QImage>> images) {
  FImages.clear();
  for (auto& [url, image] : images) FImages.insert(url, std::move(image));
}

QVariant TPageBrowser::loadResource(int type, const QUrl& name) {
  if (type == QTextDocument::ImageResource) {
    auto at = FImages.constFind(name);
    // Only images handed over with the page are found; any other resource comes back empty.
    if (at != FImages.constEnd()) return *at;
    return QVariant();
  }
  // Pages come only from the help: nothing is fetched from disk or network.
  return QVariant();
}

TTopicPopup::TTopicPopup(QWidget* parent) : QFrame(parent, Qt::Popup) {
  // A Qt::Popup closes when the user clicks outside it, and WA_DeleteOnClose then deletes it, so
  // each popup lives for one display.
  setAttribute(Qt::WA_DeleteOnClose);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setStyleSheet(QStringLiteral("TTopicPopup { background: #fffdf3; border: 1px solid #d8cfa4; }"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  Browser = new TPageBrowser(this);
  Browser->setFrameStyle(QFrame::NoFrame);
  Browser->setStyleSheet(QStringLiteral("QTextBrowser { background: #fffdf3; }"));
  layout->addWidget(Browser);
  connect(Browser, &QTextBrowser::anchorClicked, this, &TTopicPopup::LinkClicked);
}

void TTopicPopup::ShowPage(const TPage& page, const QPoint& where) {
  Browser->SetImages(page.Images);
  Browser->setHtml(page.Html);
  // As wide as the text wants up to a limit, as high as it then is: measured
  // on a copy, since the browser lays its text out only once shown.
  QTextDocument probe;
  probe.setDefaultStyleSheet(PageStyleSheet());
  probe.setDefaultFont(Browser->font());
  for (const auto& [url, image] : page.Images) probe.addResource(QTextDocument::ImageResource, url, image);
  probe.setHtml(page.Html);
  // The frame widths of popup and browser on both sides, plus 4 pixels.
  const int chrome = 2 * (frameWidth() + Browser->frameWidth()) + 4;
  probe.setTextWidth(kPopupWidth - chrome);
  // The first layout at the widest allowed text width gives idealWidth: text wanting 250 pixels
  // with chrome 8 yields a popup 260 wide, while long text stops at 420.
  const int width = std::min(kPopupWidth, static_cast<int>(probe.idealWidth()) + chrome + 2);
  // Laying out again at the final width gives the height the text really needs, capped at
  // kPopupMaxHeight.
  probe.setTextWidth(width - chrome);
  const int height = std::min(kPopupMaxHeight, static_cast<int>(probe.size().height()) + chrome);
  resize(width, height);
  QPoint at = where + QPoint(0, 12);
  if (const QScreen* screen = QGuiApplication::screenAt(where)) {
    const QRect room = screen->availableGeometry();
    // The popup is kept inside the screen sideways; the max keeps clamp's bounds in order on a
    // screen narrower than the popup.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width)));
    // Where it would run off the bottom it goes above the point instead, but never above the
    // screen's top.
    if (at.y() + height > room.bottom()) at.setY(std::max(room.top(), where.y() - height - 4));
  }
  move(at);
  show();
  Browser->setFocus();
}

void TTopicPopup::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QFrame::keyPressEvent(event);
}

THelpViewer::THelpViewer(QWidget* parent) : QMainWindow(parent) {
  // The viewer is a top-level window even when given a parent, and it is kept when closed so it
  // can be shown again.
  setWindowFlag(Qt::Window);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(QStringLiteral("Help Preview"));
  BuildWindow();
  resize(960, 680);
}

THelpViewer::~THelpViewer() {
  // Stops the loading thread before the widgets it reports to go.
  FBook.reset();
}

void THelpViewer::BuildWindow() {
  auto* bar = addToolBar(QStringLiteral("Navigation"));
  bar->setObjectName(QStringLiteral("ViewerToolBar"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  actBack = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("&Back"));
  actBack->setShortcut(QKeySequence::Back);
  actForward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("&Forward"));
  actForward->setShortcut(QKeySequence::Forward);
  connect(actBack, &QAction::triggered, this, &THelpViewer::Back);
  connect(actForward, &QAction::triggered, this, &THelpViewer::Forward);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  Tabs = new QTabWidget(splitter);

  Contents = new QTreeWidget(Tabs);
  Contents->setObjectName(QStringLiteral("Contents"));
  Contents->setHeaderHidden(true);
  Contents->setUniformRowHeights(true);
  Tabs->addTab(Contents, QStringLiteral("&Contents"));
  // Top-level file lines are filled lazily on first expansion.
  connect(Contents, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (item->parent() == nullptr) Populate(item);
  });
  connect(Contents, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // FSyncing is set while Show moves the selection, so that move does not show the page a second
    // time.
    if (FSyncing || item == nullptr || !FBook) return;
    const std::size_t file = static_cast<std::size_t>(item->data(0, kFileRole).toULongLong());
    const int topic = item->data(0, kTopicRole).toInt();
    // A topic line shows its topic. A file line still at -1 shows its start topic, or its problems
    // when it has no topics. A child at -1 is a problem line.
    if (topic >= 0) {
      ShowTopic({file, static_cast<std::size_t>(topic)});
    } else if (item->parent() == nullptr) {
      // A file: its unit topic, or its first.
      if (auto start = StartTopic(file)) ShowTopic(*start);
      else ShowFileProblems(file);
    } else {
      ShowFileProblems(file);
    }
  });

  auto* index = new QWidget(Tabs);
  auto* indexLayout = new QVBoxLayout(index);
  IndexFilter = new QLineEdit(index);
  IndexFilter->setObjectName(QStringLiteral("IndexFilter"));
  IndexFilter->setPlaceholderText(QStringLiteral("Type a keyword to find"));
  IndexFilter->setClearButtonEnabled(true);
  IndexList = new QListView(index);
  IndexList->setObjectName(QStringLiteral("IndexList"));
  IndexList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  IndexList->setUniformItemSizes(true);
  FIndexModel = new QStringListModel(this);
  FIndexProxy = new QSortFilterProxyModel(this);
  FIndexProxy->setSourceModel(FIndexModel);
  FIndexProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
  IndexList->setModel(FIndexProxy);
  IndexTopics = new QListWidget(index);
  IndexTopics->setObjectName(QStringLiteral("IndexTopics"));
  IndexTopics->setVisible(false);
  indexLayout->addWidget(IndexFilter);
  indexLayout->addWidget(IndexList, 3);
  indexLayout->addWidget(IndexTopics, 1);
  Tabs->addTab(index, QStringLiteral("&Index"));
  connect(IndexFilter, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Fixed-string filtering keeps keywords that contain the text anywhere, ignoring case; the
    // first row is then made current so Enter takes it.
    FIndexProxy->setFilterFixedString(text);
    if (FIndexProxy->rowCount() > 0) IndexList->setCurrentIndex(FIndexProxy->index(0, 0));
  });
  connect(IndexFilter, &QLineEdit::returnPressed, this, [this] {
    const QModelIndex current = IndexList->currentIndex();
    // With no current row, Enter tries row 0, which ChooseKeyword refuses when the filter left
    // nothing.
    ChooseKeyword(current.isValid() ? current.row() : 0);
  });
  connect(IndexList, &QListView::activated, this, [this](const QModelIndex& at) { ChooseKeyword(at.row()); });
  connect(IndexList, &QListView::clicked, this, [this](const QModelIndex& at) { ChooseKeyword(at.row()); });
  connect(IndexTopics, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && static_cast<std::size_t>(row) < FKeywordTopics.size()) ShowTopic(FKeywordTopics[static_cast<std::size_t>(row)]);
  });

  auto* search = new QWidget(Tabs);
  auto* searchLayout = new QVBoxLayout(search);
  SearchBox = new QLineEdit(search);
  SearchBox->setObjectName(QStringLiteral("SearchBox"));
  SearchBox->setPlaceholderText(QStringLiteral("Words to look for in titles, keywords and text"));
  SearchBox->setClearButtonEnabled(true);
  SearchNote = new QLabel(search);
  SearchNote->setWordWrap(true);
  SearchResults = new QListWidget(search);
  SearchResults->setObjectName(QStringLiteral("SearchResults"));
  searchLayout->addWidget(SearchBox);
  searchLayout->addWidget(SearchNote);
  searchLayout->addWidget(SearchResults, 1);
  Tabs->addTab(search, QStringLiteral("&Search"));
  // Typing restarts a 250 ms single-shot timer, so a search runs once the user pauses; Enter
  // searches at once.
  FSearchTimer = new QTimer(this);
  FSearchTimer->setSingleShot(true);
  FSearchTimer->setInterval(250);
  connect(FSearchTimer, &QTimer::timeout, this, &THelpViewer::RunSearch);
  // textEdited fires only for user edits, so setting the text from code does not start a search.
  connect(SearchBox, &QLineEdit::textEdited, FSearchTimer, qOverload<>(&QTimer::start));
  connect(SearchBox, &QLineEdit::returnPressed, this, &THelpViewer::RunSearch);
  connect(SearchResults, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && static_cast<std::size_t>(row) < FSearchHits.size()) ShowTopic(FSearchHits[static_cast<std::size_t>(row)]);
  });

  Page = new TPageBrowser(splitter);
  Page->setObjectName(QStringLiteral("Page"));
  connect(Page, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { FollowLink(url, QCursor::pos()); });
  connect(Page, qOverload<const QUrl&>(&QTextBrowser::highlighted), this, [this](const QUrl& url) {
    // Hovering shows the link target; leaving a link sends an empty URL and clears the message.
    statusBar()->showMessage(url.isEmpty() ? QString() : url.toDisplayString());
  });

  splitter->addWidget(Tabs);
  splitter->addWidget(Page);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({280, 680});
  setCentralWidget(splitter);

  Progress = new QLabel(this);
  statusBar()->addPermanentWidget(Progress);

  FIndexTimer = new QTimer(this);
  FIndexTimer->setSingleShot(true);
  // FileLoaded starts this timer only when it is not running, so during loading the index is
  // rebuilt about every 300 ms rather than once per file.
  FIndexTimer->setInterval(300);
  connect(FIndexTimer, &QTimer::timeout, this, &THelpViewer::RebuildIndex);
  UpdateHistoryActions();
}

void THelpViewer::Open(std::unique_ptr<THelpBook> book) {
  // What was on screen, to show again if the new help has it.
  std::string previousId = CurrentId();
  // The path, not the file number, is kept, because numbers may mean other files in the new
  // project.
  std::string previousFile = FCurrent && FBook ? FBook->FilePath(FCurrent->File) : std::string();

  if (FPopup) FPopup->close();
  // Replacing the book destroys the old one, whose destructor stops and joins its loader thread.
  FBook = std::move(book);
  // Queued calls from the old book's loader carry the old generation, and FileLoaded and
  // LoadingDone ignore them.
  const unsigned generation = ++FGeneration;
  // One flag per file, set once FileLoaded has merged that file.
  FMerged.assign(FBook->FileCount(), false);
  FKeywords.clear();
  FKeywordTopics.clear();
  FSearchHits.clear();
  FHistory.clear();
  FHistoryAt = 0;
  FCurrent.reset();
  FPendingId.clear();
  FIndexModel->setStringList({});
  IndexTopics->clear();
  IndexTopics->setVisible(false);
  SearchResults->clear();
  SearchNote->clear();
  Page->clear();
  statusBar()->clearMessage();

  const compiler::THelpProject& project = FBook->Project();
  const QString name = project.Title.empty() ? QFileInfo(Qs(project.Path)).fileName() : Qs(project.Title);
  setWindowTitle(QStringLiteral("Help Preview - %1").arg(name));

  {
    // Signals are blocked so rebuilding the tree does not fire currentItemChanged and show pages.
    QSignalBlocker quiet(Contents);
    Contents->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(FBook->FileCount()));
    for (std::size_t file = 0; file < FBook->FileCount(); ++file) {
      auto* item = new QTreeWidgetItem({FileCaption(FBook->FilePath(file))});
      item->setData(0, kFileRole, static_cast<qulonglong>(file));
      // Stays -1 until Populate finds the file's unit topic.
      item->setData(0, kTopicRole, -1);
      item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
      items.push_back(item);
    }
    Contents->addTopLevelItems(items);
  }

  // The first page: the topic shown before where it still exists, else the
  // first file's start.
  bool shown = false;
  if (!previousId.empty()) {
    for (std::size_t file = 0; file < FBook->FileCount() && !shown; ++file) {
      // Only the file with the same path is read now, synchronously, so Find can see its ids
      // before the loader has started.
      if (FBook->FilePath(file) != previousFile) continue;
      FBook->Summary(file);
      if (auto ref = FBook->Find(previousId)) shown = ShowTopic(*ref);
    }
  }
  if (!shown && FBook->FileCount() > 0) {
    // Otherwise the first file's start topic is shown, or its problems when it has no topics.
    if (auto start = StartTopic(0)) ShowTopic(*start);
    else ShowFileProblems(0);
  }
  if (FBook->FileCount() == 0) Page->setHtml(QStringLiteral("<p>The project lists no topic files yet.</p>"));

  UpdateProgress();
  // Both callbacks run on the loader thread; each posts a queued call carrying the generation, so
  // the real work happens on the GUI thread.
  FBook->LoadInBackground(
      [this, generation](std::size_t file) {
        QMetaObject::invokeMethod(this, [this, file, generation] { FileLoaded(file, generation); }, Qt::QueuedConnection);
      },
      [this, generation] {
        QMetaObject::invokeMethod(this, [this, generation] { LoadingDone(generation); }, Qt::QueuedConnection);
      });
}

void THelpViewer::OpenProject(const std::string& projectText, const std::string& projectPath) {
  Open(std::make_unique<THelpBook>(compiler::ReadHelpProject(projectText, projectPath)));
}

// Returns the file's first unit topic, else its first topic, and nothing when the file has no
// topics; Summary may read the file now.
std::optional<TTopicRef> THelpViewer::StartTopic(std::size_t file) {
  auto summary = FBook->Summary(file);
  if (!summary || summary->Topics.empty()) return std::nullopt;
  for (std::size_t topic = 0; topic < summary->Topics.size(); ++topic)
    if (summary->Topics[topic].Kind == TTopicKind::Unit) return TTopicRef{file, topic};
  return TTopicRef{file, 0};
}

void THelpViewer::FileLoaded(std::size_t file, unsigned generation) {
  // Stale generations, file numbers past the list and files already merged are ignored; the last
  // check absorbs the repeated reports the loader can send.
  if (generation != FGeneration || !FBook || file >= FMerged.size() || FMerged[file]) return;
  FMerged[file] = true;
  auto summary = FBook->SummaryIfLoaded(file);
  if (!summary) return;

  QTreeWidgetItem* item = Contents->topLevelItem(static_cast<int>(file));
  if (item != nullptr) {
    for (const TTopicEntry& topic : summary->Topics) {
      if (topic.Kind == TTopicKind::Unit) {
        item->setText(0, Qs(topic.Title));
        break;
      }
    }
    if (summary->Topics.empty() && summary->Problems.empty()) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  }

  for (std::size_t topic = 0; topic < summary->Topics.size(); ++topic) {
    for (const std::string& keyword : summary->Topics[topic].Keywords) {
      const QString text = Qs(keyword).trimmed();
      if (text.isEmpty()) continue;
      // Keywords are merged by their trimmed, case-folded text, and the index shows the first
      // spelling found: "Open" and "open" in two topics make one entry "Open" that points to both.
      TKeyword& entry = FKeywords[text.toCaseFolded()];
      if (entry.Text.isEmpty()) entry.Text = text;
      entry.Topics.push_back({file, topic});
    }
  }
  if (!FIndexTimer->isActive()) FIndexTimer->start();

  // A jump waiting for an id completes as soon as a loaded file holds it.
  if (!FPendingId.empty()) {
    if (auto ref = FBook->Find(FPendingId)) {
      FPendingId.clear();
      statusBar()->clearMessage();
      ShowTopic(*ref);
    }
  }
  UpdateProgress();
}

void THelpViewer::LoadingDone(unsigned generation) {
  if (generation != FGeneration || !FBook) return;
  FIndexTimer->stop();
  RebuildIndex();
  UpdateProgress();
  // Every file is read, so a jump still waiting cannot succeed.
  if (!FPendingId.empty()) {
    Say(QStringLiteral("The topic \"%1\" is in none of the project's topic files.").arg(Qs(FPendingId)));
    FPendingId.clear();
  }
  // A search typed while loading is run again over all files.
  if (!SearchBox->text().trimmed().isEmpty()) RunSearch();
  emit AllLoaded();
}

void THelpViewer::UpdateProgress() {
  if (!FBook) return;
  const std::size_t loaded = FBook->LoadedCount();
  // For example "Reading topic files: 3 of 10" while loading, then "10 topic files", or "1 topic
  // file" for a single file.
  Progress->setText(loaded >= FBook->FileCount()
                        ? (FBook->FileCount() == 1 ? QStringLiteral("1 topic file")
                                                   : QStringLiteral("%1 topic files").arg(FBook->FileCount()))
                        : QStringLiteral("Reading topic files: %1 of %2").arg(loaded).arg(FBook->FileCount()));
}

void THelpViewer::RebuildIndex() {
  QStringList keywords;
  keywords.reserve(FKeywords.size());
  for (const TKeyword& entry : FKeywords) keywords.push_back(entry.Text);
  // The map is in folded order already: the index reads A to Z regardless of case.
  FIndexModel->setStringList(keywords);
}

QStringList THelpViewer::IndexedKeywords() const {
  QStringList shown;
  for (int row = 0; row < FIndexProxy->rowCount(); ++row) shown.push_back(FIndexProxy->index(row, 0).data().toString());
  return shown;
}

void THelpViewer::ChooseKeyword(int row) {
  // row is a row of the filtered proxy, not of the source list.
  if (!FBook || row < 0 || row >= FIndexProxy->rowCount()) return;
  const QString text = FIndexProxy->index(row, 0).data().toString();
  // Folding the shown text gives back the map key that text came from.
  auto at = FKeywords.constFind(text.toCaseFolded());
  if (at == FKeywords.constEnd()) return;
  FKeywordTopics = at->Topics;
  {
    QSignalBlocker quiet(IndexTopics);
    IndexTopics->clear();
    for (const TTopicRef& ref : FKeywordTopics) {
      auto summary = FBook->SummaryIfLoaded(ref.File);
      // A topic whose summary is missing gets an empty line, so rows still match FKeywordTopics by
      // position.
      IndexTopics->addItem(summary ? Qs(summary->Topics[ref.Topic].Title) : QString());
    }
  }
  // The topic list appears only when the keyword leads to more than one topic; the first topic is
  // shown at once.
  IndexTopics->setVisible(FKeywordTopics.size() > 1);
  if (!FKeywordTopics.empty()) {
    QSignalBlocker quiet(IndexTopics);
    // Signals are blocked so selecting row 0 does not show the first topic a second time.
    IndexTopics->setCurrentRow(0);
    ShowTopic(FKeywordTopics.front());
  }
}

void THelpViewer::RunSearch() {
  // Stopping the timer keeps a pending timeout from rerunning a search that Enter just ran.
  FSearchTimer->stop();
  if (!FBook) return;
  const QString query = SearchBox->text().trimmed();
  QSignalBlocker quiet(SearchResults);
  SearchResults->clear();
  FSearchHits.clear();
  if (query.isEmpty()) {
    SearchNote->clear();
    return;
  }
  // The query is passed as UTF-8; hits whose file has no summary are skipped, so rows match
  // FSearchHits by position.
  for (const THelpBook::THit& hit : FBook->Search(query.toStdString(), kSearchLimit)) {
    auto summary = FBook->SummaryIfLoaded(hit.Ref.File);
    if (!summary) continue;
    auto* item = new QListWidgetItem(Qs(summary->Topics[hit.Ref.Topic].Title), SearchResults);
    item->setToolTip(FileCaption(FBook->FilePath(hit.Ref.File)));
    FSearchHits.push_back(hit.Ref);
  }
  QString note = FSearchHits.empty() ? QStringLiteral("No topic holds these words.")
                                     : QStringLiteral("%1 topics found.").arg(FSearchHits.size());
  // While loading goes on, the note tells how much of the help the results cover.
  if (!FBook->AllLoaded())
    note += QStringLiteral(" %1 of %2 files read so far.").arg(FBook->LoadedCount()).arg(FBook->FileCount());
  SearchNote->setText(note);
}

bool THelpViewer::ShowTopic(TTopicRef ref) {
  // Only the file number is checked here; a topic index past the file's topics makes Show render
  // the file's problems instead.
  if (!FBook || ref.File >= FBook->FileCount()) return false;
  Show({ref.File, ref.Topic}, true);
  return true;
}

void THelpViewer::ShowFileProblems(std::size_t file) {
  if (!FBook || file >= FBook->FileCount()) return;
  Show({file, std::nullopt}, true);
}

void THelpViewer::Show(const TPlace& place, bool record) {
  // File may read the topic file from disk now, when it is not among the last few shown.
  auto topics = FBook->File(place.File);
  const std::vector<std::string> folders = PictureFolders(FBook->Project());
  TPage page;
  if (place.Topic && *place.Topic < topics->Topics.size()) {
    // Under a topic go its own problems and those of the whole file: what
    // is shown may be incomplete.
    const compiler::TTopic& topic = topics->Topics[*place.Topic];
    std::vector<compiler::TProblem> problems;
    // Problems with no topic id apply to the whole file; others are kept only when they name one
    // of this topic's ids.
    for (const compiler::TProblem& problem : topics->Problems)
      if (problem.Topic.empty() || std::find(topic.Ids.begin(), topic.Ids.end(), problem.Topic) != topic.Ids.end())
        problems.push_back(problem);
    page = RenderTopic(topic, problems, folders);
  } else {
    page = RenderProblems(FileCaption(FBook->FilePath(place.File)).toStdString(), topics->Problems);
  }
  Page->SetImages(std::move(page.Images));
  Page->setHtml(page.Html);
  Page->verticalScrollBar()->setValue(0);

  // Back and Forward pass record as false, so they move within the history without changing it.
  if (record) {
    // Recording drops everything after the current entry: with [A, B, C] and B current, showing D
    // leaves [A, B, D] with D current. The empty check keeps resize from putting a default entry
    // into an empty history.
    if (!FHistory.empty()) FHistory.resize(FHistoryAt + 1);
    FHistory.push_back(place);
    FHistoryAt = FHistory.size() - 1;
  }
  FCurrent = place;
  UpdateHistoryActions();
  SelectInContents(place);
}

void THelpViewer::UpdateHistoryActions() {
  actBack->setEnabled(!FHistory.empty() && FHistoryAt > 0);
  actForward->setEnabled(!FHistory.empty() && FHistoryAt + 1 < FHistory.size());
}

void THelpViewer::Back() {
  if (FHistory.empty() || FHistoryAt == 0) return;
  --FHistoryAt;
  Show(FHistory[FHistoryAt], false);
}

void THelpViewer::Forward() {
  if (FHistoryAt + 1 >= FHistory.size()) return;
  ++FHistoryAt;
  Show(FHistory[FHistoryAt], false);
}

void THelpViewer::Populate(QTreeWidgetItem* fileItem) {
  // Each file line is filled only once; the kFilledRole flag is set before anything else.
  if (fileItem->data(0, kFilledRole).toBool() || !FBook) return;
  fileItem->setData(0, kFilledRole, true);
  const std::size_t file = static_cast<std::size_t>(fileItem->data(0, kFileRole).toULongLong());
  auto summary = FBook->Summary(file);
  QSignalBlocker quiet(Contents);
  auto add = [&](QTreeWidgetItem* parent, const QString& text, int topic) {
    auto* item = new QTreeWidgetItem(parent, {text});
    item->setData(0, kFileRole, static_cast<qulonglong>(file));
    item->setData(0, kTopicRole, topic);
    return item;
  };
  QTreeWidgetItem* classItem = nullptr;
  QTreeWidgetItem* listItem = nullptr;
  bool unitSeen = false;
  for (std::size_t index = 0; index < summary->Topics.size(); ++index) {
    const TTopicEntry& topic = summary->Topics[index];
    const int at = static_cast<int>(index);
    const QString label = Qs(topic.Label);
    // Nesting follows topic order: a class goes under the file, a member list under the latest
    // class, and a member under the latest member list or class. A new class ends the member list,
    // so Unit, Class A, MemberList, Member x, Class B, Member y gives A > list > x and B > y.
    switch (topic.Kind) {
      case TTopicKind::Unit:
        // The file's own line stands for its unit topic.
        if (!unitSeen) {
          unitSeen = true;
          fileItem->setText(0, Qs(topic.Title));
          fileItem->setData(0, kTopicRole, at);
        } else {
          // Units after the first become ordinary children of the file line.
          add(fileItem, label, at);
        }
        break;
      case TTopicKind::Class:
        classItem = add(fileItem, label, at);
        listItem = nullptr;
        break;
      case TTopicKind::MemberList:
        listItem = add(classItem ? classItem : fileItem, label, at);
        break;
      case TTopicKind::Member:
        add(listItem ? listItem : classItem ? classItem : fileItem, label, at);
        break;
      case TTopicKind::Other:
        add(fileItem, label, at);
        break;
    }
  }
  for (const compiler::TProblem& problem : summary->Problems) {
    // Problem lines get topic -1, red text and a tooltip naming the file and the message.
    QTreeWidgetItem* item = add(fileItem, QStringLiteral("\u26A0 %1").arg(Qs(problem.Message)), -1);
    item->setForeground(0, QColor(164, 0, 0));
    item->setToolTip(0, Qs(problem.File + ": " + problem.Message));
  }
  if (fileItem->childCount() == 0) fileItem->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void THelpViewer::SelectInContents(const TPlace& place) {
  QTreeWidgetItem* fileItem = Contents->topLevelItem(static_cast<int>(place.File));
  if (fileItem == nullptr) return;
  Populate(fileItem);
  // A problems page looks for -1: the file line itself when it has no unit topic, otherwise its
  // first problem line.
  const int wanted = place.Topic ? static_cast<int>(*place.Topic) : -1;
  QTreeWidgetItem* found = nullptr;
  std::vector<QTreeWidgetItem*> todo{fileItem};
  while (!todo.empty() && found == nullptr) {
    QTreeWidgetItem* item = todo.back();
    todo.pop_back();
    if (item->data(0, kTopicRole).toInt() == wanted) found = item;
    // Children are pushed in reverse, so the tree is searched depth-first in display order.
    for (int child = item->childCount() - 1; child >= 0; --child) todo.push_back(item->child(child));
  }
  // FSyncing guards the selection change so it does not show the page again; when nothing matches,
  // the selection is cleared.
  FSyncing = true;
  if (found != nullptr) {
    Contents->setCurrentItem(found);
    Contents->scrollToItem(found);
  } else {
    Contents->setCurrentItem(nullptr);
  }
  FSyncing = false;
}

void THelpViewer::JumpTo(const std::string& id) {
  if (!FBook) return;
  // The id is found among the files read so far, so it is shown at once.
  if (auto ref = FBook->Find(id)) {
    statusBar()->clearMessage();
    ShowTopic(*ref);
    return;
  }
  if (!FBook->AllLoaded()) {
    // Its file may be one not read yet: the jump happens when it is.
    FPendingId = id;
    // Only one jump waits at a time: a new one replaces both the pending id here and the book's
    // wanted id. FileLoaded completes it and LoadingDone reports it missing.
    FBook->Want(id);
    Say(QStringLiteral("Looking for the topic \"%1\"...").arg(Qs(id)));
    return;
  }
  Say(QStringLiteral("The topic \"%1\" is in none of the project's topic files.").arg(Qs(id)));
}

void THelpViewer::FollowLink(const QUrl& url, const QPoint& where) {
  // A topic: URL names an id in its path; a popup or window query item opens the topic in a popup
  // rather than jumping to it.
  if (url.scheme() == QLatin1String("topic")) {
    const std::string id = url.path().toStdString();
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("popup")) || query.hasQueryItem(QStringLiteral("window"))) {
      ShowPopup(id, where);
      return;
    }
    if (FPopup) FPopup->close();
    JumpTo(id);
    return;
  }
  // http and https links open through the shell; other schemes are ignored.
  if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
    if (FPopup) FPopup->close();
    const QString address = url.toString(QUrl::FullyEncoded);
    TDialogSeam::OpenWithShell(address.toStdString());
    Say(QStringLiteral("Opened %1 in the web browser.").arg(address));
  }
}

void THelpViewer::ShowPopup(const std::string& id, const QPoint& where) {
  // Popups do not wait for loading: an id not found yet only gives a message to try again.
  std::optional<TTopicRef> ref = FBook ? FBook->Find(id) : std::nullopt;
  if (!ref) {
    const char* text = FBook && FBook->AllLoaded() ? "The topic \"%1\" is in none of the project's topic files."
                                                   : "The topic \"%1\" is not read yet; try again in a moment.";
    Say(QString::fromLatin1(text).arg(Qs(id)));
    return;
  }
  auto topics = FBook->File(ref->File);
  if (ref->Topic >= topics->Topics.size()) return;
  // The popup page is rendered without the problems list.
  TPage page = RenderTopic(topics->Topics[ref->Topic], {}, PictureFolders(FBook->Project()), true);
  // Any earlier popup is closed before the new one is made.
  if (FPopup) FPopup->close();
  FPopup = new TTopicPopup(this);
  connect(FPopup, &TTopicPopup::LinkClicked, this, [this](const QUrl& url) {
    // A link clicked in the popup places any further popup at that popup's top-left corner.
    FollowLink(url, FPopup ? FPopup->mapToGlobal(QPoint(0, 0)) : QCursor::pos());
  });
  FPopup->ShowPage(page, where);
}

TTopicPopup* THelpViewer::Popup() const { return FPopup && FPopup->isVisible() ? FPopup.data() : nullptr; }

void THelpViewer::Say(const QString& message) { statusBar()->showMessage(message); }

QString THelpViewer::StatusText() const { return statusBar()->currentMessage(); }

std::optional<TTopicRef> THelpViewer::CurrentTopic() const {
  // Returns nothing while the page shows a file's problems.
  if (!FCurrent || !FCurrent->Topic) return std::nullopt;
  return TTopicRef{FCurrent->File, *FCurrent->Topic};
}

std::string THelpViewer::CurrentId() const {
  const std::optional<TTopicRef> ref = CurrentTopic();
  if (!ref || !FBook) return {};
  auto summary = FBook->SummaryIfLoaded(ref->File);
  // The id comes from the file's summary and is empty when unknown; Open uses it to show the same
  // topic again after the help is replaced.
  if (!summary || ref->Topic >= summary->Topics.size()) return {};
  return summary->Topics[ref->Topic].Id;
}

QIcon PreviewIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 16-unit grid scaled to each size: a page with three text lines and a magnifying
    // glass over its corner.
    painter.scale(size / 16.0, size / 16.0);
    painter.setPen(QPen(QColor(64, 76, 92), 0.9));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(2.5, 1.5, 8, 11));
    painter.setPen(QPen(QColor(70, 100, 150), 0.8));
    for (double y : {4.5, 6.5, 8.5}) painter.drawLine(QPointF(4, y), QPointF(9, y));
    painter.setPen(QPen(QColor(64, 76, 92), 1.3));
    painter.setBrush(QColor(200, 225, 250, 200));
    painter.drawEllipse(QPointF(10.5, 10), 3, 3);
    painter.setPen(QPen(QColor(64, 76, 92), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12.7, 12.2), QPointF(14.8, 14.3));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace qm::viewer
