#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

namespace qm {

// The kinds that are not keywords, in enumeration order after the keywords.
#define QM_PAS_OTHER_KINDS(X)                                                   \
  X(Identifier) X(Number) X(Float) X(HexNumber) X(CharCode) X(StringLiteral)    \
  X(UnterminatedString) X(ParenComment) X(BraceComment) X(LineComment)          \
  X(LineEnd) X(CommentLineEnd) X(Whitespace) X(Assign) X(Colon) X(Comma)        \
  X(Semicolon) X(Dot) X(Equal) X(NotEqual) X(Less) X(LessEqual) X(Greater)      \
  X(GreaterEqual) X(Plus) X(Minus) X(Star) X(OpenParen) X(CloseParen)           \
  X(OpenBracket) X(CloseBracket) X(Symbol) X(Unknown) X(EndOfText)

// Unscoped so that callers can write tkUnit as well as TPasTokenKind::tkUnit.
enum TPasTokenKind : std::uint8_t {
  tkNone,
#define QM_KEYWORD(name, text) tk##name,
#include "scanner/PasKeywords.def"
#undef QM_KEYWORD
#define QM_PAS_KIND(name) tk##name,
  QM_PAS_OTHER_KINDS(QM_PAS_KIND)
#undef QM_PAS_KIND
};

// Keywords occupy the kinds right after tkNone, up to tkIdentifier.
inline constexpr int kKeywordCount = tkIdentifier - tkNone - 1;
inline constexpr int kTokenKindCount = tkEndOfText + 1;
static_assert(kKeywordCount == 99, "the keyword table must hold 99 keywords");

// The upper-case spelling of every keyword kind, in the order of the kinds.
inline constexpr std::string_view kKeywordTexts[] = {
#define QM_KEYWORD(name, text) text,
#include "scanner/PasKeywords.def"
#undef QM_KEYWORD
};
static_assert(std::size(kKeywordTexts) == kKeywordCount);

// The spelling of a keyword kind ("END" for tkEnd); empty for other kinds.
constexpr std::string_view KeywordText(TPasTokenKind kind) {
  const int index = static_cast<int>(kind) - 1;
  return index >= 0 && index < kKeywordCount ? kKeywordTexts[index] : std::string_view();
}

// The directives of the same table that are no token kinds.
enum class TDirectiveWord : std::uint8_t {
#define QM_DIRECTIVE(name, text) name,
#define QM_KEYWORD(name, text)
#include "scanner/PasKeywords.def"
#undef QM_KEYWORD
#undef QM_DIRECTIVE
};
constexpr std::string_view DirectiveText(TDirectiveWord word) {
  constexpr std::string_view kTexts[] = {
#define QM_DIRECTIVE(name, text) text,
#define QM_KEYWORD(name, text)
#include "scanner/PasKeywords.def"
#undef QM_KEYWORD
#undef QM_DIRECTIVE
  };
  return kTexts[static_cast<int>(word)];
}

// "tkBegin" for tkBegin; "?" for a value outside the enumeration.
const char* TokenKindName(TPasTokenKind kind);

// A set of token kinds, for membership tests on a hot path.
class TPasTokenKindSet {
 public:
  constexpr TPasTokenKindSet() = default;
  constexpr TPasTokenKindSet(std::initializer_list<TPasTokenKind> kinds) {
    for (TPasTokenKind kind : kinds) Include(kind);
  }
  constexpr void Include(TPasTokenKind kind) {
    FBits[kind >> 6] |= std::uint64_t{1} << (kind & 63);
  }
  constexpr void Exclude(TPasTokenKind kind) {
    FBits[kind >> 6] &= ~(std::uint64_t{1} << (kind & 63));
  }
  constexpr bool Contains(TPasTokenKind kind) const {
    return (FBits[kind >> 6] >> (kind & 63)) & 1;
  }
  constexpr bool Empty() const {
    return (FBits[0] | FBits[1] | FBits[2] | FBits[3]) == 0;
  }
  constexpr bool operator==(const TPasTokenKindSet&) const = default;

 private:
  std::uint64_t FBits[4] = {0, 0, 0, 0};
};

enum TCommentState : std::uint8_t { csParen, csBrace, csNone, csLine };

// The current token of a scanner: a span of the scanner's text.
struct TPasToken {
  TPasTokenKind Kind = tkNone;
  std::int32_t LineNumber = 0;  // the scanner's line counter; never reset
  std::int32_t Position = 0;    // 0-based offset in Source
  std::int32_t Length = 0;
  const char* Source = nullptr;

  // A copy of the token's characters; empty when Length is 0.
  std::string Text() const;
  // The same characters without a copy; valid while Source lives.
  std::string_view View() const {
    if (Source == nullptr || Length <= 0) return {};
    return std::string_view(Source + Position, static_cast<std::size_t>(Length));
  }
};

// The sum of the character codes of an upper-cased word; selects the keyword
// candidates in ClassifyWord.
inline std::uint32_t KeywordHash(std::string_view upperWord) {
  std::uint32_t sum = 0;
  for (char c : upperWord) sum += static_cast<unsigned char>(c);
  return sum;
}

// The keyword kind of a word, matched without regard to ASCII letter case, or
// tkIdentifier. Allocates nothing.
TPasTokenKind ClassifyWord(const char* word, std::int32_t length);

}  // namespace qm
