/*
 * Table-driven tests of how TPasScanner splits text into tokens. Each TTokenCase gives a text and
 * its expected tokens. The TokenSequence test scans the text with ScanAll, compares descriptions
 * of kind, offset, length and line, and then checks the end token. The tables are grouped into
 * operators, words and numbers, strings, comments and line ends, and each group becomes its own
 * instantiated suite, with each test named after its case. Separate tests cover how CommentState
 * and LastCommentPos follow comment parts, where each skip method stops, how SetRunPos holds
 * offsets inside the text, a scanner with no source, and how SetSource and a second scan keep the
 * line counter and comment state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ScannerTestSupport.h"
#include "scanner/PasScanner.h"

namespace qm {
namespace {

using scantest::Describe;
using scantest::ScanAll;
using scantest::TTok;

struct TTokenCase {
  // Used as the gtest parameter name, so it must hold only letters, digits and underscores.
  const char* Name;
  std::string Text;
  std::vector<TTok> Expected;  // up to, not including, tkEndOfText
  // Defaults to 0, like TTok's Line, so cases with no counted LF leave both out.
  std::int32_t EndLine = 0;    // the line counter at the end of the text
};

// Makes gtest print only the case name in failure messages instead of the whole struct.
void PrintTo(const TTokenCase& c, std::ostream* out) { *out << c.Name; }

class TokenSequence : public ::testing::TestWithParam<TTokenCase> {};

TEST_P(TokenSequence, MatchesKindsOffsetsLengthsAndLines) {
  const TTokenCase& c = GetParam();
  TPasScanner scanner;
  scanner.SetSource(c.Text.c_str());
  // ScanAll calls NextToken before reading each token, so the first token is scanned straight
  // after SetSource. Comparing strings lists each differing token in a readable form.
  EXPECT_EQ(ScanAll(scanner, c.Text.size()), Describe(c.Expected));
  EXPECT_EQ(scanner.Token.Kind, tkEndOfText);
  // strlen, not size: in NulEndsTheText the string holds "a", a NUL and "b", and the end is
  // expected at offset 1, where the NUL stops the scan.
  EXPECT_EQ(scanner.Token.Position, static_cast<std::int32_t>(std::strlen(c.Text.c_str())));
  EXPECT_EQ(scanner.Token.Length, 0);
  EXPECT_EQ(scanner.Token.LineNumber, c.EndLine);
  // The end of the text stays the end.
  scanner.NextToken();
  // Calling NextToken again at the end must not move past it or change the kind.
  EXPECT_EQ(scanner.Token.Kind, tkEndOfText);
}

// std::string keeps the embedded NUL, but c_str hands the scanner only the part before it.
std::string WithNul(const char* a, const char* b) { return std::string(a) + '\0' + b; }

// Pairs are taken greedily: ":=" is one tkAssign but ": =" is a colon and an equal sign. "(." and
// ".)" are two-character brackets, and "<>" is matched before "<=".
const TTokenCase kOperatorCases[] = {
    {"AssignWithoutSpaces", "a:=b", {{tkIdentifier, 0, 1}, {tkAssign, 1, 2}, {tkIdentifier, 3, 1}}},
    {"ColonSpaceEqual",
     "a : = b",
     {{tkIdentifier, 0, 1}, {tkWhitespace, 1, 1}, {tkColon, 2, 1}, {tkWhitespace, 3, 1},
      {tkEqual, 4, 1}, {tkWhitespace, 5, 1}, {tkIdentifier, 6, 1}}},
    {"Comparisons",
     "<><=>=< >",
     {{tkNotEqual, 0, 2}, {tkLessEqual, 2, 2}, {tkGreaterEqual, 4, 2}, {tkLess, 6, 1},
      {tkWhitespace, 7, 1}, {tkGreater, 8, 1}}},
    {"SingleCharacterTokens",
     "()*+,-;=[]",
     {{tkOpenParen, 0, 1}, {tkCloseParen, 1, 1}, {tkStar, 2, 1}, {tkPlus, 3, 1}, {tkComma, 4, 1},
      {tkMinus, 5, 1}, {tkSemicolon, 6, 1}, {tkEqual, 7, 1}, {tkOpenBracket, 8, 1},
      {tkCloseBracket, 9, 1}}},
    {"AlternativeBrackets",
     "(.x.)",
     {{tkOpenBracket, 0, 2}, {tkIdentifier, 2, 1}, {tkCloseBracket, 3, 2}}},
    {"DotsAndMemberAccess",
     "a.b.",
     {{tkIdentifier, 0, 1}, {tkDot, 1, 1}, {tkIdentifier, 2, 1}, {tkDot, 3, 1}}},
    {"Symbols",
     "!\"%&?@\\^`~/x",
     {{tkSymbol, 0, 1}, {tkSymbol, 1, 1}, {tkSymbol, 2, 1}, {tkSymbol, 3, 1}, {tkSymbol, 4, 1},
      {tkSymbol, 5, 1}, {tkSymbol, 6, 1}, {tkSymbol, 7, 1}, {tkSymbol, 8, 1}, {tkSymbol, 9, 1},
      {tkSymbol, 10, 1}, {tkIdentifier, 11, 1}}},
    {"UnknownCharacters",
     "}|\x7f\x80\xff",
     {{tkUnknown, 0, 1}, {tkUnknown, 1, 1}, {tkUnknown, 2, 1}, {tkUnknown, 3, 1}, {tkUnknown, 4, 1}}},
    {"LookAheadAtTheEnd", "a(", {{tkIdentifier, 0, 1}, {tkOpenParen, 1, 1}}},
    {"SlashAtTheEnd", "/", {{tkSymbol, 0, 1}}},
    {"ColonAtTheEnd", ":", {{tkColon, 0, 1}}},
    {"LessAtTheEnd", "<", {{tkLess, 0, 1}}},
};

// Numbers: "1.2.3" stays one float of length 5, while "1..5" splits into number, two dots and
// number. "1E5" keeps its exponent, but in "1E+5" the sign ends the number after "1E". "$aFg"
// stops at the first non-hex letter, and "#$0D" gives a one-byte char code followed by a hex
// number.
const TTokenCase kWordAndNumberCases[] = {
    {"KeywordsAndIdentifiers",
     "begin Begin1 BEGIN_ _",
     {{tkBegin, 0, 5}, {tkWhitespace, 5, 1}, {tkIdentifier, 6, 6}, {tkWhitespace, 12, 1},
      {tkIdentifier, 13, 6}, {tkWhitespace, 19, 1}, {tkIdentifier, 20, 1}}},
    {"WhitespaceRun",
     "\t \x01\x0b\x0c\x1f x",
     {{tkWhitespace, 0, 7}, {tkIdentifier, 7, 1}}},
    {"Float", "1.5", {{tkFloat, 0, 3}}},
    {"Range", "1..5", {{tkNumber, 0, 1}, {tkDot, 1, 1}, {tkDot, 2, 1}, {tkNumber, 3, 1}}},
    {"Exponent", "1E5", {{tkNumber, 0, 3}}},
    {"SignedExponent", "1E+5", {{tkNumber, 0, 2}, {tkPlus, 2, 1}, {tkNumber, 3, 1}}},
    {"TwoPoints", "1.2.3", {{tkFloat, 0, 5}}},
    {"PointAtTheEnd", "12.", {{tkFloat, 0, 3}}},
    {"NumberThenWord", "12abc", {{tkNumber, 0, 2}, {tkIdentifier, 2, 3}}},
    {"Hex", "$1F", {{tkHexNumber, 0, 3}}},
    {"HexStopsAtNonHex", "$aFg", {{tkHexNumber, 0, 3}, {tkIdentifier, 3, 1}}},
    {"DollarAlone", "$", {{tkHexNumber, 0, 1}}},
    {"CharCodes", "#13#10", {{tkCharCode, 0, 3}, {tkCharCode, 3, 3}}},
    {"CharCodeWithHex", "#$0D", {{tkCharCode, 0, 1}, {tkHexNumber, 1, 3}}},
    {"HashAlone", "#", {{tkCharCode, 0, 1}}},
    {"NulEndsTheText", WithNul("a", "b"), {{tkIdentifier, 0, 1}}},
};

// A doubled quote ends one literal and starts the next, so "'it''s'" yields "'it'" and "'s'", yet
// "''''" is one literal of 4 bytes. A literal that reaches the text end or a line end is
// tkUnterminatedString.
const TTokenCase kStringCases[] = {
    {"Literal", "'abc'x", {{tkStringLiteral, 0, 5}, {tkIdentifier, 5, 1}}},
    {"DoubledQuoteSplitsTheLiteral", "'it''s'", {{tkStringLiteral, 0, 4}, {tkStringLiteral, 4, 3}}},
    {"EmptyLiteral", "''", {{tkStringLiteral, 0, 2}}},
    {"QuoteLiteral", "''''", {{tkStringLiteral, 0, 4}}},
    {"LeadingDoubledQuote", "'''x'", {{tkStringLiteral, 0, 5}}},
    {"ThreeQuotesAtTheEnd", "'''", {{tkUnterminatedString, 0, 3}}},
    {"QuoteAtTheEnd", "a'", {{tkIdentifier, 0, 1}, {tkUnterminatedString, 1, 1}}},
    {"CutByTheEnd", "'ab", {{tkUnterminatedString, 0, 3}}},
    // The CR is taken; the LF after it is passed and counted by the next step.
    {"CutByCrLf", "'abc\r\nx", {{tkUnterminatedString, 0, 5}, {tkIdentifier, 6, 1, 1}}, 1},
    // A LF taken into the literal is not counted.
    {"CutByLf", "'abc\nx", {{tkUnterminatedString, 0, 5}, {tkIdentifier, 5, 1}}},
};

const TTokenCase kCommentCases[] = {
    {"LineComment",
     "x // note\r\n",
     {{tkIdentifier, 0, 1}, {tkWhitespace, 1, 1}, {tkLineComment, 2, 7}, {tkLineEnd, 9, 2}},
     1},
    {"LineCommentRunsOverLf",
     "// a\nb\r\nc",
     {{tkLineComment, 0, 6}, {tkLineEnd, 6, 2}, {tkIdentifier, 8, 1, 1}},
     1},
    {"ParenCommentOverTwoLines",
     "(* a\r\nb *)",
     {{tkParenComment, 0, 4}, {tkCommentLineEnd, 4, 2}, {tkParenComment, 6, 4, 1}},
     1},
    {"ParenCommentWithBlankLine",
     "(* a\r\n\r\nb*)x",
     {{tkParenComment, 0, 4}, {tkCommentLineEnd, 4, 2}, {tkCommentLineEnd, 6, 2, 1},
      {tkParenComment, 8, 3, 2}, {tkIdentifier, 11, 1, 2}},
     2},
    {"StarParenCloses", "(*)x", {{tkParenComment, 0, 3}, {tkIdentifier, 3, 1}}},
    {"EmptyParenComment", "(**)", {{tkParenComment, 0, 4}}},
    {"StarsInsideParenComment", "(* a*b **)", {{tkParenComment, 0, 10}}},
    {"DirectiveInParens", "(*$R+*)", {{tkParenComment, 0, 7}}},
    // A bare LF restarts the part after it: the text before it forms no token.
    {"ParenCommentOverBareLf", "(* a\nb *)", {{tkParenComment, 5, 4, 1}}, 1},
    {"BraceCommentOverLines", "{a\r\nb}x", {{tkBraceComment, 0, 6}, {tkIdentifier, 6, 1}}},
    {"BraceDirective", "{$I defs.inc}", {{tkBraceComment, 0, 13}}},
    {"BraceCommentEndsAtFirstClose",
     "{ { } }",
     {{tkBraceComment, 0, 5}, {tkWhitespace, 5, 1}, {tkUnknown, 6, 1}}},
    {"BraceHoldsOtherOpeners", "{ (* // }x", {{tkBraceComment, 0, 9}, {tkIdentifier, 9, 1}}},
    {"ParenHoldsBrace", "(* { *)x", {{tkParenComment, 0, 7}, {tkIdentifier, 7, 1}}},
    {"EndInsideParenComment", "(* a", {{tkParenComment, 0, 4}}},
    {"ParenOpenerAtTheEnd", "x(*", {{tkIdentifier, 0, 1}, {tkParenComment, 1, 2}}},
    {"StarAtTheEndOfParenComment", "(* *", {{tkParenComment, 0, 4}}},
    {"EndInsideBraceComment", "{ a\r\n", {{tkBraceComment, 0, 5}}},
    {"EndInsideLineComment", "//", {{tkLineComment, 0, 2}}},
    // After the LF of its last line the comment goes on with an empty part.
    {"EndAfterParenLineEnd",
     "(* a\r\n",
     {{tkParenComment, 0, 4}, {tkCommentLineEnd, 4, 2}, {tkParenComment, 6, 0, 1}},
     1},
};

const TTokenCase kLineCases[] = {
    {"CrLf", "a\r\nb", {{tkIdentifier, 0, 1}, {tkLineEnd, 1, 2}, {tkIdentifier, 3, 1, 1}}, 1},
    {"BareLfIsNoToken", "a\nb\n\nc", {{tkIdentifier, 0, 1}, {tkIdentifier, 2, 1, 1}, {tkIdentifier, 5, 1, 3}}, 3},
    // A CR always claims two characters, even when no LF follows.
    {"BareCr", "a\rb", {{tkIdentifier, 0, 1}, {tkLineEnd, 1, 2}, {tkIdentifier, 2, 1}}},
    {"CrAtTheEnd", "\r", {{tkLineEnd, 0, 2}}},
    {"EmptyText", "", {}},
    {"OnlyLineFeeds", "\n\n", {}, 2},
};

// Each table is its own suite, and the name generator uses each case's Name, so a failure names
// the exact case.
INSTANTIATE_TEST_SUITE_P(Operators, TokenSequence, ::testing::ValuesIn(kOperatorCases),
                         [](const auto& info) { return std::string(info.param.Name); });
INSTANTIATE_TEST_SUITE_P(WordsAndNumbers, TokenSequence, ::testing::ValuesIn(kWordAndNumberCases),
                         [](const auto& info) { return std::string(info.param.Name); });
INSTANTIATE_TEST_SUITE_P(Strings, TokenSequence, ::testing::ValuesIn(kStringCases),
                         [](const auto& info) { return std::string(info.param.Name); });
INSTANTIATE_TEST_SUITE_P(Comments, TokenSequence, ::testing::ValuesIn(kCommentCases),
                         [](const auto& info) { return std::string(info.param.Name); });
INSTANTIATE_TEST_SUITE_P(Lines, TokenSequence, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Follows one paren comment over a CR LF. LastCommentPos moves to the start of each comment part,
// 2 and then 8, and keeps 8 after NextNonJunk passes the blank before y.
TEST(ScannerComments, StateAndLastCommentPosFollowTheParts) {
  const std::string text = "x (* a\r\nb *) y";
  TPasScanner scanner;
  scanner.SetSource(text.c_str());
  // Before any scan, the state is csNone and LastCommentPos is 0.
  EXPECT_EQ(scanner.CommentState, csNone);
  EXPECT_EQ(scanner.LastCommentPos, 0);
  scanner.NextToken();  // x
  scanner.NextToken();  // blank
  scanner.NextToken();
  EXPECT_EQ(scanner.Token.Text(), "(* a");
  EXPECT_EQ(scanner.CommentState, csParen);
  EXPECT_EQ(scanner.LastCommentPos, 2);
  scanner.NextToken();
  EXPECT_EQ(scanner.Token.Kind, tkCommentLineEnd);
  EXPECT_EQ(scanner.CommentState, csParen);
  scanner.NextToken();
  EXPECT_EQ(scanner.Token.Text(), "b *)");
  EXPECT_EQ(scanner.CommentState, csNone);
  EXPECT_EQ(scanner.LastCommentPos, 8);
  scanner.NextNonJunk();
  EXPECT_EQ(scanner.Token.Text(), "y");
  EXPECT_EQ(scanner.LastCommentPos, 8);
}

// After a full scan the state tells which comment, if any, was still open at the end. The last
// case closes each kind, the line comment by its CR LF.
TEST(ScannerComments, EachOpenerSetsItsStateUntilTheTextEnds) {
  const std::vector<std::pair<std::string, TCommentState>> cases = {
      {"a (* b", csParen}, {"a { b", csBrace}, {"a // b", csLine}, {"a (* b *) { c } // d\r\n", csNone}};
  for (const auto& [text, state] : cases) {
    TPasScanner scanner;
    scanner.SetSource(text.c_str());
    ScanAll(scanner, text.size());
    EXPECT_EQ(scanner.CommentState, state) << text;
  }
}

TEST(ScannerSkips, EachSkipStopsOnItsFirstToken) {
  struct TCase {
    std::string Text;
    void (TPasScanner::*Skip)();
    TTok Expected;
  };
  const std::string junk = "{c} (*p\r\nq*) //l\r\n\t";
  const TCase cases[] = {
      {junk + "x", &TPasScanner::NextNonComment, {tkWhitespace, 3, 1}},
      {"(*p\r\nq*)\r\nx", &TPasScanner::NextNonComment, {tkLineEnd, 8, 2, 1}},
      {junk + "x", &TPasScanner::NextNonJunk, {tkIdentifier, 19, 1, 2}},
      {junk + "x", &TPasScanner::NextNonSpace, {tkIdentifier, 19, 1, 2}},
      {junk, &TPasScanner::NextNonJunk, {tkEndOfText, 19, 0, 2}},
      {junk, &TPasScanner::NextNonSpace, {tkEndOfText, 19, 0, 2}},
      {"x", &TPasScanner::NextNonSpace, {tkIdentifier, 0, 1}},
      {"", &TPasScanner::NextNonComment, {tkEndOfText, 0, 0}},
  };
  for (const TCase& c : cases) {
    TPasScanner scanner;
    scanner.SetSource(c.Text.c_str());
    (scanner.*c.Skip)();
    EXPECT_EQ(Describe(scanner.Token), Describe(c.Expected)) << c.Text;
  }
}

// SetRunPos scans the token at the offset at once: at 5 it gives "TFoo" and leaves RunPos at 9. At
// 7 it starts mid-word and gives "oo".
TEST(ScannerPositioning, SetRunPosScansTheTokenThere) {
  const std::string text = "type TFoo = class";
  TPasScanner scanner;
  scanner.SetSource(text.c_str());
  scanner.SetRunPos(5);
  EXPECT_EQ(Describe(scanner.Token), Describe(TTok{tkIdentifier, 5, 4}));
  EXPECT_EQ(scanner.RunPos, 9);
  scanner.SetRunPos(7);  // inside a word: the rest of it
  EXPECT_EQ(scanner.Token.Text(), "oo");
  scanner.SetRunPos(static_cast<std::int32_t>(text.size()));
  EXPECT_EQ(Describe(scanner.Token), Describe(TTok{tkEndOfText, 17, 0}));
  // Offsets outside the text are held to it rather than read past it.
  scanner.SetRunPos(1000);
  EXPECT_EQ(Describe(scanner.Token), Describe(TTok{tkEndOfText, 17, 0}));
  scanner.SetRunPos(-3);
  EXPECT_EQ(Describe(scanner.Token), Describe(TTok{tkType, 0, 4}));
}

// With no source, NextToken reports the end of the text and both searches return -1.
TEST(ScannerPositioning, ScannerWithoutTextIsAtTheEnd) {
  TPasScanner scanner;
  EXPECT_EQ(scanner.Source, nullptr);
  EXPECT_EQ(scanner.Token.Kind, tkNone);
  scanner.NextToken();
  EXPECT_EQ(scanner.Token.Kind, tkEndOfText);
  EXPECT_EQ(scanner.FindTypeDecl("TFoo"), -1);
  EXPECT_EQ(scanner.FindMember("TFoo", "Bar"), -1);
}

// SetSource resets RunPos and the token's source, but keeps the line counter, the open comment
// state and LastCommentPos.
TEST(ScannerState, SetSourceAndSetRunPosKeepLineCounterAndComments) {
  const std::string first = "a\r\nb\r\n{ open";
  const std::string second = "x\r\n} y";
  TPasScanner scanner;
  scanner.SetSource(first.c_str());
  ScanAll(scanner, first.size());
  EXPECT_EQ(scanner.Token.LineNumber, 2);
  EXPECT_EQ(scanner.CommentState, csBrace);
  // 6 is the offset of "{ open" in the first text, after the two 3-byte lines.
  EXPECT_EQ(scanner.LastCommentPos, 6);

  scanner.SetSource(second.c_str());
  EXPECT_EQ(scanner.RunPos, 0);
  EXPECT_EQ(scanner.Token.Source, second.c_str());
  EXPECT_EQ(scanner.Token.LineNumber, 2);
  EXPECT_EQ(scanner.CommentState, csBrace);
  EXPECT_EQ(scanner.LastCommentPos, 6);
  // The new text is read as the rest of the open brace comment.
  EXPECT_EQ(ScanAll(scanner, second.size()),
            Describe({{tkBraceComment, 0, 4, 2}, {tkWhitespace, 4, 1, 2}, {tkIdentifier, 5, 1, 2}}));
  EXPECT_EQ(scanner.LastCommentPos, 0);
}

// A second scan from 0 gives the same tokens, with every line number raised by the count the first
// scan ended on.
TEST(ScannerState, SecondScanRepeatsTokensWithLinesCarriedOn) {
  const std::string text = scantest::Crlf("unit A;\n(* x\ny *)\n{ z\n}\ntype T = class end;\n");
  TPasScanner scanner;
  scanner.SetSource(text.c_str());
  scanner.SetRunPos(0);
  // SetRunPos has already scanned the first token, so the list starts with it before any NextToken
  // call.
  std::vector<TPasToken> firstPass{scanner.Token};
  while (scanner.Token.Kind != tkEndOfText) {
    scanner.NextToken();
    firstPass.push_back(scanner.Token);
  }
  const std::int32_t carried = scanner.Token.LineNumber;
  // Of the six LFs, the one inside the brace comment is skipped, so the counter ends at 5.
  EXPECT_EQ(carried, 5);  // the LF inside the brace comment is not counted

  scanner.SetRunPos(0);
  for (const TPasToken& before : firstPass) {
    TPasToken expected = before;
    expected.LineNumber += carried;
    EXPECT_EQ(Describe(scanner.Token), Describe(expected));
    scanner.NextToken();
  }
}

}  // namespace
}  // namespace qm
