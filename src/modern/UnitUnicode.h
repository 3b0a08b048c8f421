#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "text/Unicode.h"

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

// Appends UTF-8 text to RTF: ASCII as it is, every other character as its
// Windows-1252 byte where it has one and as "\uN?" (N the signed 16-bit
// UTF-16 unit, a pair of them above U+FFFF) where not. A byte that is not
// part of valid UTF-8 is taken as a Windows-1252 character. RTF's own
// specials ("\", "{", "}") are not touched: escape them first.
void AppendRtfUnicode(std::string& out, std::string_view utf8);
std::string RtfUnicode(std::string_view utf8);

}  // namespace qm::modern
