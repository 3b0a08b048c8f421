/*
 * Reads a project's topic files on demand and keeps, per file, a summary of ids, titles, keywords
 * and case-folded search text, plus a map from each folded id to the earliest file holding it.
 * File runs Read then Summarise and keeps full topics only for the last few files asked for, while
 * Summary and SummaryIfLoaded hand out the shared summaries. LoadInBackground starts one loader
 * thread that summarises files in list order. Before each handover it calls ReadWantedFirst, so
 * files naming an id set by Want come sooner. FMutex guards the slots, id map, recent list and
 * wanted id, and FStop lets the destructor cut the loader short.
 */
#include "viewer/HelpBook.h"

#include <QString>
#include <algorithm>
#include <exception>
#include <utility>

#include "text/Ascii.h"
#include "text/Errors.h"
#include "text/Parallel.h"
#include "text/StringList.h"

namespace qm::viewer {

namespace {

// Full topic files kept for the pages shown last; the summaries hold the rest.
constexpr std::size_t kRecentFiles = 6;


// The text of a topic's fixed region up to its first line break, spaces
// collapsed: the name a reader sees where the title is only the id.
std::string HeadingText(const compiler::TTopic& topic) {
  std::string text;
  bool lineEnded = false;
  for (const compiler::TParagraph& paragraph : topic.Body) {
    // Only the leading run of non-scrolling paragraphs is looked at; a line break in one of them
    // ends the scan.
    if (!paragraph.NonScrolling || lineEnded) break;
    for (const compiler::TInline& piece : paragraph.Inlines) {
      if (piece.Kind == compiler::TInline::TKind::LineBreak) {
        lineEnded = true;
        break;
      }
      // Pieces that are neither text nor a line break add nothing, not even a space.
      if (piece.Kind != compiler::TInline::TKind::Text) continue;
      for (char c : piece.Text) {
        // Each whitespace run becomes one space and whitespace before any text is dropped: pieces
        // "  Open\t\tFile " give "Open File ", which the trim below turns into "Open File".
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (!space) text += c;
        else if (!text.empty() && text.back() != ' ') text += ' ';
      }
    }
    // The first paragraph that yields text is the heading; empty ones before it are passed over.
    if (!text.empty()) break;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Every word of Query (already folded) occurs in Text.
bool HasAllWords(std::string_view text, const std::vector<std::string>& words) {
  // These are plain substring tests, so "open" matches inside "reopened"; an empty word list
  // matches every text.
  for (const std::string& word : words)
    if (text.find(word) == std::string_view::npos) return false;
  return true;
}

}  // namespace

std::string FoldCase(std::string_view text) {
  bool ascii = true;
  // Any byte of 0x80 or more sends the whole string through the Unicode path; pure ASCII takes the
  // cheaper lowercasing.
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    return AsciiLowerCase(text);
  }
  const QByteArray bytes =
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toCaseFolded().toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Text pieces are appended as they are; every other piece and every paragraph end adds one
// separating space, never two in a row and none at the start, so a non-empty result ends with a
// space.
std::string BodyText(const compiler::TTopic& topic) {
  std::string text;
  for (const compiler::TParagraph& paragraph : topic.Body) {
    for (const compiler::TInline& piece : paragraph.Inlines) {
      if (piece.Kind == compiler::TInline::TKind::Text) {
        text += piece.Text;
      } else if (!text.empty() && text.back() != ' ') {
        text += ' ';
      }
    }
    if (!text.empty() && text.back() != ' ') text += ' ';
  }
  return text;
}

THelpBook::THelpBook(compiler::THelpProject project, TReadBytes read, TParse parse)
    : FProject(std::move(project)), FRead(std::move(read)), FParse(std::move(parse)) {
  if (!FRead) FRead = [](const std::string& path) { return ReadFileBytes(path); };
  if (!FParse) FParse = [](std::string_view bytes, const std::string& path) {
    return compiler::ReadTopicFile(bytes, path);
  };
  // One slot per listed file; every method indexes FSlots by file number, so a file number must be
  // below FileCount.
  FSlots.resize(FProject.Files.size());
}

THelpBook::~THelpBook() {
  // Set before the join so the loader's callbacks stop at their next check instead of reading
  // every remaining file.
  FStop = true;
  if (FLoader.joinable()) FLoader.join();
}

// The slot is checked before the costly folding, which runs outside the lock, and checked again
// before storing, so at most one summary per file is ever kept.
std::shared_ptr<const TFileSummary> THelpBook::Summarise(std::size_t file,
                                                         const compiler::TTopicFile& topics) {
  {
    std::lock_guard lock(FMutex);
    if (FSlots[file].Summary) return FSlots[file].Summary;
  }
  auto summary = std::make_shared<TFileSummary>();
  summary->Problems = topics.Problems;
  summary->Topics.reserve(topics.Topics.size());
  const std::vector<compiler::TTopicPlace> places = compiler::TopicRoles(topics);
  for (std::size_t index = 0; index < topics.Topics.size(); ++index) {
    const compiler::TTopic& topic = topics.Topics[index];
    TTopicEntry entry;
    if (!topic.Ids.empty()) entry.Id = topic.Ids.front();
    // A missing title falls back to the first id; a title equal to the id apart from case is then
    // replaced by the topic's heading text when it has one.
    entry.Title = topic.Title.empty() ? entry.Id : topic.Title;
    if (FoldCase(entry.Title) == FoldCase(entry.Id)) {
      const std::string heading = HeadingText(topic);
      if (!heading.empty()) entry.Title = heading;
    }
    entry.Keywords = topic.Keywords;
    entry.Kind = places[index].Role;
    entry.Label = places[index].Label.empty() ? entry.Title : places[index].Label;
    // Title first, then each keyword after a space, then the body text: Search relies on this
    // order to tell where a match lies.
    std::string text = entry.Title;
    for (const std::string& keyword : topic.Keywords) text.append(" ").append(keyword);
    text.append(" ").append(BodyText(topic));
    entry.FoldedText = FoldCase(text);
    summary->Topics.push_back(std::move(entry));
  }

  std::lock_guard lock(FMutex);
  // Returning early here keeps FLoaded counting each file once and leaves the id map as the first
  // summary made it.
  if (FSlots[file].Summary) return FSlots[file].Summary;  // another thread was quicker
  for (std::size_t index = 0; index < topics.Topics.size(); ++index) {
    for (const std::string& id : topics.Topics[index].Ids) {
      // For ids found in several files the earliest file wins: an id taken from file 3 is replaced
      // when file 1 is summarised later, while within one file the first topic keeps it.
      auto [at, added] = FIds.try_emplace(FoldCase(id), TTopicRef{file, index});
      if (!added && at->second.File > file) at->second = TTopicRef{file, index};
    }
  }
  FSlots[file].Summary = summary;
  ++FLoaded;
  return summary;
}

std::shared_ptr<const compiler::TTopicFile> THelpBook::File(std::size_t file) {
  {
    std::lock_guard lock(FMutex);
    for (auto at = FRecent.begin(); at != FRecent.end(); ++at) {
      if (at->first == file) {
        FRecent.splice(FRecent.begin(), FRecent, at);
        return FRecent.front().second;
      }
    }
  }
  // Reading happens without the lock; Read turns any failure into a problem, so topics is never
  // null.
  std::shared_ptr<const compiler::TTopicFile> topics = Read(file);
  // This gives ids and a summary to a file shown before the loader reaches it; it does nothing
  // when the file already has one.
  Summarise(file, *topics);
  std::lock_guard lock(FMutex);
  FRecent.emplace_front(file, topics);
  // With kRecentFiles at 6, the seventh distinct file asked for drops the one asked for longest
  // ago.
  if (FRecent.size() > kRecentFiles) FRecent.pop_back();
  return topics;
}

std::shared_ptr<const TFileSummary> THelpBook::Summary(std::size_t file) {
  if (auto summary = SummaryIfLoaded(file)) return summary;
  File(file);
  return SummaryIfLoaded(file);
}

std::shared_ptr<const TFileSummary> THelpBook::SummaryIfLoaded(std::size_t file) const {
  std::lock_guard lock(FMutex);
  return FSlots[file].Summary;
}

std::optional<TTopicRef> THelpBook::Find(std::string_view id) const {
  const std::string key = FoldCase(id);
  std::lock_guard lock(FMutex);
  auto at = FIds.find(key);
  if (at == FIds.end()) return std::nullopt;
  return at->second;
}

std::size_t THelpBook::LoadedCount() const {
  std::lock_guard lock(FMutex);
  return FLoaded;
}

void THelpBook::Want(std::string id) {
  std::lock_guard lock(FMutex);
  FWanted = std::move(id);
}

std::string THelpBook::TakeWanted() {
  std::lock_guard lock(FMutex);
  return std::exchange(FWanted, std::string());
}

std::shared_ptr<const compiler::TTopicFile> THelpBook::Read(std::size_t file, const std::string* bytes) {
  const std::string& path = FProject.Files[file];
  auto topics = std::make_shared<compiler::TTopicFile>();
  // When bytes are given, the read callback is skipped; any std::exception from reading or parsing
  // leaves an empty topic list and one problem naming the path and the exception's message.
  try {
    *topics = bytes != nullptr ? FParse(*bytes, path) : FParse(FRead(path), path);
  } catch (const std::exception& error) {
    topics->Topics.clear();
    topics->Problems.push_back({path, "", error.what()});
  }
  topics->Path = path;
  return topics;
}

void THelpBook::LoadInBackground(std::function<void(std::size_t)> onLoaded, std::function<void()> onDone) {
  // Only one loader per book: once started, even after it has finished, further calls do nothing,
  // because the thread is joined only in the destructor.
  if (FLoader.joinable()) return;
  FLoader = std::thread([this, onLoaded = std::move(onLoaded), onDone = std::move(onDone)] {
    // Files are read a few ahead on a few threads and summarised here in
    // list order. The full topics are not kept: the summary is what the index
    // and the search need, and a page reads its file again when it is shown.
    const std::size_t count = FileCount();
    const unsigned threads = ThreadCount(count);
    OrderedMap(
        count, threads, 2 * std::size_t{threads},
        [this](unsigned, std::size_t file) -> std::shared_ptr<const compiler::TTopicFile> {
          // Files already summarised are not read again, but their null result is still handed on,
          // so onLoaded fires for them in list order.
          if (FStop || SummaryIfLoaded(file)) return nullptr;
          return Read(file);
        },
        [&](std::size_t file, std::shared_ptr<const compiler::TTopicFile> topics) {
          // Returning false once FStop is set asks the ordered loop to end early.
          if (FStop) return false;
          // ReadWantedFirst can summarise and report files before this one's turn, so onLoaded may
          // run twice for the same file: once there and again here.
          ReadWantedFirst(file, onLoaded);
          if (FStop) return false;
          if (topics) Summarise(file, *topics);  // read already when a jump wanted it
          if (onLoaded) onLoaded(file);
          return true;
        });
    if (!FStop && onDone) onDone();
  });
}

void THelpBook::ReadWantedFirst(std::size_t from, const std::function<void(std::size_t)>& onLoaded) {
  // Taking the id clears it, so each Want call drives at most one pass.
  const std::string wanted = TakeWanted();
  if (wanted.empty()) return;
  // A jump waits for this id: the files whose text names it go first.
  for (std::size_t other = from; other < FileCount() && !FStop && !Find(wanted); ++other) {
    if (SummaryIfLoaded(other)) continue;
    std::string bytes;
    try {
      bytes = FRead(FProject.Files[other]);
    } catch (const std::exception&) {
      continue;  // said when its turn comes
    }
    // A raw byte search is a cheap test before parsing, and Read reuses the bytes already read.
    if (bytes.find(wanted) == std::string::npos) continue;
    std::shared_ptr<const compiler::TTopicFile> topics = Read(other, &bytes);
    if (FStop) return;
    Summarise(other, *topics);
    if (onLoaded) onLoaded(other);
  }
}

std::vector<THelpBook::THit> THelpBook::Search(std::string_view query, std::size_t limit) const {
  std::vector<std::string> words;
  const std::string folded = FoldCase(query);
  // Splits on single spaces only; runs of spaces give empty pieces, which are dropped, so "open
  // file" yields "open" and "file".
  for (std::size_t at = 0; at < folded.size();) {
    const std::size_t end = std::min(folded.find(' ', at), folded.size());
    if (end > at) words.push_back(folded.substr(at, end - at));
    at = end + 1;
  }
  std::vector<THit> hits;
  if (words.empty()) return hits;

  std::vector<std::shared_ptr<const TFileSummary>> summaries;
  {
    std::lock_guard lock(FMutex);
    // The summaries are copied as shared pointers under the lock, so scoring runs unlocked while
    // files keep loading.
    for (const TSlot& slot : FSlots) summaries.push_back(slot.Summary);
  }
  for (std::size_t file = 0; file < summaries.size(); ++file) {
    if (!summaries[file]) continue;
    const std::vector<TTopicEntry>& topics = summaries[file]->Topics;
    for (std::size_t index = 0; index < topics.size(); ++index) {
      const TTopicEntry& topic = topics[index];
      if (!HasAllWords(topic.FoldedText, words)) continue;
      // The folded text begins with the title, then the keywords.
      const std::string_view text = topic.FoldedText;
      // These are the offsets of the title and keyword regions in FoldedText: for title "Open"
      // with keywords "file" and "load", titleEnd is 4 and keywordsEnd is 4 + 5 + 5 = 14.
      const std::size_t titleEnd = topic.Title.size();
      std::size_t keywordsEnd = titleEnd;
      for (const std::string& keyword : topic.Keywords) keywordsEnd += 1 + keyword.size();
      int score = 0;
      for (const std::string& word : words) {
        const std::size_t at = text.find(word);
        // Only the first occurrence of each word counts: 4 in the title, 2 in the keywords, 1 in
        // the body. "open file" against title "Open File" scores 4 + 4, plus 8 below for the exact
        // title, 16 in all.
        score += at < titleEnd ? 4 : at < keywordsEnd ? 2 : 1;
      }
      if (FoldCase(topic.Title) == folded) score += 8;
      hits.push_back({{file, index}, score});
    }
  }
  // A stable sort keeps equal scores in file and topic order.
  std::stable_sort(hits.begin(), hits.end(), [](const THit& a, const THit& b) { return a.Score > b.Score; });
  if (hits.size() > limit) hits.resize(limit);
  return hits;
}

}  // namespace qm::viewer
