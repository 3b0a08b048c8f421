#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::modern {

// How a unit file's bytes were read.
enum class TUnitEncoding {
  Ansi,     // not valid UTF-8 and no byte order mark: Windows-1252, as older units are
  Utf8,     // valid UTF-8 without a byte order mark (plain ASCII falls here too)
  Utf8Bom,  // UTF-8 with its byte order mark
  Utf16Le,  // UTF-16 with the little-endian byte order mark
  Utf16Be,  // UTF-16 with the big-endian byte order mark
};

// A unit's text as UTF-8, whatever its file held; the byte order mark is dropped.
struct TDecodedText {
  std::string Utf8;
  TUnitEncoding Encoding = TUnitEncoding::Ansi;
};

// Reads unit bytes as Unicode: a UTF-8 or UTF-16 byte order mark decides;
// without one, valid UTF-8 is UTF-8 and anything else is Windows-1252.
// Unpaired UTF-16 surrogates and a dangling odd byte become U+FFFD, so no
// input is refused and none is lost silently beyond that one character.
TDecodedText DecodeUnitBytes(std::string_view bytes);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// Each byte as its Windows-1252 character; the five bytes that code page
// leaves undefined (81, 8D, 8F, 90, 9D) become the C1 controls of the same
// number, so the text round-trips.
std::string Windows1252ToUtf8(std::string_view bytes);

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int Windows1252Byte(char32_t codePoint);

// Appends UTF-8 text to RTF: ASCII as it is, every other character as its
// Windows-1252 byte where it has one and as "\uN?" (N the signed 16-bit
// UTF-16 unit, a pair of them above U+FFFF) where not. A byte that is not
// part of valid UTF-8 is taken as a Windows-1252 character. RTF's own
// specials ("\", "{", "}") are not touched: escape them first.
void AppendRtfUnicode(std::string& out, std::string_view utf8);
std::string RtfUnicode(std::string_view utf8);

// Appends the UTF-8 form of a code point (U+FFFD for one out of range).
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace qm::modern
