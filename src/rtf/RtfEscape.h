#pragma once
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "text/WriteStream.h"

namespace qm {

// Text copied from the unit's code (type, routine and constant entries,
// member declarations): "\", "{" and "}" become literal characters in RTF,
// so a string constant such as 'C:\Temp' or '{' cannot turn into a control
// word or an unbalanced group.
std::string EscapeRtfCode(std::string_view text);
// The same, appended to Out (no temporary string).
void AppendRtfCode(std::string& out, std::string_view text);

// Text taken from comments (descriptions), which come from units that may
// not be the user's own: they are formatted, never executed. A description
// may use these control words, copied as they are:
//   \b \b0 \i \i0 \ul \ul0 \ulnone   bold, italic, underline on and off
//   \par \line \tab                 paragraph and line breaks, tab
//   \fsN (N 2 to 144)               font size in half points
//   \fN (N 0 or 1)                  a font of the file's font table
//   \cfN (N 0 to 15)                a colour of the file's colour table
// and the escapes \\, \{ and \}. Every other control word or symbol (\bin,
// \*, \field, \object, \pict, \'hh, a backslash before a blank or at the
// end) is written as visible text, its backslash doubled, and every bare "{"
// or "}" becomes a literal brace, so the result opens no group and always
// balances, whatever the description holds.
std::string EscapeRtfComment(std::string_view text);
// The same, appended to Out.
void AppendRtfComment(std::string& out, std::string_view text);

// A description's lines kept apart in RTF, which ignores line ends in text:
// a line with text gets a blank before its line end unless it already ends
// with a blank or tab; the first empty line (blanks and tabs only) after a
// line with text becomes "\par" when more text follows, so it starts a new
// paragraph. The line ends stay. A text without line ends comes back as it is.
std::string DescriptionLines(std::string_view text);

// Topic text made from a Unicode unit (UTF-8) on its way to a file: each
// piece written in Windows-1252, a character that code page lacks as "\uN?"
// (a whole piece per Write, as the writers give them).
class TRtfUnicodeStream : public TWriteStream {
 public:
  explicit TRtfUnicodeStream(TWriteStream& out) : FOut(out) {}
  void Write(std::string_view utf8) override;
  void Close() override { FOut.Close(); }

 private:
  TWriteStream& FOut;
  std::string FPiece;
};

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
