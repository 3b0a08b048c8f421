#pragma once
// The help of the open project as the viewer needs it: the topic files of the
// window's list, each read on first use, with a short summary of every file
// (ids, titles, keywords, search text) that outlives the full topics.
#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "compiler/HelpModel.h"
#include "compiler/TopicRoles.h"

namespace qm::viewer {

// Where a topic sits in the contents: what the topic file's structure makes it.
using TTopicKind = compiler::TTopicRole;

struct TTopicRef {
  std::size_t File = 0;
  std::size_t Topic = 0;
  bool operator==(const TTopicRef&) const = default;
};

struct TTopicEntry {
  std::string Id;     // the first "#" id; empty when the topic has none
  std::string Title;  // "$", or the id when there is no title
  std::vector<std::string> Keywords;
  TTopicKind Kind = TTopicKind::Other;
  std::string Label;       // the contents' caption: a member's or list's short name
  std::string FoldedText;  // title, keywords and body text, case-folded, for search
};

struct TFileSummary {
  std::vector<TTopicEntry> Topics;
  std::vector<compiler::TProblem> Problems;  // what the reader noticed, or why it could not read
};

// Case folding for search and id lookups (UTF-8 in and out).
std::string FoldCase(std::string_view text);

// The visible text of a topic's body, pieces joined with spaces.
std::string BodyText(const compiler::TTopic& topic);

class THelpBook {
 public:
  // Reads a file's bytes; raises EAppError with the reason when it cannot.
  using TReadBytes = std::function<std::string(const std::string& path)>;
  // Turns a file's bytes into topics (the topic-file reader; tests put their own here).
  using TParse = std::function<compiler::TTopicFile(std::string_view bytes, const std::string& path)>;

  // Project: the help project as the window's list makes it; its Files are
  // the topic files, already resolved against the project's folder.
  explicit THelpBook(compiler::THelpProject project, TReadBytes read = {}, TParse parse = {});
  ~THelpBook();
  THelpBook(const THelpBook&) = delete;
  THelpBook& operator=(const THelpBook&) = delete;

  const compiler::THelpProject& Project() const { return FProject; }
  std::size_t FileCount() const { return FProject.Files.size(); }
  const std::string& FilePath(std::size_t file) const { return FProject.Files[file]; }

  // The full topics of a file, read now unless one of the last few files
  // asked for. Never throws: an unreadable file comes back without topics
  // and with a problem that says why. Safe from any thread.
  std::shared_ptr<const compiler::TTopicFile> File(std::size_t file);
  // The summary of a file, read now when it was not yet.
  std::shared_ptr<const TFileSummary> Summary(std::size_t file);
  // The summary when the file has been read; null otherwise.
  std::shared_ptr<const TFileSummary> SummaryIfLoaded(std::size_t file) const;

  // The topic with this id (case-insensitive, as help ids are) among the
  // files read so far; where two files have it, the earlier file's.
  std::optional<TTopicRef> Find(std::string_view id) const;
  std::size_t LoadedCount() const;
  bool AllLoaded() const { return LoadedCount() == FileCount(); }

  // Reads every file not yet read on a thread of its own (parsing a few
  // files ahead on helpers); OnLoaded(file) runs on that thread after each
  // file, in list order, OnDone once at the end.
  // Ends early when the book is destroyed.
  void LoadInBackground(std::function<void(std::size_t file)> onLoaded, std::function<void()> onDone);

  // A jump waits for this id: the loading thread reads next the files whose
  // text holds it, before going on in list order.
  void Want(std::string id);

  struct THit {
    TTopicRef Ref;
    int Score = 0;  // higher is better: title over keywords over text
  };
  // Topics of the files read so far that hold every word of Query in their
  // title, keywords or text, best first, at most Limit of them.
  std::vector<THit> Search(std::string_view query, std::size_t limit) const;

 private:
  struct TSlot {
    std::shared_ptr<const TFileSummary> Summary;
  };
  // The topics of a file, from Bytes when they were read already.
  std::shared_ptr<const compiler::TTopicFile> Read(std::size_t file, const std::string* bytes = nullptr);
  std::string TakeWanted();
  // Before file From is handed on: the files from there on that name the id
  // a jump waits for, read and handed on first.
  void ReadWantedFirst(std::size_t from, const std::function<void(std::size_t)>& onLoaded);
  std::shared_ptr<const TFileSummary> Summarise(std::size_t file, const compiler::TTopicFile& topics);

  compiler::THelpProject FProject;
  TReadBytes FRead;
  TParse FParse;

  mutable std::mutex FMutex;  // guards everything below
  std::vector<TSlot> FSlots;
  std::size_t FLoaded = 0;
  std::unordered_map<std::string, TTopicRef> FIds;  // folded id -> topic
  // The last files asked for in full, most recent first.
  std::list<std::pair<std::size_t, std::shared_ptr<const compiler::TTopicFile>>> FRecent;
  std::string FWanted;

  std::atomic<bool> FStop{false};
  std::thread FLoader;
};

}  // namespace qm::viewer
