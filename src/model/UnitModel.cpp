#include "model/UnitModel.h"

#include <algorithm>

#include "text/Ascii.h"
#include "text/Locale.h"

namespace qm {

bool TMember::IsInherited() const {
  if (Kind == TMemberKind::Method) return Declaration.find("override") != std::string::npos;
  return Declaration.find(':') == std::string::npos;
}

std::string_view VisibilityWord(TVisibility visibility) {
  switch (visibility) {
    case TVisibility::StrictPrivate: return "STRICT PRIVATE";
    case TVisibility::Private: return "PRIVATE";
    case TVisibility::StrictProtected: return "STRICT PROTECTED";
    case TVisibility::Protected: return "PROTECTED";
    case TVisibility::Public: return "PUBLIC";
    case TVisibility::Published: break;
  }
  return "PUBLISHED";
}

std::string_view VisibilityText(TVisibility visibility) {
  switch (visibility) {
    case TVisibility::StrictPrivate: return "strict private";
    case TVisibility::Private: return "private";
    case TVisibility::StrictProtected: return "strict protected";
    case TVisibility::Protected: return "protected";
    case TVisibility::Public: return "public";
    case TVisibility::Published: break;
  }
  return "published";
}

namespace {

bool IsNameDelim(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 32 || c == ' ' || c == '(' || c == ':' || c == ';' || c == '[';
}

// Whether Text holds Word (upper-case ASCII) in any letter case. No byte
// outside ASCII upper-cases to an ASCII letter in the ANSI code page, so this
// is the same as searching the upper-cased text.
bool ContainsAsciiWord(std::string_view text, std::string_view word) {
  for (size_t i = 0; i + word.size() <= text.size(); ++i)
    if (AsciiSameText(text.substr(i, word.size()), word)) return true;
  return false;
}

}  // namespace

std::string_view MemberNameOf(std::string_view declaration) {
  size_t i = 0;
  const size_t n = declaration.size();
  for (int word = 1;; ++word) {
    while (i < n && IsNameDelim(declaration[i])) ++i;
    if (i == n) return {};
    const size_t start = i;
    while (i < n && !IsNameDelim(declaration[i])) ++i;
    if (word == 2) return declaration.substr(start, i - start);
  }
}

TMemberKind PropertyKindOf(std::string_view declaration) {
  // The rest after the word "property" (8 letters), from its first word on.
  const std::string_view rest = TrimLeft(declaration.substr(std::min<size_t>(8, declaration.size())));
  const bool event = (rest.size() >= 2 && AsciiSameText(rest.substr(0, 2), "ON")) || ContainsAsciiWord(rest, "EVENT");
  return event ? TMemberKind::Event : TMemberKind::Property;
}

TMemberKind PropertyKindOf(std::string_view name, std::string_view type) {
  const bool onName = name.size() > 2 && AsciiSameText(name.substr(0, 2), "ON") &&
                      ((name[2] >= 'A' && name[2] <= 'Z') || name[2] == '_' || (name[2] >= '0' && name[2] <= '9'));
  return onName || type.find("Event") != std::string_view::npos ? TMemberKind::Event : TMemberKind::Property;
}

std::string MemberLine(const TMember& member) {
  std::string line(VisibilityWord(member.Visibility));
  line.append(" | ").append(member.Declaration);
  return line;
}

int TGroupCounts::Of(TMemberKind kind) const {
  switch (kind) {
    case TMemberKind::Method: return Methods;
    case TMemberKind::Event: return Events;
    case TMemberKind::Property: break;
  }
  return Properties;
}

TGroupCounts CountGroups(const TClassDecl& cls) {
  TGroupCounts counts;
  for (const TMember& member : cls.Members) {
    if (member.IsPrivate()) continue;
    switch (member.Kind) {
      case TMemberKind::Method: ++counts.Methods; break;
      case TMemberKind::Event: ++counts.Events; break;
      case TMemberKind::Property: ++counts.Properties; break;
    }
  }
  return counts;
}

}  // namespace qm
