#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

// Text copied from the unit's code (type, routine and constant entries,
// member declarations): "\", "{" and "}" become literal characters in RTF,
// so a string constant such as 'C:\Temp' or '{' cannot turn into a control
// word or an unbalanced group.
std::string EscapeRtfCode(std::string_view text);
// The same, appended to Out (no temporary string).
void AppendRtfCode(std::string& out, std::string_view text);

// Text taken from comments (descriptions). Authors may format descriptions
// with RTF control words, so "\" is kept; a bare "{" or "}" becomes a literal
// brace. A backslash that already escapes "\", "{" or "}" is kept together
// with that character, and a backslash at the very end is doubled, so that
// it cannot swallow the brace of the piece written after the description.
std::string EscapeRtfComment(std::string_view text);
// The same, appended to Out.
void AppendRtfComment(std::string& out, std::string_view text);

// One part of a piece. String literals, most of every piece, go in without
// measuring their length again (only literals are passed as char arrays).
template <std::size_t N>
void AppendPart(std::string& out, const char (&literal)[N]) {
  out.append(literal, N - 1);
}
inline void AppendPart(std::string& out, std::string_view text) { out.append(text.data(), text.size()); }

// Out becomes the parts joined; its capacity is kept, so building pieces one
// after the other in the same string allocates only while it grows.
template <typename... TParts>
void AssignJoined(std::string& out, const TParts&... parts) {
  out.clear();
  (AppendPart(out, parts), ...);
}

}  // namespace qm
