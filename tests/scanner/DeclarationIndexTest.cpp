// The declaration index against the scanner it stands for: every solid and
// comment token with its line count, the resume states, and the two searches,
// on texts made of pieces that stress the index's shortcuts (long names that
// differ late or only in case, names right at the end of the text, LFs inside
// comments and cut literals, blank lines, bare LFs) in every start state.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "scanner/DeclarationIndex.h"
#include "scanner/PasScanner.h"

namespace qm {
namespace {

constexpr TCommentState kStates[] = {csNone, csParen, csBrace, csLine};

bool IsCommentToken(TPasTokenKind kind) {
  return kind == tkParenComment || kind == tkBraceComment || kind == tkLineComment ||
         kind == tkCommentLineEnd;
}

// Walks the text as a search from offset 0 does and checks every fact the
// index keeps about it.
void ExpectIndexMatchesScan(const std::string& text, TCommentState state) {
  SCOPED_TRACE(testing::Message() << "state " << int(state) << " text [" << text << "]");
  const TDeclarationIndex index(text.c_str(), state);
  TPasScanner scanner;
  scanner.SetSource(text.c_str());
  scanner.CommentState = state;
  scanner.SetRunPos(0);
  std::uint32_t solid = 0;
  // Every answer once more in reverse and in shuffled order: the index
  // starts each search where the last one ended.
  struct TSeen {
    bool Comment;
    std::int32_t Position;
    std::uint32_t Lines;
    std::uint32_t Solid;
  };
  std::vector<TSeen> seen;
  for (std::size_t step = 0; step <= 2 * text.size() + 2; ++step) {
    const TPasToken& token = scanner.Token;
    const auto lines = static_cast<std::uint32_t>(token.LineNumber);
    if (IsCommentToken(token.Kind)) seen.push_back({true, token.Position, lines, 0});
    else if (token.Kind != tkLineEnd && token.Kind != tkWhitespace) seen.push_back({false, token.Position, lines, solid});
    if (IsCommentToken(token.Kind)) {
      const std::uint32_t comment = index.CommentAt(token.Position);
      ASSERT_NE(comment, TDeclarationIndex::kNone) << "comment at " << token.Position;
      EXPECT_EQ(index.CommentLines(comment), static_cast<std::uint32_t>(token.LineNumber))
          << "comment at " << token.Position;
      // A comment cut off at the very end is no token a scan can start on.
      if (static_cast<std::size_t>(token.Position) < text.size()) {
        TPasScanner again;
        again.SetSource(text.c_str());
        again.CommentState = index.CommentResumeState(comment);
        again.SetRunPos(token.Position);
        EXPECT_STREQ(TokenKindName(again.Token.Kind), TokenKindName(token.Kind))
            << "resumed at " << token.Position;
        EXPECT_EQ(again.Token.Length, token.Length) << "resumed at " << token.Position;
      }
    } else if (token.Kind != tkLineEnd && token.Kind != tkWhitespace) {
      ASSERT_LT(solid, index.SolidCount());
      EXPECT_EQ(index.SolidPos(solid), token.Position) << "solid " << solid;
      EXPECT_EQ(index.SolidLines(solid), static_cast<std::uint32_t>(token.LineNumber))
          << "solid at " << token.Position;
      ++solid;
    }
    if (token.Kind == tkEndOfText) break;
    scanner.NextToken();
  }
  EXPECT_EQ(solid, index.SolidCount());
  EXPECT_EQ(index.FinalState(), scanner.CommentState);

  std::vector<TSeen> order(seen.rbegin(), seen.rend());
  std::mt19937 random(static_cast<unsigned>(text.size()));
  std::vector<TSeen> shuffled = seen;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  order.insert(order.end(), shuffled.begin(), shuffled.end());
  for (const TSeen& s : order) {
    if (s.Comment) {
      const std::uint32_t comment = index.CommentAt(s.Position);
      ASSERT_NE(comment, TDeclarationIndex::kNone) << "comment at " << s.Position;
      EXPECT_EQ(index.CommentLines(comment), s.Lines) << "comment at " << s.Position;
      std::uint32_t after = index.EndOfText();
      for (const TSeen& t : seen)
        if (!t.Comment && t.Position > s.Position) {
          after = t.Solid;
          break;
        }
      EXPECT_EQ(index.SolidAfterComment(comment), after) << "comment at " << s.Position;
    } else {
      EXPECT_EQ(index.SolidLines(s.Solid), s.Lines) << "solid at " << s.Position;
      const std::int32_t last = index.LastCommentBefore(s.Solid);
      std::int32_t want = -1;
      for (const TSeen& c : seen)
        if (c.Comment && c.Position <= s.Position) want = c.Position;
      EXPECT_EQ(last, want) << "solid at " << s.Position;
    }
  }
}

// Where the scanner's own searches from offset 0 stop, against the index.
void ExpectSearchesMatch(const std::string& text, TCommentState state,
                         const std::vector<std::string>& names) {
  SCOPED_TRACE(testing::Message() << "state " << int(state) << " text [" << text << "]");
  const TDeclarationIndex index(text.c_str(), state);
  auto fresh = [&] {
    TPasScanner scanner;
    scanner.SetSource(text.c_str());
    scanner.CommentState = state;
    scanner.SetRunPos(0);
    return scanner;
  };
  for (const std::string& name : names) {
    TPasScanner scanner = fresh();
    const bool found = scanner.FindTypeDecl(name) >= 0;
    const std::uint32_t hit = index.FindTypeDecl(name);
    EXPECT_EQ(hit != index.EndOfText(), found) << "type " << name;
    EXPECT_EQ(index.SolidPos(hit), scanner.Token.Position) << "type " << name;
  }
  for (const std::string& className : names)
    for (const std::string& memberName : names) {
      TPasScanner scanner = fresh();
      const bool found = scanner.FindMember(className, memberName) >= 0;
      const std::uint32_t hit = index.FindMember(className, memberName);
      ASSERT_EQ(hit != TDeclarationIndex::kNone, found) << className << "." << memberName;
      if (found) {
        EXPECT_EQ(index.SolidPos(hit), scanner.Token.Position) << className << "." << memberName;
      }
    }
}

const std::vector<std::string> kNames = {
    "TFoo", "tfoo", "TLongWidgetName_1", "TLongWidgetName_2", "tlongwidgetname_1",
    "TWidgetWithAVeryLongNameA", "TWidgetWithAVeryLongNameB", "Value", "x", "_", "Abcdefgh",
    "ABCDEFGH9", "End", "Missing", "", "1", ";", ":=", "'s'", "TFoo2"};

TEST(DeclarationIndex, HandWrittenTextsMatchTheScanner) {
  const std::string texts[] = {
      "",
      "TFoo",
      "type TFoo = class Value: Integer; end;",
      "type\r\n  TLongWidgetName_1 = class\r\n    tlongwidgetname_1; TLongWidgetName_2\r\n  end;\r\n",
      // Blank lines, bare LFs, indentation and none, LFs a brace or line
      // comment or a cut literal holds (not counted) and a "(*" comment's
      // LFs (counted).
      "\n\n  TFoo\r\n\r\n\r\nValue\n{ a\nb\n}\nx // c\nd\r\n'cut\nTFoo = 1\r\n(* p\nq\r\n r *)\n\n= x",
      "type TWidgetWithAVeryLongNameA = class TWidgetWithAVeryLongNameB end TWidgetWithAVeryLongNameA",
      "TFoo TFoo = x; tfoo := TFOO2 = y; Abcdefgh = ABCDEFGH9",
      "x = 1 (* open\r\n(* inner *) TFoo = 2",
      "{ never closed TFoo = 1",
      "_ = _",
      "end = TFoo class end TFoo Value end",
      // The member search stops at the first "end" after the class name.
      "type TFoo = class x end; Value TFoo Value end; TFoo end Value",
  };
  for (const std::string& text : texts)
    for (TCommentState state : kStates) {
      ExpectIndexMatchesScan(text, state);
      ExpectSearchesMatch(text, state, kNames);
    }
}

// Random texts of the pieces above, many ending in a name so that the last
// bytes of the text are read through the index's bounded path.
TEST(DeclarationIndex, RandomTextsMatchTheScanner) {
  const std::vector<std::string> pieces = {
      "TFoo", "tfoo", "TFoo2", "TLongWidgetName_1", "TLongWidgetName_2", "tlongwidgetname_1",
      "TWidgetWithAVeryLongNameA", "TWidgetWithAVeryLongNameB", "twidgetwithaverylongnamea",
      "Value", "x", "_", "Abcdefgh", "ABCDEFGH9", "end", "END", "class", "=", "= ", ";", ":=", ".",
      "(.", ".)", "1", "12", "#9", "$FF", "'s'", "'cut\n", "'", " ", "  ", "\r\n", "\n", "\r",
      "{", "}", "{ c\n}", "(*", "*)", "(* p\r\n q *)", "(* p\n q *)", "//", "// l\n", "\t", "\x80"};
  std::mt19937 random(20240611);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    if (random() % 2 == 0) text += kNames[random() % 12];
    const TCommentState state = kStates[random() % 4];
    ExpectIndexMatchesScan(text, state);
    ExpectSearchesMatch(text, state, kNames);
    if (HasFailure()) return;
  }
}

// A unit with thousands of distinct names makes the key table grow several
// times; every name must still be found where the scanner finds it.
TEST(DeclarationIndex, ManyDistinctNamesSurviveTableGrowth) {
  std::string text = "type\r\n";
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) {
    names.push_back((i % 2 ? "TItem" : "TAQuiteLongItemName") + std::to_string(i));
    text += "  " + names.back() + " = class end;\r\n";
  }
  text += "  TLast";
  const TDeclarationIndex index(text.c_str(), csNone);
  for (const std::string& name : {names[0], names[1], names[4097], names[4999], std::string("TLast")}) {
    TPasScanner scanner;
    scanner.SetSource(text.c_str());
    scanner.SetRunPos(0);
    const bool found = scanner.FindTypeDecl(name) >= 0;
    const std::uint32_t hit = index.FindTypeDecl(name);
    EXPECT_EQ(hit != index.EndOfText(), found) << name;
    EXPECT_EQ(index.SolidPos(hit), scanner.Token.Position) << name;
  }
  EXPECT_EQ(index.FindTypeDecl("TItem4998"), index.EndOfText());
  EXPECT_NE(index.FindMember("TItem4999", "class"), TDeclarationIndex::kNone);
}

}  // namespace
}  // namespace qm
