#include "modern/PasLexer.h"

namespace qm::modern {

namespace {

bool IsIdentStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(unsigned char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

void TPasLexer::Note(TCommentKind kind, std::uint32_t begin, std::uint32_t end) {
  if (FComments == nullptr || begin < FNotedUpTo) return;
  std::uint32_t k = begin;
  while (k > 0 && (FText[k - 1] == ' ' || FText[k - 1] == '\t')) --k;
  const bool startsLine = k == 0 || FText[k - 1] == '\n' || FText[k - 1] == '\r';
  FComments->push_back({kind, startsLine, begin, end});
  FNotedUpTo = end;
}

void TPasLexer::SkipJunk() {
  const auto size = static_cast<std::uint32_t>(FText.size());
  while (FPos < size) {
    const char c = FText[FPos];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\0') {
      ++FPos;
    } else if (c == '{') {
      const std::uint32_t begin = FPos;
      const std::size_t close = FText.find('}', FPos + 1);
      FPos = close == std::string_view::npos ? size : static_cast<std::uint32_t>(close + 1);
      const bool directive = begin + 1 < size && FText[begin + 1] == '$';
      Note(directive ? TCommentKind::Directive : TCommentKind::Brace, begin, FPos);
    } else if (c == '(' && FPos + 1 < size && FText[FPos + 1] == '*') {
      const std::uint32_t begin = FPos;
      const std::size_t close = FText.find("*)", FPos + 2);
      FPos = close == std::string_view::npos ? size : static_cast<std::uint32_t>(close + 2);
      const bool directive = begin + 2 < size && FText[begin + 2] == '$';
      Note(directive ? TCommentKind::Directive : TCommentKind::Paren, begin, FPos);
    } else if (c == '/' && FPos + 1 < size && FText[FPos + 1] == '/') {
      const std::uint32_t begin = FPos;
      while (FPos < size && FText[FPos] != '\r' && FText[FPos] != '\n') ++FPos;
      Note(TCommentKind::Line, begin, FPos);
    } else {
      return;
    }
  }
}

TToken TPasLexer::Next() {
  SkipJunk();
  const auto size = static_cast<std::uint32_t>(FText.size());
  TToken token;
  token.Begin = FPos;
  if (FPos >= size) {
    token.End = size;
    return token;
  }
  const auto at = [&](std::uint32_t i) -> unsigned char { return i < size ? static_cast<unsigned char>(FText[i]) : 0; };
  const unsigned char c = at(FPos);
  if (IsIdentStart(c) || (c == '&' && IsIdentStart(at(FPos + 1)))) {
    token.Kind = TTokenKind::Identifier;
    ++FPos;
    while (IsIdentChar(at(FPos))) ++FPos;
  } else if (IsDigit(c) || (c == '$' && IsHexDigit(at(FPos + 1))) || (c == '%' && IsDigit(at(FPos + 1)))) {
    token.Kind = TTokenKind::Number;
    ++FPos;
    while (IsHexDigit(at(FPos)) || at(FPos) == '_') ++FPos;
    // A fraction, but not the ".." of a range.
    if (at(FPos) == '.' && IsDigit(at(FPos + 1))) {
      ++FPos;
      while (IsDigit(at(FPos))) ++FPos;
    }
    if ((at(FPos) == 'e' || at(FPos) == 'E') && (IsDigit(at(FPos + 1)) || at(FPos + 1) == '-' || at(FPos + 1) == '+')) {
      FPos += 2;
      while (IsDigit(at(FPos))) ++FPos;
    }
  } else if (c == '\'' || c == '#') {
    token.Kind = TTokenKind::String;
    // Quoted pieces and #char codes run together into one string.
    while (FPos < size) {
      if (at(FPos) == '#') {
        ++FPos;
        if (at(FPos) == '$') ++FPos;
        while (IsHexDigit(at(FPos))) ++FPos;
      } else if (at(FPos) == '\'') {
        if (at(FPos + 1) == '\'' && at(FPos + 2) == '\'' &&
            (at(FPos + 3) == '\r' || at(FPos + 3) == '\n')) {
          // A multi-line string: through the line that begins with ''' again.
          std::size_t from = FPos + 3;
          std::uint32_t end = size;
          while (from < size) {
            std::size_t nl = FText.find('\n', from);
            if (nl == std::string_view::npos) break;
            std::size_t k = nl + 1;
            while (k < size && (FText[k] == ' ' || FText[k] == '\t')) ++k;
            if (FText.substr(k, 3) == "'''") {
              end = static_cast<std::uint32_t>(k + 3);
              break;
            }
            from = nl + 1;
          }
          FPos = end;
        } else {
          ++FPos;
          while (FPos < size) {
            if (at(FPos) == '\'') {
              if (at(FPos + 1) == '\'') {
                FPos += 2;
                continue;
              }
              ++FPos;
              break;
            }
            // An unclosed string ends at its line, as the compiler reports it.
            if (at(FPos) == '\r' || at(FPos) == '\n') break;
            ++FPos;
          }
        }
      } else {
        break;
      }
    }
  } else {
    token.Kind = TTokenKind::Symbol;
    const unsigned char d = at(FPos + 1);
    // "<>", "<=" and ">=" stay single characters: they only matter in
    // constant expressions, which are skipped, and ">=" may close a generic.
    const bool pair = (c == ':' && d == '=') || (c == '.' && d == '.');
    FPos += pair ? 2 : 1;
  }
  token.End = FPos;
  return token;
}

}  // namespace qm::modern
