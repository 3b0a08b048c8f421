#include "modern/UnitUnicode.h"

#include <cstddef>
#include <cstdint>

namespace qm::modern {

namespace {

void AppendUnicodeEscape(std::string& out, char32_t unit) {
  out += "\\u";
  out += std::to_string(static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint16_t>(unit))));
  out += '?';
}

void AppendRtfChar(std::string& out, char32_t cp) {
  const int byte = Windows1252Byte(cp);
  if (byte >= 0) {
    out += static_cast<char>(byte);
  } else if (cp > 0xFFFF) {
    const char32_t v = cp - 0x10000;
    AppendUnicodeEscape(out, 0xD800 + (v >> 10));
    AppendUnicodeEscape(out, 0xDC00 + (v & 0x3FF));
  } else {
    AppendUnicodeEscape(out, cp);
  }
}

}  // namespace

TDecodedText DecodeUnitBytes(std::string_view bytes) {
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts("\xEF\xBB\xBF")) {
    // A byte order mark promises UTF-8; bytes that break the promise still
    // come through, each read as a Windows-1252 character.
    std::string_view rest = bytes.substr(3);
    if (IsValidUtf8(rest)) return {std::string(rest), TUnitEncoding::Utf8Bom};
    std::string out;
    out.reserve(rest.size());
    const auto* p = reinterpret_cast<const unsigned char*>(rest.data());
    for (std::size_t i = 0; i < rest.size();) {
      char32_t cp;
      std::size_t len = DecodeUtf8(p + i, rest.size() - i, cp);
      if (len == 0) cp = Windows1252Char(p[i]), len = 1;
      AppendUtf8(out, cp);
      i += len;
    }
    return {std::move(out), TUnitEncoding::Utf8Bom};
  }
  if (starts("\xFF\xFE")) return {Utf16ToUtf8(bytes.substr(2), false), TUnitEncoding::Utf16Le};
  if (starts("\xFE\xFF")) return {Utf16ToUtf8(bytes.substr(2), true), TUnitEncoding::Utf16Be};
  if (IsValidUtf8(bytes)) return {std::string(bytes), TUnitEncoding::Utf8};
  return {Windows1252ToUtf8(bytes), TUnitEncoding::Ansi};
}

void AppendRtfUnicode(std::string& out, std::string_view utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t from = 0, i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    out.append(utf8.data() + from, i - from);
    char32_t cp;
    std::size_t len = DecodeUtf8(p + i, n - i, cp);
    if (len == 0) cp = Windows1252Char(p[i]), len = 1;
    AppendRtfChar(out, cp);
    i += len;
    from = i;
  }
  out.append(utf8.data() + from, n - from);
}

std::string RtfUnicode(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  AppendRtfUnicode(out, utf8);
  return out;
}

}  // namespace qm::modern
