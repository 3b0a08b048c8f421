#pragma once
#include <cstddef>
#include <cstring>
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

// The parts of a piece. String literals, most of every piece, have their
// length known at compile time (only literals are passed as char arrays).
template <std::size_t N>
constexpr std::size_t PartSize(const char (&)[N]) {
  return N - 1;
}
inline std::size_t PartSize(std::string_view text) { return text.size(); }

template <std::size_t N>
inline void CopyPart(char*& to, const char (&literal)[N]) {
  std::memcpy(to, literal, N - 1);
  to += N - 1;
}
inline void CopyPart(char*& to, std::string_view text) {
  if (!text.empty()) std::memcpy(to, text.data(), text.size());
  to += text.size();
}

// Out becomes the parts joined: sized once, then each part copied in. Its
// capacity is kept, so building pieces one after the other in the same
// string allocates only while it grows.
template <typename... TParts>
void AssignJoined(std::string& out, const TParts&... parts) {
  out.resize((PartSize(parts) + ...));
  char* to = out.data();
  (CopyPart(to, parts), ...);
}

}  // namespace qm
