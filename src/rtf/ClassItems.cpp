#include "rtf/ClassItems.h"

#include "text/Locale.h"

namespace qm {

namespace {

TCharSet MakeSet(std::string_view members) {
  TCharSet set;
  for (char c : members) set.set(static_cast<unsigned char>(c));
  return set;
}

bool In(const TCharSet& set, char c) { return set.test(static_cast<unsigned char>(c)); }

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

std::string NthWord(int n, const std::string& s, const TCharSet& delims) {
  int start = NthWordPos(n, s, delims);
  if (start == 0) return {};
  size_t end = static_cast<size_t>(start - 1);
  while (end < s.size() && !In(delims, s[end])) ++end;
  return s.substr(static_cast<size_t>(start - 1), end - static_cast<size_t>(start - 1));
}

bool IsPrivateMember(const std::string& memberLine) {
  return AsciiUpperCase(NthWord(1, memberLine, VisibilityDelims())) == "PRIVATE";
}

std::string MemberName(const std::string& memberLine) { return NthWord(4, memberLine, MemberNameDelims()); }

std::string DeclarationPart(const std::string& memberLine) {
  size_t bar = memberLine.find('|');
  size_t from = bar == std::string::npos ? 1 : bar + 2;
  if (from >= memberLine.size()) return {};
  return memberLine.substr(from);
}

TClassItems::TClassItems(const TStringList* memberLines) {
  if (!memberLines) return;
  for (const std::string& line : memberLines->Lines()) {
    size_t bar = line.find('|');
    std::string_view after = bar == std::string::npos ? std::string_view(line)
                                                      : std::string_view(line).substr(bar + 1);
    std::string upper = AnsiUpperCase(TrimLeadingBlanks(after));
    if (upper.compare(0, 8, "PROPERTY") != 0) {
      Methods.Add(line);
      continue;
    }
    std::string_view rest = TrimLeadingBlanks(std::string_view(upper).substr(8));
    if (rest.substr(0, 2) == "ON" || rest.find("EVENT") != std::string_view::npos)
      Events.Add(line);
    else
      Properties.Add(line);
  }
}

}  // namespace qm
