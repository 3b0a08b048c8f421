/*
 * Splits a NUL-terminated Pascal text into tokens one at a time, sorting each by its first byte
 * through lookup tables built at compile time. NextToken dispatches on that class and hands
 * numbers, string literals and comments to their own routines. CommentState outlives each call, so
 * a comment that crosses a line end comes back as several tokens and the next call resumes it. An
 * LF is never a token: it only raises Token.LineNumber, which neither SetSource nor SetRunPos
 * resets. The Next* helpers skip comments, line ends or whitespace, and FindTypeDecl and
 * FindMember drive NextToken forward from the current token to a line number or -1.
 */
#include "scanner/PasScanner.h"

#include <cstring>

#include "text/Ascii.h"
#include "text/CharClass.h"

namespace qm {

namespace {

// What the first character of a token decides.
enum TCharClass : std::uint8_t {
  ccNul,
  ccLf,
  ccCr,
  ccSpace,
  ccWord,
  ccDigit,
  ccDollar,
  ccHash,
  ccQuote,
  ccOpenParen,
  ccSlash,
  ccOpenBrace,
  ccDot,
  ccColon,
  ccLess,
  ccGreater,
  ccSingle,  // a one-character token whose kind kSingleKind gives
};

// Per-byte tables indexed by the unsigned byte value, so each test in the scan loops is a single
// lookup.
struct TCharTables {
  TCharClass Class[256] = {};
  TPasTokenKind SingleKind[256] = {};
  bool WordChar[256] = {};
  bool HexChar[256] = {};
  bool Space[256] = {};
  // Characters that stop the run through a "(*" comment.
  bool ParenStop[256] = {};
};

// A character literal as a table index, without a char subscript.
constexpr int Ord(char c) { return static_cast<unsigned char>(c); }

// Later assignments override earlier ones, so the digit and punctuation classes win over the
// default ccSingle and over whatever the word loop set.
constexpr TCharTables MakeTables() {
  TCharTables t;
  for (int c = 0; c < 256; ++c) {
    t.Class[c] = ccSingle;
    t.SingleKind[c] = tkUnknown;  // "|", "}", 127 and the bytes above 127
  }
  t.Class[0] = ccNul;
  t.Class[Ord('\n')] = ccLf;
  t.Class[Ord('\r')] = ccCr;
  // Tab, space and the other control bytes from 1 to 32 become whitespace; LF and CR keep their
  // own classes.
  for (int c = 1; c <= 32; ++c) {
    if (c == '\n' || c == '\r') continue;
    t.Class[c] = ccSpace;
    t.Space[c] = true;
  }
  for (int c = 0; c < 256; ++c) {
    t.WordChar[c] = IsWordChar(static_cast<char>(c));
    if (IsWordStartChar(static_cast<char>(c))) t.Class[c] = ccWord;
  }
  for (int c = '0'; c <= '9'; ++c) {
    t.Class[c] = ccDigit;
    t.HexChar[c] = true;
  }
  for (int c = 'A'; c <= 'F'; ++c) t.HexChar[c] = t.HexChar[c + ('a' - 'A')] = true;
  t.Class[Ord('$')] = ccDollar;
  t.Class[Ord('#')] = ccHash;
  t.Class[Ord('\'')] = ccQuote;
  t.Class[Ord('(')] = ccOpenParen;
  t.Class[Ord('/')] = ccSlash;
  t.Class[Ord('{')] = ccOpenBrace;
  t.Class[Ord('.')] = ccDot;
  t.Class[Ord(':')] = ccColon;
  t.Class[Ord('<')] = ccLess;
  t.Class[Ord('>')] = ccGreater;
  t.SingleKind[Ord(')')] = tkCloseParen;
  t.SingleKind[Ord('*')] = tkStar;
  t.SingleKind[Ord('+')] = tkPlus;
  t.SingleKind[Ord(',')] = tkComma;
  t.SingleKind[Ord('-')] = tkMinus;
  t.SingleKind[Ord(';')] = tkSemicolon;
  t.SingleKind[Ord('=')] = tkEqual;
  t.SingleKind[Ord('[')] = tkOpenBracket;
  t.SingleKind[Ord(']')] = tkCloseBracket;
  // These become tkSymbol; every other byte left at ccSingle stays tkUnknown.
  for (unsigned char c : {'!', '"', '%', '&', '?', '@', '\\', '^', '`', '~'}) t.SingleKind[c] = tkSymbol;
  t.ParenStop[0] = t.ParenStop[Ord('\n')] = t.ParenStop[Ord('\r')] = t.ParenStop[Ord('*')] = true;
  return t;
}

constexpr TCharTables kChars = MakeTables();

// Reads the byte as unsigned, so bytes above 127 index the tables at 128..255 instead of at a
// negative offset.
inline unsigned char At(const char* s, std::int32_t pos) {
  return static_cast<unsigned char>(s[pos]);
}

// The line counter never resets, so on a big unit the searches together
// count past the largest number: it stays there instead of wrapping to a
// negative line, which would read as "not found".
inline void CountLine(std::int32_t& line) {
  if (line != kMaxLineNumber) ++line;
}

}  // namespace

TPasScanner::TPasScanner() = default;

// Caches the length so SetRunPos can clamp against it; FLengthOf remembers which pointer was
// measured.
void TPasScanner::SetSource(const char* sourceText) {
  Source = sourceText;
  Token.Source = sourceText;
  RunPos = 0;
  FLengthOf = sourceText;
  FSourceLength = sourceText != nullptr ? static_cast<std::int32_t>(std::strlen(sourceText)) : 0;
}

void TPasScanner::SetRunPos(std::int32_t pos) {
  // An offset outside the text would make the scan read foreign memory.
  if (Source != FLengthOf) {
    FLengthOf = Source;
    FSourceLength = Source != nullptr ? static_cast<std::int32_t>(std::strlen(Source)) : 0;
  }
  if (pos < 0) pos = 0;
  if (pos > FSourceLength) pos = FSourceLength;
  RunPos = pos;
  // Loads the token at the new position, so Token describes it as soon as this returns.
  NextToken();
}

void TPasScanner::NextToken() {
  const char* s = Source;
  if (s == nullptr) {
    Token.Kind = tkEndOfText;
    Token.Position = RunPos = 0;
    Token.Length = 0;
    return;
  }
  std::int32_t pos = RunPos;
  // A comment left open by the previous token is resumed instead of starting a fresh token; at the
  // NUL the state is kept and the end of text is returned.
  if (CommentState != csNone && At(s, pos) != 0) {
    Token.Position = pos;
    ContinueComment();
    return;
  }
  for (;;) {
    const unsigned char c = At(s, pos);
    Token.Position = pos;
    switch (kChars.Class[c]) {
      case ccNul:
        Token.Kind = tkEndOfText;
        Token.Length = 0;
        RunPos = pos;
        return;
      case ccLf:
        // A line feed is never a token: count it and go on.
        ++pos;
        CountLine(Token.LineNumber);
        continue;
      // Length 2 covers a CR LF pair, but RunPos moves only past the CR, so the next call still
      // counts the LF. For "\r\n" at offset 10 the token is 10..11, and the following call counts
      // the LF and moves to 12.
      case ccCr:
        Token.Kind = tkLineEnd;
        Token.Length = 2;
        RunPos = pos + 1;
        return;
      case ccSpace:
        // Cases that end in break share the length and RunPos update after the switch.
        do ++pos;
        while (kChars.Space[At(s, pos)]);
        Token.Kind = tkWhitespace;
        break;
      case ccWord: {
        do ++pos;
        while (kChars.WordChar[At(s, pos)]);
        Token.Length = pos - Token.Position;
        Token.Kind = ClassifyWord(s + Token.Position, Token.Length);
        RunPos = pos;
        return;
      }
      case ccDigit:
        RunPos = pos;
        ScanNumber();
        return;
      case ccDollar:
        do ++pos;
        while (kChars.HexChar[At(s, pos)]);
        Token.Kind = tkHexNumber;
        break;
      case ccHash:
        do ++pos;
        while (At(s, pos) >= '0' && At(s, pos) <= '9');
        Token.Kind = tkCharCode;
        break;
      case ccQuote:
        RunPos = pos;
        ScanStringLiteral();
        return;
      case ccOpenParen:
        // Reading pos + 1 stays inside the text, because at worst it is the NUL. "(." and ".)"
        // scan as the brackets.
        if (s[pos + 1] == '*') {
          RunPos = pos;
          CommentState = csParen;
          ContinueComment();
          return;
        }
        if (s[pos + 1] == '.') {
          pos += 2;
          Token.Kind = tkOpenBracket;
        } else {
          ++pos;
          Token.Kind = tkOpenParen;
        }
        break;
      case ccSlash:
        if (s[pos + 1] == '/') {
          RunPos = pos;
          CommentState = csLine;
          ContinueComment();
          return;
        }
        ++pos;
        Token.Kind = tkSymbol;
        break;
      case ccOpenBrace:
        RunPos = pos;
        CommentState = csBrace;
        ContinueComment();
        return;
      case ccDot:
        if (s[pos + 1] == ')') {
          pos += 2;
          Token.Kind = tkCloseBracket;
        } else {
          ++pos;
          Token.Kind = tkDot;
        }
        break;
      case ccColon:
        if (s[pos + 1] == '=') {
          pos += 2;
          Token.Kind = tkAssign;
        } else {
          ++pos;
          Token.Kind = tkColon;
        }
        break;
      case ccLess:
        if (s[pos + 1] == '=') {
          pos += 2;
          Token.Kind = tkLessEqual;
        } else if (s[pos + 1] == '>') {
          pos += 2;
          Token.Kind = tkNotEqual;
        } else {
          ++pos;
          Token.Kind = tkLess;
        }
        break;
      case ccGreater:
        if (s[pos + 1] == '=') {
          pos += 2;
          Token.Kind = tkGreaterEqual;
        } else {
          ++pos;
          Token.Kind = tkGreater;
        }
        break;
      case ccSingle:
        ++pos;
        Token.Kind = kChars.SingleKind[c];
        break;
    }
    Token.Length = pos - Token.Position;
    RunPos = pos;
    return;
  }
}

// Starts one byte past the first digit and takes digits, E or e, and any dot not followed by
// another dot; a single such dot makes the token tkFloat. "12.5e3" gives one tkFloat of length 6.
void TPasScanner::ScanNumber() {
  const char* s = Source;
  std::int32_t pos = RunPos + 1;
  Token.Kind = tkNumber;
  for (;;) {
    const char c = s[pos];
    if ((c >= '0' && c <= '9') || c == 'E' || c == 'e') {
      ++pos;
    } else if (c == '.' && s[pos + 1] != '.') {
      // "1..9" is a range: the dots stay for the next tokens.
      Token.Kind = tkFloat;
      ++pos;
    } else {
      break;
    }
  }
  Token.Length = pos - Token.Position;
  RunPos = pos;
}

// After the opening quote, each step advances one byte and stops at the next quote. "''''" skips
// the doubled quote and gives one token of length 4, while "'it''s'" gives "'it'" and then "'s'".
void TPasScanner::ScanStringLiteral() {
  const char* s = Source;
  std::int32_t pos = RunPos;
  Token.Kind = tkStringLiteral;
  // A literal that opens with a doubled quote must not be closed by it.
  if (s[pos + 1] == '\'' && s[pos + 2] == '\'') pos += 2;
  for (;;) {
    const char c = s[pos];
    // The literal is cut at a NUL, CR or LF. For "'abc\r", pos stops at the CR, which is then
    // taken, giving length 5.
    if (c == '\0' || c == '\n' || c == '\r') {
      Token.Kind = tkUnterminatedString;
      break;
    }
    ++pos;
    if (s[pos] == '\'') break;
  }
  // Takes the closing quote, or the line end that cut the literal.
  if (s[pos] != '\0') ++pos;
  Token.Length = pos - Token.Position;
  RunPos = pos;
}

// Produces one part of the open comment and records its start in LastCommentPos. A paren comment's
// part ends at a CR. A CR at the very start of a part becomes a tkCommentLineEnd of length 2, and
// an LF is counted with the part restarting after it. For "(*a\r\nb*)" the parts are "(*a", the
// CR, then "b*)", which also clears the state.
void TPasScanner::ContinueComment() {
  const char* s = Source;
  std::int32_t pos = RunPos;
  for (;;) {
    LastCommentPos = pos;
    Token.Position = pos;
    switch (CommentState) {
      case csParen: {
        Token.Kind = tkParenComment;
        for (;;) {
          while (!kChars.ParenStop[At(s, pos)]) ++pos;
          const char c = s[pos];
          if (c == '*') {
            if (s[pos + 1] == ')') {
              pos += 2;
              CommentState = csNone;
              break;
            }
            ++pos;
            continue;
          }
          if (c == '\r' && pos == Token.Position) {
            Token.Kind = tkCommentLineEnd;
            Token.Length = 2;
            RunPos = pos + 1;
            return;
          }
          break;  // a CR ends this line part, the NUL the text; a LF restarts
        }
        if (s[pos] == '\n' && CommentState == csParen) {
          ++pos;
          CountLine(Token.LineNumber);
          continue;  // the next line part starts after the line feed
        }
        break;
      }
      case csBrace:
        // Runs to '}' or the NUL as one token; LFs inside are passed over without being counted.
        Token.Kind = tkBraceComment;
        while (s[pos] != '}' && s[pos] != '\0') ++pos;
        if (s[pos] == '}') {
          ++pos;
          CommentState = csNone;
        }
        break;
      case csLine:
        // Stops at a CR, not at a lone LF; clearing the state at the CR lets the next call return
        // it as tkLineEnd.
        Token.Kind = tkLineComment;
        while (s[pos] != '\r' && s[pos] != '\0') ++pos;
        if (s[pos] == '\r') CommentState = csNone;
        break;
      case csNone:
        break;
    }
    Token.Length = pos - Token.Position;
    RunPos = pos;
    return;
  }
}

// Skips the four comment kinds only; line ends and whitespace are still returned.
void TPasScanner::NextNonComment() {
  do NextToken();
  while (Token.Kind == tkParenComment || Token.Kind == tkBraceComment ||
         Token.Kind == tkLineComment || Token.Kind == tkCommentLineEnd);
}

// tkEndOfText is not in the set, so the loop always stops at the end of the text.
void TPasScanner::NextNonJunk() {
  static constexpr TPasTokenKindSet kJunk{tkParenComment, tkBraceComment, tkLineComment,
                                          tkLineEnd,      tkCommentLineEnd, tkWhitespace};
  do NextToken();
  while (kJunk.Contains(Token.Kind));
}

// Lands on the same tokens as NextNonJunk, using two loops over NextNonComment.
void TPasScanner::NextNonSpace() {
  NextNonComment();
  while (Token.Kind == tkLineEnd || Token.Kind == tkCommentLineEnd || Token.Kind == tkWhitespace)
    NextNonComment();
}

// ASCII case-insensitive comparison of the current token's bytes, with a length mismatch rejecting
// at once.
bool TPasScanner::TokenIs(const std::string& text) const {
  if (static_cast<std::size_t>(Token.Length) != text.size()) return false;
  const char* p = Source + Token.Position;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (AsciiUpper(p[i]) != AsciiUpper(text[i])) return false;
  return true;
}

// The current token is never examined; the scan starts with the next one. When a match is not
// followed by "=", the loop's NextToken moves past the token NextNonJunk reached, so in "TFoo TFoo
// = x" the second TFoo is never tested. The result is the line counter at the "=", or -1 at the
// end of the text.
std::int32_t TPasScanner::FindTypeDecl(const std::string& name) {
  while (Token.Kind != tkEndOfText) {
    NextToken();
    if (Token.Kind == tkIdentifier && TokenIs(name)) {
      NextNonJunk();
      if (Token.Kind == tkEqual) return Token.LineNumber;
    }
  }
  return -1;
}

// After a matching class name, every non-junk token up to "end" or the end of the text is compared
// with memberName, whatever its kind. The "end" itself is compared before the loop stops, and the
// result is the line counter at the match.
std::int32_t TPasScanner::FindMember(const std::string& className, const std::string& memberName) {
  while (Token.Kind != tkEndOfText) {
    NextToken();
    if (Token.Kind == tkIdentifier && TokenIs(className)) {
      while (Token.Kind != tkEnd && Token.Kind != tkEndOfText) {
        NextNonJunk();
        if (TokenIs(memberName)) return Token.LineNumber;
      }
    }
  }
  return -1;
}

}  // namespace qm
