#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace qm::modern {

enum class TCommentKind : std::uint8_t { Brace, Paren, Line, Directive };

// One comment of the text: Begin at its "{", "(*" or "//", End just past
// its "}" or "*)", or at the end of its line for "//".
struct TCommentSpan {
  TCommentKind Kind;
  bool StartsLine;  // only blanks stand before it on its line
  std::uint32_t Begin;
  std::uint32_t End;
};

enum class TTokenKind : std::uint8_t { End, Identifier, Number, String, Symbol };

struct TToken {
  TTokenKind Kind = TTokenKind::End;
  std::uint32_t Begin = 0;
  std::uint32_t End = 0;
};

// Tokens of Pascal text as today's compiler reads it: "&"-escaped
// identifiers, non-ASCII letters in identifiers, multi-line ''' strings,
// and comments and directives passed over (and noted, when asked).
class TPasLexer {
 public:
  // Comments, when given, receives every comment in text order.
  explicit TPasLexer(std::string_view text, std::vector<TCommentSpan>* comments = nullptr)
      : FText(text), FComments(comments) {}

  TToken Next();
  std::uint32_t Position() const { return FPos; }
  void Seek(std::uint32_t pos) { FPos = pos; }
  std::string_view Text() const { return FText; }
  std::string_view TextOf(const TToken& token) const {
    return FText.substr(token.Begin, token.End - token.Begin);
  }

 private:
  void SkipJunk();
  void Note(TCommentKind kind, std::uint32_t begin, std::uint32_t end);

  std::string_view FText;
  std::vector<TCommentSpan>* FComments;
  std::uint32_t FPos = 0;
  // Comments are noted once, also when the lexer is moved back and reads them again.
  std::uint32_t FNotedUpTo = 0;
};

}  // namespace qm::modern
