#include "rtf/ClassItems.h"

#include "text/Locale.h"

namespace qm {

namespace {

TCharSet MakeSet(std::string_view members) {
  TCharSet set;
  for (char c : members) set.set(static_cast<unsigned char>(c));
  return set;
}

bool In(const TCharSet& set, char c) { return set[static_cast<unsigned char>(c)]; }

// Drops the leading characters with codes 0 to 32.
std::string_view TrimLeadingBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  return text.substr(i);
}

}  // namespace

const TCharSet& MemberNameDelims() {
  // Line breaks and tabs end a name too: "function GetValue" with its result
  // type on the next line must not carry the line break into topic ids and
  // link template lines.
  static const TCharSet set = [] {
    TCharSet delims = MakeSet(" (:;[");
    for (int c = 0; c < 32; ++c) delims.set(static_cast<size_t>(c));
    return delims;
  }();
  return set;
}

const TCharSet& VisibilityDelims() {
  static const TCharSet set = MakeSet(" |");
  return set;
}

int NthWordPos(int n, const std::string& s, const TCharSet& delims) {
  const int length = static_cast<int>(s.size());
  auto at = [&](int i) { return s[static_cast<size_t>(i - 1)]; };
  int count = 0;
  int i = 1;
  if (n <= 0) return 0;
  while (i <= length) {
    while (i <= length && In(delims, at(i))) ++i;
    if (i > length) break;
    if (++count == n) return i;
    while (i <= length && !In(delims, at(i))) ++i;
  }
  return 0;
}

std::string_view NthWordView(int n, const std::string& s, const TCharSet& delims) {
  int start = NthWordPos(n, s, delims);
  if (start == 0) return {};
  size_t end = static_cast<size_t>(start - 1);
  while (end < s.size() && !In(delims, s[end])) ++end;
  return std::string_view(s).substr(static_cast<size_t>(start - 1), end - static_cast<size_t>(start - 1));
}

std::string NthWord(int n, const std::string& s, const TCharSet& delims) {
  return std::string(NthWordView(n, s, delims));
}

bool IsPrivateMember(const std::string& memberLine) {
  return AsciiSameText(NthWordView(1, memberLine, VisibilityDelims()), "PRIVATE");
}

std::string_view MemberNameView(const std::string& memberLine) {
  return NthWordView(4, memberLine, MemberNameDelims());
}

std::string MemberName(const std::string& memberLine) { return std::string(MemberNameView(memberLine)); }

std::string_view DeclarationPartView(const std::string& memberLine) {
  size_t bar = memberLine.find('|');
  size_t from = bar == std::string::npos ? 1 : bar + 2;
  if (from >= memberLine.size()) return {};
  return std::string_view(memberLine).substr(from);
}

std::string DeclarationPart(const std::string& memberLine) {
  return std::string(DeclarationPartView(memberLine));
}

namespace {

// Whether Text holds Word (upper-case ASCII) in any letter case. No byte
// outside ASCII upper-cases to an ASCII letter in the ANSI code page, so this
// is the same as searching the upper-cased text.
bool ContainsAsciiWord(std::string_view text, std::string_view word) {
  for (size_t i = 0; i + word.size() <= text.size(); ++i)
    if (AsciiSameText(text.substr(i, word.size()), word)) return true;
  return false;
}

bool StartsWithAsciiWord(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && AsciiSameText(text.substr(0, word.size()), word);
}

}  // namespace

TClassItems::TClassItems(const TStringList* memberLines) {
  if (!memberLines) return;
  for (TStringList* list : {&Properties, &Methods, &Events}) list->Reserve(memberLines->Count());
  for (const std::string& line : memberLines->Lines()) {
    size_t bar = line.find('|');
    std::string_view after = bar == std::string::npos ? std::string_view(line)
                                                      : std::string_view(line).substr(bar + 1);
    after = TrimLeadingBlanks(after);
    if (!StartsWithAsciiWord(after, "PROPERTY")) {
      Methods.Add(line);
      continue;
    }
    std::string_view rest = TrimLeadingBlanks(after.substr(8));
    if (StartsWithAsciiWord(rest, "ON") || ContainsAsciiWord(rest, "EVENT"))
      Events.Add(line);
    else
      Properties.Add(line);
  }
}

std::shared_ptr<const TClassItems> ClassItemsOf(const TStringList* memberLines) {
  thread_local struct {
    const TStringList* List = nullptr;
    std::uint64_t Stamp = 0;
    std::shared_ptr<const TClassItems> Items;
  } cache;
  const std::uint64_t stamp = memberLines ? memberLines->Stamp() : 0;
  if (!cache.Items || cache.List != memberLines || cache.Stamp != stamp) {
    cache.Items = std::make_shared<const TClassItems>(memberLines);
    cache.List = memberLines;
    cache.Stamp = stamp;
  }
  return cache.Items;
}

}  // namespace qm
