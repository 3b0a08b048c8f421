#include "compiler/SiteMap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <unordered_set>

#include "text/Ascii.h"
#include "text/Unicode.h"

namespace qm::compiler {
namespace {

constexpr size_t kMaxStem = 160;  // bytes; leaves room for ".html" and suffixes
// Units, classes, member lists, members, and room for two more.
constexpr int kMaxContentsDepth = 6;

bool IsPlainIdChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// Names the site uses itself.
bool IsSitePageStem(std::string_view stem) {
  const std::string folded = AsciiLowerCase(stem);
  return folded == "index" || folded == "keywords" || folded == "search";
}

// Names Windows keeps for devices: "CON" opens the console there, and so do
// "Con.Types" and "con.html", whatever follows the dot.
bool IsDeviceName(std::string_view part) {
  static const std::array<std::string_view, 5> kNames = {"con", "prn", "aux", "nul", "clock$"};
  const std::string folded = AsciiLowerCase(part);
  for (std::string_view name : kNames)
    if (folded == name) return true;
  return folded.size() == 4 && (folded.starts_with("com") || folded.starts_with("lpt")) && folded[3] >= '1' &&
         folded[3] <= '9';
}

void AppendEscaped(std::string& out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '-';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

std::string_view TrimmedView(std::string_view text) { return TrimOf(text, " \t\r\n"); }
std::string Trimmed(std::string_view text) { return std::string(TrimmedView(text)); }

// Where the standard classes live in the library reference.
std::string_view UnitOfClass(std::string_view folded) {
  static const std::array<std::pair<std::string_view, std::string_view>, 13> kUnits = {{
      {"tobject", "System"},
      {"tpersistent", "System.Classes"},
      {"tcomponent", "System.Classes"},
      {"tcollection", "System.Classes"},
      {"tcollectionitem", "System.Classes"},
      {"tcontrol", "Vcl.Controls"},
      {"twincontrol", "Vcl.Controls"},
      {"tcustomcontrol", "Vcl.Controls"},
      {"tgraphiccontrol", "Vcl.Controls"},
      {"tcustomform", "Vcl.Forms"},
      {"tform", "Vcl.Forms"},
      {"tcanvas", "Vcl.Graphics"},
      {"tgraphic", "Vcl.Graphics"},
  }};
  for (const auto& [name, unit] : kUnits)
    if (name == folded) return unit;
  return {};
}

// A help macro's name and its arguments, quotes removed.
struct TMacro {
  std::string Name;
  std::vector<std::string> Args;
};

TMacro ParseMacro(std::string_view text) {
  TMacro macro;
  size_t open = text.find('(');
  macro.Name = AsciiLowerCase(Trimmed(text.substr(0, open)));
  if (open == std::string_view::npos) return macro;
  size_t close = text.rfind(')');
  std::string_view inner = text.substr(open + 1, close == std::string_view::npos || close < open ? std::string_view::npos
                                                                                                  : close - open - 1);
  std::string arg;
  char quote = 0;
  for (char c : inner) {
    if (quote) {
      if ((quote == '`' && c == '\'') || (quote == '"' && c == '"'))
        quote = 0;
      else
        arg += c;
    } else if (c == '`' || c == '"') {
      quote = c;
    } else if (c == ',') {
      macro.Args.push_back(Trimmed(arg));
      arg.clear();
    } else {
      arg += c;
    }
  }
  macro.Args.push_back(Trimmed(arg));
  return macro;
}

bool SameFileName(std::string_view a, std::string_view b) {
  auto name = [](std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    return AsciiLowerCase(slash == std::string_view::npos ? path : path.substr(slash + 1));
  };
  return name(a) == name(b);
}

}  // namespace

std::string PageStem(std::string_view id) {
  std::string stem;
  stem.reserve(id.size());
  // The first character of a part named like a device (any part between
  // dots) is escaped, as is that of a site page's name or a leading dot.
  bool escapeNext = id.empty() || id[0] == '.' || IsSitePageStem(id);
  for (size_t i = 0; i < id.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(id[i]);
    if (i == 0 || id[i - 1] == '.') {
      const size_t dot = id.find('.', i);
      escapeNext = escapeNext || IsDeviceName(id.substr(i, dot == std::string_view::npos ? dot : dot - i));
    }
    if (IsPlainIdChar(c) && !escapeNext)
      stem += static_cast<char>(c);
    else
      AppendEscaped(stem, c);
    escapeNext = false;
  }
  // A name starting with "-" reads as an option to the shell's tools (cp *.html).
  if (stem.starts_with('-')) stem.insert(0, "_");
  if (stem.size() > kMaxStem) {
    static const char kHex[] = "0123456789abcdef";
    std::uint64_t hash = Fnv1a(id, kPageHashSeed);
    stem.resize(kMaxStem - 17);
    // Never leave half an escape behind the cut.
    size_t dash = stem.rfind('-');
    if (dash != std::string::npos && stem.size() - dash < 3) stem.resize(dash);
    stem += "-";
    for (int shift = 60; shift >= 0; shift -= 4) stem += kHex[(hash >> shift) & 15];
  }
  return stem;
}

std::string ReferenceAddress(const TLink& link, const std::string& baseUrl) {
  if (baseUrl.empty() || link.File.empty()) return {};
  std::string file = AsciiLowerCase(link.File);
  size_t slash = file.find_last_of("/\\");
  if (slash != std::string::npos) file.erase(0, slash + 1);
  if (!file.starts_with("vcl") || !file.ends_with(".hlp")) return {};
  // Today's lists name the page itself: "System.Classes.TPersistent.Assign".
  if (std::count(link.Target.begin(), link.Target.end(), '.') >= 2) {
    for (char c : link.Target)
      if (!IsPlainIdChar(static_cast<unsigned char>(c))) return {};
    if (link.Target.front() == '.' || link.Target.back() == '.' || link.Target.find("..") != std::string::npos) return {};
    return baseUrl + link.Target;
  }
  size_t split = link.Target.find('_');
  if (split == std::string::npos || split == 0 || split + 1 == link.Target.size()) return {};
  std::string_view className = std::string_view(link.Target).substr(0, split);
  std::string_view member = std::string_view(link.Target).substr(split + 1);
  std::string_view unit = UnitOfClass(AsciiLowerCase(className));
  if (unit.empty()) return {};
  for (char c : member)
    if (!IsPlainIdChar(static_cast<unsigned char>(c)) || c == '.') return {};
  std::string address = baseUrl;
  address += unit;
  address += '.';
  address += className;
  address += '.';
  address += member;
  return address;
}

TSiteMap::TSiteMap(const THelp& help, const TSiteOptions& options) : FHelp(help), FOptions(options) {
  Problems = help.Project.Problems;
  for (const auto& [alias, target] : help.Project.Alias) FAliases.emplace(AsciiLowerCase(Trimmed(alias)), Trimmed(target));
  for (const TTopicFile& file : help.Files) Problems.insert(Problems.end(), file.Problems.begin(), file.Problems.end());
  IndexTopics();
  CheckLinks();
  BuildKeywords();
  BuildBrowseSequences();
  BuildContents();
}

std::string TSiteMap::SiteTitle() const {
  if (!FHelp.Project.Title.empty()) return FHelp.Project.Title;
  std::string name = FHelp.Project.Path;
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name.empty() ? "Help" : name + " Help";
}

void TSiteMap::IndexTopics() {
  std::unordered_set<std::string> usedStems;  // folded: pages must differ on a file system that ignores case
  std::unordered_map<std::string, int> nextNumber;  // folded stem -> the number its next duplicate may take
  size_t count = 0;
  for (const TTopicFile& file : FHelp.Files) count += file.Topics.size();
  Topics.reserve(count);
  usedStems.reserve(count);
  FById.reserve(count);

  int untitled = 0;
  for (const TTopicFile& file : FHelp.Files) {
    for (const TTopic& topic : file.Topics) {
      TSiteTopic site;
      site.Topic = &topic;
      int index = static_cast<int>(Topics.size());
      for (const std::string& id : topic.Ids) {
        std::string key = AsciiLowerCase(id);
        auto [it, added] = FById.emplace(std::move(key), index);
        if (added || it->second == index) continue;
        // Ids ignore case, so an id written the same and one differing in case
        // only are both duplicates; jumps go to the first.
        const TTopic& first = *Topics[it->second].Topic;
        auto same = std::find_if(first.Ids.begin(), first.Ids.end(),
                                 [&](const std::string& other) { return AsciiSameText(other, id); });
        if (same == first.Ids.end()) continue;
        const std::string which = *same == id ? "the topic" : "\"" + *same + "\"";
        Problems.push_back({topic.SourceFile, id,
                            "duplicate topic id \"" + id + "\" (ids ignore case); jumps go to " + which + " in " +
                                first.SourceFile + ", this topic gets a page of its own"});
      }
      std::string stem = topic.Ids.empty() ? "topic-" + std::to_string(++untitled) : PageStem(topic.Ids.front());
      // A duplicate keeps its id's page name with a number after it.
      // The next number to try is kept per name, so that many duplicates of
      // one id are named in one pass.
      if (!usedStems.insert(AsciiLowerCase(stem)).second) {
        const std::string base = stem;
        int& n = nextNumber.try_emplace(AsciiLowerCase(base), 2).first->second;
        do stem = base + "-" + std::to_string(n++);
        while (!usedStems.insert(AsciiLowerCase(stem)).second);
      }
      site.Page = stem + ".html";
      site.Title = Trimmed(topic.Title);
      if (site.Title.empty()) site.Title = topic.Ids.empty() ? "Untitled topic" : topic.Ids.front();
      // Its contents entry takes the text of the link that leads there
      // when the title says no more than the id.
      const std::string_view title = TrimmedView(topic.Title);
      FNamedByLink.push_back(title.empty() || (!topic.Ids.empty() && AsciiSameText(title, topic.Ids.front())));
      Topics.push_back(std::move(site));
    }
  }
}

int TSiteMap::FindTopic(std::string_view id) const {
  // Folded on the stack: this runs for every hotspot of every page.
  std::string_view trimmed = TrimmedView(id);
  char buffer[256];
  std::string longer;
  char* folded = buffer;
  if (trimmed.size() > sizeof buffer) {
    longer.resize(trimmed.size());
    folded = longer.data();
  }
  for (size_t i = 0; i < trimmed.size(); ++i) folded[i] = AsciiLower(trimmed[i]);
  const std::string_view key(folded, trimmed.size());
  auto it = FById.find(key);
  if (it != FById.end()) return it->second;
  auto alias = FAliases.find(key);
  if (alias == FAliases.end()) return -1;
  it = FById.find(AsciiLowerCase(alias->second));
  return it == FById.end() ? -1 : it->second;
}

TTarget TSiteMap::Resolve(const TLink& link) const {
  TTarget target;
  if (link.IsMacro) {
    TMacro macro = ParseMacro(link.Target);
    bool alink = macro.Name == "alink" || macro.Name == "al";
    bool klink = macro.Name == "klink" || macro.Name == "kl";
    if ((alink || klink) && !macro.Args.empty()) {
      // The first keyword of the list that some topic carries.
      size_t start = 0;
      const std::string& list = macro.Args[0];
      while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string key = AsciiLowerCase(Trimmed(std::string_view(list).substr(start, end - start)));
        start = end + 1;
        const TKeyword* keyword = nullptr;
        if (alink) {
          auto it = AKeywords.find(key);
          if (it != AKeywords.end()) keyword = &it->second;
        } else {
          auto it = std::lower_bound(FKeywordKeys.begin(), FKeywordKeys.end(), key);
          if (it != FKeywordKeys.end() && *it == key) keyword = &Keywords[it - FKeywordKeys.begin()];
        }
        if (!keyword) continue;
        if (keyword->Topics.size() == 1) {
          target.Kind = TTarget::TKind::Topic;
          target.Topic = keyword->Topics.front();
        } else {
          target.Kind = TTarget::TKind::Keywords;
          target.Address = (alink ? "a:" : "k:") + key;
        }
        return target;
      }
      return target;
    }
    bool jump = macro.Name == "jumpid" || macro.Name == "ji";
    bool popup = macro.Name == "popupid" || macro.Name == "pi";
    if ((jump || popup) && macro.Args.size() >= 2) {
      TLink inner;
      inner.Kind = popup ? TLink::TKind::Popup : TLink::TKind::Jump;
      inner.Target = macro.Args[1];
      inner.File = macro.Args[0];
      return Resolve(inner);
    }
    return target;
  }
  if (!link.File.empty() && !SameFileName(link.File, FHelp.Project.HelpFile)) {
    target.Address = ReferenceAddress(link, FOptions.ReferenceUrl);
    if (!target.Address.empty()) target.Kind = TTarget::TKind::Address;
    return target;
  }
  target.Topic = FindTopic(link.Target);
  if (target.Topic < 0) return target;
  target.Kind = TTarget::TKind::Topic;
  target.InPlace = link.Kind == TLink::TKind::Popup || (!link.Window.empty() && !AsciiSameText(link.Window, "main"));
  return target;
}

void TSiteMap::CheckLinks() {
  FOutLinks.assign(Topics.size(), {});
  for (size_t t = 0; t < Topics.size(); ++t) {
    const TTopic& topic = *Topics[t].Topic;
    const std::string topicName = topic.Ids.empty() ? Topics[t].Title : topic.Ids.front();
    std::set<std::string> reported;
    const TLink* previous = nullptr;
    std::string text;
    auto finish = [&]() {
      if (!previous) return;
      const TLink& link = *previous;
      bool internal = !link.IsMacro && (link.File.empty() || SameFileName(link.File, FHelp.Project.HelpFile));
      if (internal) {
        int target = FindTopic(link.Target);
        if (target >= 0) {
          FOutLinks[t].emplace_back(target, FNamedByLink[target] ? Trimmed(text) : std::string());
        } else if (reported.insert(AsciiLowerCase(link.Target)).second) {
          Problems.push_back({topic.SourceFile, topicName,
                              std::string(link.Kind == TLink::TKind::Popup ? "popup of" : "jump to") +
                                  " missing topic \"" + link.Target + "\""});
        }
      }
      previous = nullptr;
      text.clear();
    };
    for (const TParagraph& paragraph : topic.Body) {
      for (const TInline& piece : paragraph.Inlines) {
        if (!piece.Link) {
          finish();
          continue;
        }
        if (previous && !(*previous == *piece.Link)) finish();
        previous = &*piece.Link;
        if (piece.Kind == TInline::TKind::Text) text += piece.Text;
      }
      finish();
    }
  }
}

void TSiteMap::BuildKeywords() {
  std::map<std::string, size_t> byKey;
  for (size_t t = 0; t < Topics.size(); ++t) {
    for (const std::string& raw : Topics[t].Topic->Keywords) {
      std::string text = Trimmed(raw);
      if (text.empty()) continue;
      auto [it, added] = byKey.emplace(AsciiLowerCase(text), Keywords.size());
      if (added) Keywords.push_back({text, {}});
      std::vector<int>& list = Keywords[it->second].Topics;
      if (list.empty() || list.back() != static_cast<int>(t)) list.push_back(static_cast<int>(t));
    }
    for (const std::string& raw : Topics[t].Topic->AKeywords) {
      std::string text = Trimmed(raw);
      if (text.empty()) continue;
      TKeyword& keyword = AKeywords[AsciiLowerCase(text)];
      if (keyword.Text.empty()) keyword.Text = text;
      if (keyword.Topics.empty() || keyword.Topics.back() != static_cast<int>(t))
        keyword.Topics.push_back(static_cast<int>(t));
    }
  }
  std::vector<std::pair<std::string, size_t>> order;  // folded text, index
  order.reserve(Keywords.size());
  for (const auto& [key, index] : byKey) order.emplace_back(key, index);  // byKey is sorted
  std::vector<TKeyword> sorted;
  sorted.reserve(Keywords.size());
  for (auto& [key, index] : order) {
    sorted.push_back(std::move(Keywords[index]));
    FKeywordKeys.push_back(std::move(key));
  }
  Keywords = std::move(sorted);
}

void TSiteMap::BuildBrowseSequences() {
  // Group, then the sequence text; topics with the same text keep the order of the project.
  struct TEntry {
    std::string Group, Sequence;
    int Topic;
  };
  std::vector<TEntry> entries;
  for (size_t t = 0; t < Topics.size(); ++t) {
    std::string browse = Trimmed(Topics[t].Topic->Browse);
    if (browse.empty()) continue;
    size_t colon = browse.find(':');
    TEntry entry{colon == std::string::npos ? browse : Trimmed(browse.substr(0, colon)),
                 colon == std::string::npos ? "" : Trimmed(browse.substr(colon + 1)), static_cast<int>(t)};
    if (AsciiLowerCase(entry.Sequence) == "auto") entry.Sequence.clear();
    // "+ auto" or "+" alone: one sequence in the order of the project.
    if (colon == std::string::npos && AsciiLowerCase(entry.Group) == "auto") entry.Group.clear();
    entries.push_back(std::move(entry));
  }
  std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
    std::string ga = AsciiLowerCase(a.Group), gb = AsciiLowerCase(b.Group);
    return ga != gb ? ga < gb : AsciiLowerCase(a.Sequence) < AsciiLowerCase(b.Sequence);
  });
  for (size_t i = 1; i < entries.size(); ++i) {
    if (AsciiLowerCase(entries[i].Group) != AsciiLowerCase(entries[i - 1].Group)) continue;
    Topics[entries[i].Topic].Prev = entries[i - 1].Topic;
    Topics[entries[i - 1].Topic].Next = entries[i].Topic;
  }
}

void TSiteMap::BuildContents() {
  if (FOptions.ContentsText) {
    BuildContentsFromFile(*FOptions.ContentsText);
    return;
  }
  // Units first, each followed by what its topic leads to: classes, then
  // member lists, then members. A topic appears once, at the shallowest
  // place a link from a unit reaches it; topics no unit reaches follow.
  std::vector<char> placed(Topics.size(), 0);
  std::vector<int> roots;
  for (size_t t = 0; t < Topics.size(); ++t)
    for (const std::string& keyword : Topics[t].Topic->Keywords)
      if (AsciiSameText(TrimmedView(keyword), "units")) {
        roots.push_back(static_cast<int>(t));
        break;
      }

  auto label = [&](int topic, const std::string& linkText) {
    return !FNamedByLink[topic] || linkText.empty() ? Topics[topic].Title : linkText;
  };

  // Breadth first over all roots at once, so that depth decides the parent.
  auto grow = [&](const std::vector<int>& starts) {
    struct TQueued {
      int Topic;
      TTocNode* Node;
      int Depth;
    };
    std::deque<TQueued> queue;
    size_t before = Contents.size();
    for (int root : starts) {
      if (placed[root]) continue;
      placed[root] = 1;
      Contents.push_back({label(root, {}), root, {}, {}});
    }
    // Pointers stay valid: a node's children are all added before any of
    // them is queued, and no vector grows again once its nodes are queued.
    for (size_t i = before; i < Contents.size(); ++i) queue.push_back({Contents[i].Topic, &Contents[i], 1});
    while (!queue.empty()) {
      TQueued at = queue.front();
      queue.pop_front();
      // A chain of topics each leading to the next stops nesting here and
      // goes on at the top level.
      if (at.Topic < 0 || at.Depth >= kMaxContentsDepth) continue;
      for (const auto& [target, text] : FOutLinks[at.Topic]) {
        if (placed[target]) continue;
        placed[target] = 1;
        at.Node->Children.push_back({label(target, text), target, {}, {}});
      }
      for (TTocNode& child : at.Node->Children) queue.push_back({child.Topic, &child, at.Depth + 1});
    }
  };
  grow(roots);
  if (roots.empty()) {
    for (size_t t = 0; t < Topics.size(); ++t)
      if (!placed[t]) grow({static_cast<int>(t)});
    return;
  }
  // After the units, the topics none of them leads to, under a heading.
  std::vector<TTocNode> units = std::move(Contents);
  Contents.clear();
  for (size_t t = 0; t < Topics.size(); ++t)
    if (!placed[t]) grow({static_cast<int>(t)});
  if (!Contents.empty()) units.push_back({"Other topics", -1, {}, std::move(Contents)});
  Contents = std::move(units);
}

void TSiteMap::BuildContentsFromFile(const std::string& bytes) {
  // ".cnt" lines: "LEVEL Text" opens a heading, "LEVEL Text=target" is an
  // entry, ":Command" lines set options this site does not need. The pages
  // are UTF-8; a file written on Windows is not.
  const std::string text = Utf8OrWindows1252(bytes);
  std::vector<TTocNode*> open;  // open[level - 1]
  const std::string& cntFile = FHelp.Project.ContentsFile;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = Trimmed(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == ':' || line[0] == ';') continue;
    size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits == 0 || digits > 2) continue;
    int level = std::stoi(line.substr(0, digits));
    if (level < 1) continue;
    level = std::min<int>(level, static_cast<int>(open.size()) + 1);
    std::string rest = Trimmed(std::string_view(line).substr(digits));
    TTocNode node;
    size_t equals = rest.find('=');
    node.Label = Trimmed(std::string_view(rest).substr(0, equals));
    if (equals != std::string::npos) {
      std::string targetText = Trimmed(std::string_view(rest).substr(equals + 1));
      TLink link;
      size_t window = targetText.find('>');
      if (window != std::string::npos) {
        link.Window = targetText.substr(window + 1);
        targetText.erase(window);
      }
      size_t at = targetText.find('@');
      if (at != std::string::npos) {
        link.File = Trimmed(std::string_view(targetText).substr(at + 1));
        targetText.erase(at);
      }
      link.Target = Trimmed(targetText);
      TTarget target = Resolve(link);
      if (target.Kind == TTarget::TKind::Topic) {
        node.Topic = target.Topic;
      } else if (target.Kind == TTarget::TKind::Address) {
        node.Url = target.Address;
      } else if (link.File.empty() || SameFileName(link.File, FHelp.Project.HelpFile)) {
        Problems.push_back({cntFile, link.Target, "contents entry \"" + node.Label + "\" names a missing topic"});
      }
    }
    std::vector<TTocNode>& siblings = level == 1 ? Contents : open[level - 2]->Children;
    siblings.push_back(std::move(node));
    open.resize(level - 1);
    open.push_back(&siblings.back());
  }
}

}  // namespace qm::compiler
