#pragma once
// The help viewer: the open project's topics as a reader will see them,
// with contents, keyword index, search, history and popups. It runs beside
// the main window and never waits on it; topic files are read when first
// needed and all of them, for the index and the search, on a thread of its own.
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "viewer/HelpBook.h"
#include "viewer/TopicPage.h"

class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QSortFilterProxyModel;
class QStringListModel;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm::viewer {

// A text browser that takes the page's pictures from memory.
class TPageBrowser : public QTextBrowser {
  Q_OBJECT

 public:
  explicit TPageBrowser(QWidget* parent = nullptr);
  void SetImages(std::vector<std::pair<QUrl, QImage>> images);

 protected:
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  QHash<QUrl, QImage> FImages;
};

// A small window over the topic for a popup or a secondary-window topic;
// a click outside it or Esc closes it.
class TTopicPopup : public QFrame {
  Q_OBJECT

 public:
  explicit TTopicPopup(QWidget* parent);
  TPageBrowser* Browser = nullptr;
  // Shows Page near Where (global), sized to its text.
  void ShowPage(const TPage& page, const QPoint& where);

 signals:
  void LinkClicked(const QUrl& url);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class THelpViewer : public QMainWindow {
  Q_OBJECT

 public:
  explicit THelpViewer(QWidget* parent = nullptr);
  ~THelpViewer() override;

  // Shows Book, replacing what was shown; the topic shown before stays on
  // screen when the new help still has it. Returns at once: the files are
  // read as they are needed.
  void Open(std::unique_ptr<THelpBook> book);
  THelpBook* Book() const { return FBook.get(); }
  // Opens a book on the project whose text and path are given (a .hpj as the
  // window would save it now), reading its topic files with the topic-file reader.
  void OpenProject(const std::string& projectText, const std::string& projectPath);

  // Window parts.
  QTabWidget* Tabs = nullptr;
  QTreeWidget* Contents = nullptr;
  QLineEdit* IndexFilter = nullptr;
  QListView* IndexList = nullptr;
  QListWidget* IndexTopics = nullptr;  // the topics of a keyword that has several
  QLineEdit* SearchBox = nullptr;
  QListWidget* SearchResults = nullptr;
  QLabel* SearchNote = nullptr;
  TPageBrowser* Page = nullptr;
  QAction* actBack = nullptr;
  QAction* actForward = nullptr;
  QLabel* Progress = nullptr;

  // Navigation. Each returns whether a page was shown.
  bool ShowTopic(TTopicRef ref);
  // Shows the problems of a file that gave no topic to show.
  void ShowFileProblems(std::size_t file);
  // Jumps to a topic of this help by id; a missing topic is said in the status bar.
  void JumpTo(const std::string& id);
  // What a click on a link does; Where is the global point of the click.
  void FollowLink(const QUrl& url, const QPoint& where);
  void Back();
  void Forward();
  void RunSearch();
  // Shows the topics of the index's keyword in this row of the (filtered) list.
  void ChooseKeyword(int row);

  std::optional<TTopicRef> CurrentTopic() const;
  // The id of the topic on screen; empty when none.
  std::string CurrentId() const;
  // The popup on screen, or null.
  TTopicPopup* Popup() const;
  // The status bar's message.
  QString StatusText() const;
  // Keywords in the index's list as shown (after the filter).
  QStringList IndexedKeywords() const;

 signals:
  // Every topic file has been read (index and search are complete).
  void AllLoaded();

 private:
  struct TPlace {
    std::size_t File = 0;
    std::optional<std::size_t> Topic;  // none: the file's problems page
  };
  struct TKeyword {
    QString Text;
    std::vector<TTopicRef> Topics;
  };

  void BuildWindow();
  void Show(const TPlace& place, bool record);
  void FileLoaded(std::size_t file, unsigned generation);
  void LoadingDone(unsigned generation);
  void RebuildIndex();
  void Populate(QTreeWidgetItem* fileItem);
  void SelectInContents(const TPlace& place);
  void ShowPopup(const std::string& id, const QPoint& where);
  void Say(const QString& message);
  void UpdateHistoryActions();
  std::optional<TTopicRef> StartTopic(std::size_t file);
  void UpdateProgress();

  std::unique_ptr<THelpBook> FBook;
  unsigned FGeneration = 0;
  std::vector<bool> FMerged;  // files whose keywords are in the index
  QMap<QString, TKeyword> FKeywords;  // folded keyword -> its topics
  QStringListModel* FIndexModel = nullptr;
  QSortFilterProxyModel* FIndexProxy = nullptr;
  QTimer* FIndexTimer = nullptr;
  QTimer* FSearchTimer = nullptr;
  std::vector<TTopicRef> FKeywordTopics;  // what IndexTopics lists
  std::vector<TTopicRef> FSearchHits;     // what SearchResults lists

  std::vector<TPlace> FHistory;
  std::size_t FHistoryAt = 0;
  std::optional<TPlace> FCurrent;
  std::string FPendingId;  // a jump waiting for the file that holds it
  bool FSyncing = false;
  QPointer<TTopicPopup> FPopup;
};

// The Preview action's picture: a page under a magnifying glass.
QIcon PreviewIcon();

}  // namespace qm::viewer
