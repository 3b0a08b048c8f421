#pragma once
#include <bitset>
#include <memory>
#include <string>
#include <string_view>

#include "text/StringList.h"

namespace qm {

using TCharSet = std::bitset<256>;

// Blank, "(", ":", ";", "[" and the control characters (line breaks, tabs):
// word 4 of a member line is the member name.
const TCharSet& MemberNameDelims();
// Blank and "|": word 1 of a member line is its visibility.
const TCharSet& VisibilityDelims();

// 1-based position of the N-th word of S, 0 when there is none.
int NthWordPos(int n, const std::string& s, const TCharSet& delims);
// The N-th word of S, empty when there is none.
std::string NthWord(int n, const std::string& s, const TCharSet& delims);
// The same as a view into S.
std::string_view NthWordView(int n, const std::string& s, const TCharSet& delims);

// A member line is private when its visibility word is PRIVATE. (Searching
// the whole line would hide public members such as PrivateKey.)
bool IsPrivateMember(const std::string& memberLine);
// The member name: word 4 under MemberNameDelims.
std::string MemberName(const std::string& memberLine);
std::string_view MemberNameView(const std::string& memberLine);
// The text from the second character after the first "|" (from the second
// character when there is none).
std::string DeclarationPart(const std::string& memberLine);
std::string_view DeclarationPartView(const std::string& memberLine);

// One class's member lines split into properties, methods and events.
class TClassItems {
 public:
  explicit TClassItems(const TStringList* memberLines);

  TStringList Properties;
  TStringList Methods;
  TStringList Events;
};

// The split of a class's member lines, shared by the scan (counts, template
// lines) and the three member writers: made again only when the lines have
// changed since (the list's stamp). Shared ownership, so a scan started while
// messages are processed cannot pull a split from under the one it
// interrupted.
std::shared_ptr<const TClassItems> ClassItemsOf(const TStringList* memberLines);

}  // namespace qm
