#include "driver/UnitText.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "scanner/PasScanner.h"
#include "text/Ascii.h"
#include "text/CharClass.h"
#include "text/Locale.h"
#include "text/Unicode.h"

namespace qm {

namespace {

// Whether every line of Bytes already ends in CR LF and it holds no NUL, so
// that joining its lines gives it back unchanged: the usual unit file.
bool IsPlainCrlf(const std::string& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  if (n == 0) return true;
  // One branch-free pass the compiler can vectorise: an LF must stand
  // exactly where a CR stands before it, and no byte may be NUL.
  unsigned char bad = (p[0] == '\n') | (p[0] == 0) | (p[n - 1] == '\r');
  for (std::size_t i = 1; i < n; ++i) {
    const unsigned char lineFeed = p[i] == '\n', afterReturn = p[i - 1] == '\r', nul = p[i] == 0;
    bad |= nul | (lineFeed ^ afterReturn);
  }
  return bad == 0;
}

}  // namespace

// The same text as reading the file as lines and joining them.
std::string JoinLinesCrlf(std::string bytes) {
  if (IsPlainCrlf(bytes)) {
    if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
    return bytes;
  }
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16 + 2);
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    // Copy the run up to the next line end or NUL in one piece.
    const char* stop = p;
    while (stop < end && *stop != '\r' && *stop != '\n' && *stop != '\0') ++stop;
    text.append(p, stop);
    p = stop;
    if (p == end) break;
    if (*p == '\0') {
      // The scanner's text ends at its first NUL: a stray NUL byte must not
      // hide the declarations and descriptions after it.
      text += ' ';
      ++p;
    } else {
      text += "\r\n";
      p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
    }
  }
  if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n') text += "\r\n";
  return text;
}

int LineOfOffset(const std::string& text, std::int32_t offset) {
  int line = 1;
  size_t end = offset < 0 ? 0 : std::min(text.size(), static_cast<size_t>(offset));
  for (size_t i = 0; i < end; ++i)
    if (text[i] == '\n') ++line;
  return line;
}

bool IsUtf16Text(std::string_view bytes) {
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
    return true;
  // Without a mark: ASCII text in UTF-16 has a zero in every other byte.
  const size_t pairs = std::min<size_t>(bytes.size() / 2, 32);
  if (pairs < 4) return false;
  size_t zeroHigh[2] = {0, 0};
  for (size_t i = 0; i < pairs; ++i) {
    const char a = bytes[2 * i], b = bytes[2 * i + 1];
    zeroHigh[0] += a != '\0' && b == '\0';  // little-endian
    zeroHigh[1] += a == '\0' && b != '\0';  // big-endian
  }
  return zeroHigh[0] == pairs || zeroHigh[1] == pairs;
}

namespace {

bool HasUtf16Mark(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// Eight bytes at a time: most units are plain ASCII, and this runs over
// every byte of every unit.
bool HasHighByte(std::string_view bytes) {
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    if (word & 0x8080808080808080u) return true;
  }
  for (; at < bytes.size(); ++at)
    if (bytes[at] & 0x80) return true;
  return false;
}

}  // namespace

bool IsUnmarkedUtf16(std::string_view bytes) { return !HasUtf16Mark(bytes) && IsUtf16Text(bytes); }

bool IsUnicodeUnit(std::string_view bytes) {
  if (HasUtf16Mark(bytes) || bytes.starts_with("\xEF\xBB\xBF")) return true;
  return HasHighByte(bytes) && IsValidUtf8(bytes);
}

std::string Utf16UnitError(const std::string& path) {
  return "Cannot read \"" + path + "\": it is UTF-16 text without a byte order mark";
}

namespace {

// Whether Text may hold generics, strict visibility or "///" comments: a
// quick look at its bytes, so that the usual unit needs no token pass.
bool MayHoldTodaysSyntax(std::string_view text) {
  if (text.find("///") != std::string_view::npos) return true;
  for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1))
    if (at > 0 && IsWordChar(text[at - 1])) return true;
  // A skipping search, case folded (Horspool's): the byte loop it replaces
  // cost more than the rest of the check.
  static constexpr std::string_view kStrict = "strict";
  static constexpr size_t kLen = kStrict.size();
  const auto fold = [](char c) { return static_cast<unsigned char>(c | 0x20); };
  static constexpr auto kSkip = [] {
    std::array<unsigned char, 256> skip{};
    skip.fill(kLen);
    for (size_t i = 0; i + 1 < kLen; ++i) {
      skip[static_cast<unsigned char>(kStrict[i])] = static_cast<unsigned char>(kLen - 1 - i);
      skip[static_cast<unsigned char>(kStrict[i] & ~0x20)] = static_cast<unsigned char>(kLen - 1 - i);
    }
    return skip;
  }();
  for (size_t at = 0; at + kLen <= text.size(); at += kSkip[static_cast<unsigned char>(text[at + kLen - 1])]) {
    size_t i = kLen;
    while (i > 0 && fold(text[at + i - 1]) == static_cast<unsigned char>(kStrict[i - 1])) --i;
    if (i == 0) return true;
  }
  return false;
}

}  // namespace

std::string_view TodaysSyntaxIn(const std::string& text) {
  // Without a hint of the rest, only the unit's heading is looked at.
  const bool headingOnly = !MayHoldTodaysSyntax(text);
  TPasScanner scanner;
  scanner.SetSource(text.c_str());
  const TPasToken& token = scanner.Token;
  static constexpr TPasTokenKindSet kSpace{tkParenComment, tkBraceComment, tkLineComment,
                                           tkLineEnd,      tkCommentLineEnd, tkWhitespace};
  for (scanner.SetRunPos(0); token.Kind != tkEndOfText; scanner.NextToken()) {
    if (token.Kind == tkLineComment && token.View().starts_with("///")) return "/// comments";
    if (token.Kind == tkUnit) {
      scanner.NextNonJunk();
      if (token.Kind == tkIdentifier) {
        scanner.NextNonJunk();
        if (token.Kind == tkDot) return "a dotted unit name";
      }
      if (headingOnly) return {};
    } else if (headingOnly && !kSpace.Contains(token.Kind)) {
      return {};
    } else if (token.Kind == tkIdentifier && AsciiSameText(token.View(), "strict")) {
      scanner.NextNonJunk();
      if (token.Kind == tkPrivate || token.Kind == tkProtected) return "strict visibility";
    } else if (token.Kind == tkIdentifier && text[static_cast<size_t>(token.Position + token.Length)] == '<') {
      // "TList<T>", "TDictionary<string, TItem>": a type name right before
      // "<", a name, then ">" or ",". A comparison is written with blanks.
      scanner.NextToken();
      scanner.NextToken();
      if (token.Kind == tkNone || token.Kind > tkIdentifier) continue;  // a name or a word such as string
      scanner.NextNonJunk();
      if (token.Kind == tkGreater || token.Kind == tkComma) return "generics";
    }
  }
  return {};
}

}  // namespace qm

namespace qm {

std::string NotAUnitReason(std::string_view bytes) {
  // UTF-16 text: its low bytes are the ASCII letters that matter here.
  std::string narrow;
  if (IsUtf16Text(bytes)) {
    const bool bigEndian = bytes[0] == '\0' || (bytes[0] == '\xFE' && bytes[1] == '\xFF');
    if (bytes[0] == '\xFF' || bytes[0] == '\xFE') bytes.remove_prefix(2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const char a = bytes[i + (bigEndian ? 1 : 0)], b = bytes[i + (bigEndian ? 0 : 1)];
      narrow += b == '\0' ? a : '?';
    }
    bytes = narrow;
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")
    bytes.remove_prefix(bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 2);
  size_t at = 0;
  auto skipPast = [&](std::string_view end) {
    const size_t found = bytes.find(end, at);
    at = found == std::string_view::npos ? bytes.size() : found + end.size();
  };
  while (at < bytes.size()) {
    const char c = bytes[at];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
      ++at;
    } else if (c == '{') {
      skipPast("}");
    } else if (bytes.substr(at, 2) == "(*") {
      at += 2;
      skipPast("*)");
    } else if (bytes.substr(at, 2) == "//") {
      skipPast("\n");
    } else {
      break;
    }
  }
  size_t end = at;
  while (end < bytes.size() && IsWordChar(bytes[end])) ++end;
  const std::string word = AsciiLowerCase(bytes.substr(at, end - at));
  if (word == "unit" || word == "program" || word == "library") return {};
  // A stray NUL in a unit is its own business; one before any header is a picture or the like.
  if (bytes.substr(0, 4096).find('\0') != std::string_view::npos) return "binary data";
  return "no unit, program or library header";
}

std::string NotAUnitError(const std::string& path, const std::string& reason) {
  return "File \"" + path + "\" is not a Delphi unit (" + reason + ").";
}

}  // namespace qm
