#pragma once
// What every output of a compiled help shares: each topic's page name, the
// resolved targets of its hotspots, the contents tree, the keyword index and
// the browse sequences. The HTML site and the HTML Help project are both
// rendered from one TSiteMap, so they always agree.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/HelpModel.h"

namespace qm::compiler {

// Where jumps into the standard library's help files go when no other base
// address is given: the online Delphi library reference.
inline constexpr const char* kDefaultReferenceUrl = "https://docwiki.embarcadero.com/Libraries/Athens/en/";

struct TSiteOptions {
  // Base address for jumps into vclN.hlp; "Unit.Class.Member" is appended.
  // Empty: such jumps stay plain text.
  std::string ReferenceUrl = kDefaultReferenceUrl;
  // The project's .cnt contents file, when it has one (read by the caller).
  std::optional<std::string> ContentsText;
  // Reads a picture file that a {bmc ...} reference names; nullopt when it
  // cannot be found or read, or is refused (then Refusal says why).
  std::function<std::optional<std::string>(const std::string& fileName, std::string& refusal)> ReadPictureFile;
  // Threads that render the topic pages; 0: one per processor. The site is
  // the same whatever the number.
  unsigned Threads = 0;
};

// The file name (without ".html") that holds a topic with this id: the id
// itself where it is made of letters, digits, "_" and "." only; otherwise
// every other byte becomes "-" and two upper-case hex digits. Ids that would
// name one of the site's own pages or a device on Windows, or start with a
// dot, get their first character in that form too; very long ids are cut and
// end in a hash so that the name fits any file system.
std::string PageStem(std::string_view id);

// A jump into another help file as an address of the online library
// reference, or empty when the file or the class is not one it knows.
std::string ReferenceAddress(const TLink& link, const std::string& baseUrl);

struct TSiteTopic {
  const TTopic* Topic = nullptr;
  std::string Page;   // "TLamp_Component.html"
  std::string Title;  // what the reader sees as its name
  int Prev = -1;      // neighbours in the topic's browse sequence
  int Next = -1;
};

struct TTocNode {
  std::string Label;
  int Topic = -1;   // -1: a heading with no page of its own (or an address in Url)
  std::string Url;  // an entry of the .cnt that leaves this help
  std::vector<TTocNode> Children;
};

struct TKeyword {
  std::string Text;
  std::vector<int> Topics;  // in the order of the project
};

// How a hotspot resolves.
struct TTarget {
  enum class TKind { Topic, Address, Keywords, Plain };
  TKind Kind = TKind::Plain;
  int Topic = -1;       // TKind::Topic
  std::string Address;  // TKind::Address: an outside address; TKind::Keywords: the A-keyword
  bool InPlace = false;  // a popup or a secondary window: shown on the page itself
};

class TSiteMap {
 public:
  TSiteMap(const THelp& help, const TSiteOptions& options);

  const THelp& Help() const { return FHelp; }
  const TSiteOptions& Options() const { return FOptions; }
  std::string SiteTitle() const;

  std::vector<TSiteTopic> Topics;
  std::vector<TTocNode> Contents;
  std::vector<TKeyword> Keywords;               // K keywords, sorted
  std::map<std::string, TKeyword> AKeywords;    // A keywords by their folded text
  std::vector<TProblem> Problems;               // the project's, the files' and the site's

  // The topic an id names (ids compare without regard to case; [ALIAS]
  // honoured), or -1.
  int FindTopic(std::string_view id) const;
  TTarget Resolve(const TLink& link) const;

 private:
  void IndexTopics();
  void CheckLinks();
  void BuildContents();
  void BuildContentsFromFile(const std::string& text);
  void BuildKeywords();
  void BuildBrowseSequences();

  const THelp& FHelp;
  TSiteOptions FOptions;
  // Looked up by string_view too, so that a look-up needs no string of its own.
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  std::unordered_map<std::string, int, THash, std::equal_to<>> FById;            // folded id -> topic
  std::unordered_map<std::string, std::string, THash, std::equal_to<>> FAliases;  // folded alias -> id
  std::vector<std::string> FKeywordKeys;                  // Keywords' folded texts
  // Targets of each topic's hotspots inside this help, in body order, with
  // the link text that first pointed there (kept only for topics in FNamedByLink).
  std::vector<std::vector<std::pair<int, std::string>>> FOutLinks;
  // Per topic: its title is empty or just its id, so that contents name it
  // by the text of the link that leads there.
  std::vector<bool> FNamedByLink;
};

// The seed of the hashes in page and picture names; it is what the first
// sites were made with, so the names stay as they were.
constexpr std::uint64_t kPageHashSeed = 1469598103934665603ull;

}  // namespace qm::compiler
