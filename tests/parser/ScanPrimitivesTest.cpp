/*
 * Checks the cursor-level scanning functions one call at a time. Each case gives a text, a 1-based
 * start position, the expected result, the position the call leaves and the messages it shows. The
 * runner gives each case a fresh window as message sink, so messages never carry over between
 * cases. Further tests pin the keyword lookups: ASCII-only case folding, 1-based indices with 0
 * for no match, and quiet skipping of stray closers when no sink is given.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "parser/ScanPrimitives.h"
#include "support/HeadlessWindow.h"
#include "text/Ascii.h"
#include "text/Locale.h"

namespace qm {
namespace {

// Exact texts shown for a closer with no matching opener; cases compare them literally, in order.
const std::string kStrayParen = "Found \")\" without \"(\"\ntext is not corrected";
const std::string kStrayBracket = "Found \"]\" without \"[\"\ntext is not corrected";

// One call of a cursor operation: what it gives, where it leaves the position
// and which messages it shows.
struct CursorCase {
  const char* text;
  // Positions are 1-based: 1 is the first character, and the length plus one is just past the end.
  int start;
  std::string result;
  int end;
  // Expected messages in the order shown; empty by default.
  std::vector<std::string> messages = {};
};

using TCursorOp = std::function<std::string(const std::string&, int&, IMessageSink*)>;

void RunCases(const char* opName, const TCursorOp& op, const std::vector<CursorCase>& cases) {
  for (const CursorCase& c : cases) {
    THeadlessWindow window;
    // Each case gets its own window, so only that call's messages are compared; failures name the
    // operation and the text.
    int pos = c.start;
    std::string result = op(c.text, pos, &window);
    EXPECT_EQ(result, c.result) << opName << " over [" << c.text << "]";
    EXPECT_EQ(pos, c.end) << opName << " over [" << c.text << "]";
    EXPECT_EQ(window.Informations(), c.messages) << opName << " over [" << c.text << "]";
  }
}

TEST(ScanPrimitives, ReadIdentifier) {
  // Letters, digits and underscores form the identifier, and a leading digit is accepted, so "10;"
  // reads "10". The position is left on the first character not read.
  RunCases("ReadIdentifier",
           [](const std::string& t, int& p, IMessageSink*) { return ReadIdentifier(t, p); },
           {
               {"abc def", 1, "abc", 4},
               {"abc def", 5, "def", 8},  // the last word reaches the end
               {"abc def", 4, "", 4},     // a blank: nothing read, position kept
               {"_a1 2b", 1, "_a1", 4},
               {"10;", 1, "10", 3},
               {"ab", 3, "", 3},
               {"", 1, "", 1},
               {"x\xE9y", 1, "x", 2},  // only ASCII letters are identifier characters
           });
}

TEST(ScanPrimitives, SkipToWord) {
  // Returns the text from the start up to the next identifier character and leaves the position on
  // that character. Parentheses, brackets and literals are skipped whole, and comments are dropped
  // from the returned text. In "(*)x" one asterisk both opens and closes the comment. A line
  // comment takes the line break that ends it, so in "// a\r\r\nx" the first CR ends it and the
  // following CR LF is kept.
  RunCases("SkipToWord", SkipToWord,
           {
               {"  x", 1, "  ", 3},
               {"x", 1, "", 1},
               // Words inside parentheses, brackets and literals are passed over.
               {"(TObject)\r\n  private", 1, "(TObject)\r\n  ", 14},
               {" ['{A-1}'] (a, [b]) 'c d' x", 1, " ['{A-1}'] (a, [b]) 'c d' ", 27},
               {"'it''s' x", 1, "'it''s' ", 9},
               // Comments are left out of the skipped text.
               {"(* a *) x", 1, " ", 9},
               {"(*)x", 1, "", 4},
               {"((*c*)) x", 1, "() ", 9},
               {"(* ' *)x", 1, "", 8},
               {"/ x", 1, "/ ", 3},
               {"// a\r\nx", 1, "", 7},
               {"// a\nx", 1, "", 6},
               {"// a\rx", 1, "", 6},
               {"// a\r\r\nx", 1, "\r\n", 8},
               // Unclosed constructs run to the end.
               {"(a b", 1, "(a b", 5},
               {"[a", 1, "[a", 3},
               {"'a", 1, "'a", 3},
               {"(* a", 1, "", 5},
               {"", 1, "", 1},
               // Stray closers are reported, kept in the text, and skipping goes on.
               {") x", 1, ") ", 3, {kStrayParen}},
               {"]) x", 1, "]) ", 4, {kStrayBracket, kStrayParen}},
               {"(a)) x", 1, "(a)) ", 6, {kStrayParen}},
               {"')' x", 1, "')' ", 5},
               {"(* ) *) x", 1, " ", 9},
           });
}

TEST(ScanPrimitives, NextWord) {
  // Skips as SkipToWord does and then reads the identifier. From position 6, the parenthesis after
  // class, the call passes "(TObject)" and the line break, returns private and leaves the position
  // at 26, one past the end. When no word is left, as in "  ;  ", it returns empty at 6, past the
  // end.
  RunCases("NextWord", NextWord,
           {
               {"class(TObject)\r\n  private", 6, "private", 26},
               {" = record", 1, "record", 10},
               {"last", 1, "last", 5},
               {"last", 5, "", 5},
               {"  ;  ", 1, "", 6},
           });
}

TEST(ScanPrimitives, ReadDeclaration) {
  // Reads through the first semicolon outside parentheses and literals and drops blanks before it,
  // so "Integer ;" becomes "Integer;" with the position at 29, after the semicolon. A whole word
  // END or IMPLEMENTATION in any case ends the text before the word, leaving the position on it
  // and appending a semicolon; "backend" is not END. The end of the text ends it the same way once
  // trailing blanks and line breaks are dropped.
  RunCases("ReadDeclaration", ReadDeclaration,
           {
               {" Foo: Integer; x", 1, " Foo: Integer;", 15},
               {" P: TPoint = (X: 1; Y: 2);\r\n  Q", 1, " P: TPoint = (X: 1; Y: 2);", 27},
               {" S = 'a;b'; x", 1, " S = 'a;b';", 12},
               {" A: array[0..1] of Integer ;", 1, " A: array[0..1] of Integer;", 29},
               {" Foo(A: Integer;\r\n  B: string); x", 1, " Foo(A: Integer;\r\n  B: string);", 32},
               // END and IMPLEMENTATION end it in front of the word.
               {"\r\n  end;", 1, ";", 5},
               {" X = 1\r\nimplementation", 1, " X = 1;", 9},
               {" x: Integer End", 1, " x: Integer;", 13},
               {" (a end) ;", 1, " (a end);", 11},
               {" 'end' ;", 1, " 'end';", 9},
               {" backend;", 1, " backend;", 10},
               // The end of the text ends it too; trailing blanks go.
               {" X = 1  \r\n", 1, " X = 1;", 11},
               {"", 1, ";", 1},
               {" a) ;", 1, " a);", 6, {kStrayParen}},
               {" a ]; x", 1, " a ];", 6},  // brackets are not counted here
           });
}

TEST(ScanPrimitives, ReadBlock) {
  const char* nested = "record a: record b: Integer; end; c: Integer; end; rest";
  // Reads through the END that closes the block and appends a semicolon, leaving the position just
  // after END, so a semicolon in the source is not consumed. For the nested record from position 1
  // the result is 50 characters and position 50 is that source semicolon. RECORD opens a level.
  // END inside parentheses, brackets, literals or comments counts for nothing, and the end of the
  // text also ends the block.
  RunCases("ReadBlock",
           [](const std::string& t, int& p, IMessageSink* m) { return ReadBlock(t, p, m); },
           {
               {nested, 1, "record a: record b: Integer; end; c: Integer; end;", 50},
               {nested, 7, " a: record b: Integer; end;", 33},
               {" x: Integer;\r\n  end; y", 1, " x: Integer;\r\n  end;", 20},
               {" (end) [end] 'end' end;", 1, " (end) [end] 'end' end;", 23},
               {" a: Integer;", 1, " a: Integer;;", 13},
               // Comments are left out of the block, and words in them count for nothing.
               {" a (* x *) b // y\r\n c end; z", 1, " a  b  c end;", 26},
               {" x // end\r\n end;", 1, " x  end;", 16},
               {" (a (* ) *) end) end;", 1, " (a  end) end;", 21},
               {"(*c*) end", 1, " end;", 10},
               {" a (* open end", 1, " a ;", 15},
               {" ) ] end", 1, " ) ] end;", 9, {kStrayParen, kStrayBracket}},
           });
  // With the last argument 1 the reader counts itself already inside one block, so from position 7
  // the inner RECORD needs its own END and reading runs on to the outer one. A procedure opens no
  // level, so there the first END closes.
  RunCases("ReadBlock from inside one block",
           [](const std::string& t, int& p, IMessageSink* m) { return ReadBlock(t, p, m, 1); },
           {
               {nested, 7, " a: record b: Integer; end; c: Integer; end;", 50},
               {" procedure X; end; y", 1, " procedure X; end;", 18},
           });
}

TEST(ScanPrimitives, KeywordLookupsIgnoreAsciiCase) {
  struct Case {
    int (*lookup)(std::string_view);
    const char* word;
    int index;
  } cases[] = {
      {SectionIndex, "const", 1},          {SectionIndex, "ResourceString", 2},
      {SectionIndex, "TYPE", 3},           {SectionIndex, "var", 4},
      {SectionIndex, "function", 5},       {SectionIndex, "Procedure", 6},
      {SectionIndex, "implementation", 7}, {SectionIndex, "", 8},
      {SectionIndex, "interface", 0},      {SectionIndex, "types", 0},
      {CallingConventionIndex, "register", 1}, {CallingConventionIndex, "pascal", 2},
      {CallingConventionIndex, "cdecl", 3},    {CallingConventionIndex, "StdCall", 4},
      {CallingConventionIndex, "safecall", 5}, {CallingConventionIndex, "overload", 0},
      {CallingConventionIndex, "", 0},
      {VisibilityIndex, "private", 1},   {VisibilityIndex, "Protected", 2},
      {VisibilityIndex, "PUBLIC", 3},    {VisibilityIndex, "published", 4},
      {VisibilityIndex, "automated", 0}, {VisibilityIndex, "", 0},
      {MemberKindIndex, "constructor", 1}, {MemberKindIndex, "destructor", 2},
      {MemberKindIndex, "Function", 3},    {MemberKindIndex, "procedure", 4},
      {MemberKindIndex, "property", 5},    {MemberKindIndex, "class", 0},
      {DirectiveIndex, "Virtual", 1},  {DirectiveIndex, "VIRTUAL", 1},
      {DirectiveIndex, "dynamic", 2},  {DirectiveIndex, "override", 3},
      {DirectiveIndex, "abstract", 4}, {DirectiveIndex, "reintroduce", 5},
      {DirectiveIndex, "overload", 6}, {DirectiveIndex, "message", 0},
      {DirectiveIndex, "stdcall", 0},
  };
  // Each lookup gives the 1-based index of the word in its list, or 0; whole words are compared,
  // so types is no section and overload is a directive but not a calling convention.
  for (const Case& c : cases) EXPECT_EQ(c.lookup(c.word), c.index) << c.word;
}

// Keywords are matched by folding ASCII letters only: every byte at every
// position of every keyword must give what the plain ASCII comparison gives,
// so no accented letter of the code page, and no other byte, meets a keyword.
TEST(ScanPrimitives, KeywordMatchAgreesWithAsciiComparisonForEveryByte) {
  struct Table {
    int (*lookup)(std::string_view);
    std::vector<std::string> words;
  } tables[] = {
      {SectionIndex, {"CONST", "RESOURCESTRING", "TYPE", "VAR", "FUNCTION", "PROCEDURE", "IMPLEMENTATION"}},
      {CallingConventionIndex, {"REGISTER", "PASCAL", "CDECL", "STDCALL", "SAFECALL"}},
      {VisibilityIndex, {"PRIVATE", "PROTECTED", "PUBLIC", "PUBLISHED"}},
      {MemberKindIndex, {"CONSTRUCTOR", "DESTRUCTOR", "FUNCTION", "PROCEDURE", "PROPERTY"}},
      {DirectiveIndex, {"VIRTUAL", "DYNAMIC", "OVERRIDE", "ABSTRACT", "REINTRODUCE", "OVERLOAD"}},
      // The single words the extraction tests.
      {nullptr, {"END", "RECORD", "PACKED", "CLASS", "OF", "OBJECT", "INTERFACE", "DISPINTERFACE", "DEFAULT"}},
  };
  // Collects every mismatch, so one failure reports them all.
  std::vector<std::string> wrong;
  for (const Table& table : tables) {
    for (size_t k = 0; k < table.words.size(); ++k) {
      const std::string& keyword = table.words[k];
      for (size_t at = 0; at < keyword.size(); ++at) {
        for (int byte = 0; byte < 256; ++byte) {
          std::string word = keyword;
          // Each position of each keyword is replaced by each of the 256 byte values, and
          // AsciiSameText is the reference SameKeyword must match.
          word[at] = static_cast<char>(byte);
          const bool same = AsciiSameText(word, keyword);
          if (SameKeyword(word, keyword) != same) wrong.push_back(word + " against " + keyword);
          // The lookup must give the keyword's 1-based index exactly when the altered word still
          // equals it ignoring ASCII case, as with a lower-case letter in place, and 0 otherwise;
          // the table with no lookup checks only SameKeyword.
          if (table.lookup && table.lookup(word) != (same ? static_cast<int>(k) + 1 : 0))
            wrong.push_back(word + " looked up for " + keyword);
        }
      }
    }
  }
  // gtest streams the message only when the expectation fails, so front() is never called on an
  // empty vector.
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " mismatches, the first: " << wrong.front();
}

TEST(ScanPrimitives, StrayClosersWithoutSinkAreSkippedQuietly) {
  int pos = 1;
  // With a null sink no message is shown, yet NextWord still skips both closers to reach x, and
  // ReadDeclaration keeps the parenthesis in its text.
  EXPECT_EQ(NextWord(")] x", pos, nullptr), "x");
  pos = 1;
  EXPECT_EQ(ReadDeclaration(" a) ;", pos, nullptr), " a);");
}

}  // namespace
}  // namespace qm
