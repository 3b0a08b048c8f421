#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ScannerTestSupport.h"
#include "scanner/PasScanner.h"

namespace qm {
namespace {

using scantest::Crlf;

struct TTypeCase {
  const char* Text;
  const char* Name;
  std::int32_t Expected;
};

TEST(FindTypeDecl, FindsTheEqualSignAfterTheName) {
  const TTypeCase cases[] = {
      {"type TFoo = class", "TFoo", 0},
      {"type tfoo = class", "TFoo", 0},
      {"type TFOO=class", "tFoo", 0},
      {"type TFoo: Integer", "TFoo", -1},
      {"TFoo = class", "TFoo", -1},  // the current token is never examined
      {"", "TFoo", -1},
      {"type TFoo", "TFoo", -1},
      {"type TFooBar = class", "TFoo", -1},
      {"type End = class", "End", -1},        // a keyword is never found
      {"type Name = string", "Name", -1},
      {"type TFoo TFoo = x", "TFoo", -1},     // the token after a miss is no candidate
      {"type 'TFoo' = x; { TFoo = y }", "TFoo", -1},
      {"type\r\n  TFoo\r\n  { note }\r\n  (* a\r\n b *) = class", "TFoo", 4},
      {"var X: TFoo;\r\ntype\r\n  TFoo = class", "TFoo", 2},
  };
  for (const TTypeCase& c : cases) {
    TPasScanner scanner;
    scanner.SetSource(c.Text);
    scanner.SetRunPos(0);
    EXPECT_EQ(scanner.FindTypeDecl(c.Name), c.Expected) << c.Text;
    if (c.Expected >= 0) EXPECT_EQ(scanner.Token.Kind, tkEqual) << c.Text;
    else EXPECT_EQ(scanner.Token.Kind, tkEndOfText) << c.Text;
  }
}

struct TMemberCase {
  const char* Text;
  const char* ClassName;
  const char* MemberName;
  std::int32_t Expected;
};

TEST(FindMember, FindsTheNameBeforeTheNextEnd) {
  const TMemberCase cases[] = {
      {"type TFoo = class procedure Bar; end;", "TFoo", "Bar", 0},
      {"type tfoo = class procedure bar; end;", "TFOO", "BAR", 0},
      {"type TFoo = class end; procedure Bar;", "TFoo", "Bar", -1},
      {"type TFoo = class", "TFoo", "Bar", -1},
      {"type TFoo = class procedure Bar;", "TFoo", "Bar", 0},  // no end needed before it
      {"type TFoo = class procedure Baz; end;", "TFoo", "Bar", -1},
      {"", "TFoo", "Bar", -1},
      {"type TFoo = class { Bar } // Bar\r\n procedure Baz; end;", "TFoo", "Bar", -1},
      // Any token matches by its text, keywords included.
      {"type TFoo = class\r\n property Name: string read FName;\r\n end;", "TFoo", "Name", 1},
      {"type TFoo = class\r\n property X: Integer read FX default 0;\r\n end;", "TFoo", "default", 1},
      // A class name that is a keyword is never found.
      {"type Record = class procedure Bar; end;", "Record", "Bar", -1},
      // A forward declaration: the inner scan runs on into the next class.
      {"type\r\n  TFoo = class;\r\n  TBar = class\r\n    procedure Bar;\r\n  end;\r\n"
       "  TFoo = class\r\n    procedure Bar;\r\n  end;",
       "TFoo", "Bar", 3},
      // ...unless an end comes first; then the next occurrence is tried.
      {"type\r\n  TFoo = class;\r\n  TRec = record X: Integer; end;\r\n"
       "  TFoo = class\r\n    procedure Bar;\r\n  end;",
       "TFoo", "Bar", 4},
      // A use of the class name as a type starts an inner scan as well.
      {"type\r\n  TOwner = class\r\n    Item: TFoo;\r\n    procedure Bar;\r\n  end;", "TFoo", "Bar", 3},
  };
  for (const TMemberCase& c : cases) {
    TPasScanner scanner;
    scanner.SetSource(c.Text);
    scanner.SetRunPos(0);
    EXPECT_EQ(scanner.FindMember(c.ClassName, c.MemberName), c.Expected) << c.Text;
  }
}

// A search that runs off the end inside a comment leaves that comment open;
// the next search from offset 0 goes on in it.
TEST(ScannerSearches, ASearchAfterTheTextEndedInACommentContinuesIt) {
  const std::string unit = "type\r\n  TFoo = class\r\n    procedure Bar;\r\n  end;\r\n";
  struct TCase {
    const char* Tail;
    TCommentState State;
    std::int32_t Second;  // FindTypeDecl("TFoo") in the second scan
  };
  const TCase cases[] = {
      {"(* open", csParen, -1},  // the whole text is read as the comment
      {"{ open", csBrace, -1},
      {"// open", csLine, 4 + 1},  // only the first line is lost; lines carry on from 4
      {"", csNone, 4 + 1},
  };
  for (const TCase& c : cases) {
    const std::string text = unit + c.Tail;
    TPasScanner scanner;
    scanner.SetSource(text.c_str());
    scanner.SetRunPos(0);
    EXPECT_EQ(scanner.FindTypeDecl("TMissing"), -1) << c.Tail;
    EXPECT_EQ(scanner.Token.LineNumber, 4) << c.Tail;
    EXPECT_EQ(scanner.CommentState, c.State) << c.Tail;
    scanner.SetRunPos(0);
    EXPECT_EQ(scanner.FindTypeDecl("TFoo"), c.Second) << c.Tail;
    scanner.SetRunPos(0);
    EXPECT_EQ(scanner.FindMember("TFoo", "Bar"), c.Second < 0 ? -1 : 4 + 1 + 2) << c.Tail;
  }
}

// The fixture is a plausible component unit, handed over with CR LF line ends.
class BlinkerUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    Text = Crlf(scantest::ReadFixture("Blinker.pas"));
    ASSERT_GT(Text.size(), 1000u);
    Scanner.SetSource(Text.c_str());
  }
  std::int32_t Offset(const std::string& piece) const {
    const std::size_t at = Text.find(piece);
    EXPECT_NE(at, std::string::npos) << piece;
    return static_cast<std::int32_t>(at);
  }
  std::string Text;
  TPasScanner Scanner;
};

TEST_F(BlinkerUnit, TokensCoverTheTextWithoutGapsOrOverlaps) {
  std::int32_t next = 0;
  Scanner.SetRunPos(0);
  while (Scanner.Token.Kind != tkEndOfText) {
    ASSERT_EQ(Scanner.Token.Position, next) << TokenKindName(Scanner.Token.Kind);
    ASSERT_GT(Scanner.Token.Length, 0);
    EXPECT_NE(Scanner.Token.Kind, tkUnknown) << Scanner.Token.Text();
    EXPECT_NE(Scanner.Token.Kind, tkUnterminatedString) << Scanner.Token.Text();
    next = Scanner.Token.Position + Scanner.Token.Length;
    Scanner.NextToken();
  }
  EXPECT_EQ(Scanner.Token.Position, static_cast<std::int32_t>(Text.size()));
  EXPECT_EQ(next, static_cast<std::int32_t>(Text.size()));
  // 72 lines; the line break inside the first brace comment is not counted.
  EXPECT_EQ(Scanner.Token.LineNumber, 71);
}

TEST_F(BlinkerUnit, DeclarationLinesTokenise) {
  std::map<std::int32_t, std::vector<std::string>> lines;
  std::vector<std::string> comments;
  Scanner.SetRunPos(0);
  for (; Scanner.Token.Kind != tkEndOfText; Scanner.NextToken()) {
    const TPasToken& t = Scanner.Token;
    const std::string item = std::string(TokenKindName(t.Kind)) + " " + t.Text();
    if (t.Kind == tkParenComment || t.Kind == tkBraceComment || t.Kind == tkLineComment)
      comments.push_back(item + " @" + std::to_string(t.Position));
    else if (t.Kind != tkWhitespace && t.Kind != tkLineEnd && t.Kind != tkCommentLineEnd)
      lines[t.LineNumber].push_back(item);
  }
  using V = std::vector<std::string>;
  EXPECT_EQ(lines[1], (V{"tkUnit unit", "tkIdentifier Blinker", "tkSemicolon ;"}));
  EXPECT_EQ(lines[10], (V{"tkIdentifier BlinkChars", "tkColon :", "tkArray array", "tkOpenBracket [",
                          "tkNumber 0", "tkDot .", "tkDot .", "tkNumber 1", "tkCloseBracket ]",
                          "tkOf of", "tkIdentifier Char", "tkEqual =", "tkOpenParen (",
                          "tkStringLiteral '*'", "tkComma ,", "tkStringLiteral '-'",
                          "tkCloseParen )", "tkSemicolon ;"}));
  EXPECT_EQ(lines[11], (V{"tkIdentifier Greeting", "tkEqual =", "tkStringLiteral 'Don'",
                          "tkStringLiteral 't blink'", "tkSemicolon ;"}));
  EXPECT_EQ(lines[22], (V{"tkIdentifier TBlinkButton", "tkEqual =", "tkClass class", "tkOpenParen (",
                          "tkIdentifier TButton", "tkCloseParen )"}));
  EXPECT_EQ(lines[40], (V{"tkProperty property", "tkIdentifier Interval", "tkColon :",
                          "tkIdentifier Integer", "tkRead read", "tkIdentifier FInterval",
                          "tkWrite write", "tkIdentifier SetInterval", "tkDefault default",
                          "tkIdentifier DefaultInterval", "tkSemicolon ;"}));
  EXPECT_EQ(lines[67], (V{"tkIf if", "tkIdentifier Assigned", "tkOpenParen (", "tkIdentifier FOnBlink",
                          "tkCloseParen )", "tkThen then", "tkIdentifier FOnBlink", "tkOpenParen (",
                          "tkIdentifier Self", "tkComma ,", "tkIdentifier Caption", "tkNotEqual <>",
                          "tkStringLiteral ''", "tkCloseParen )", "tkSemicolon ;"}));
  EXPECT_EQ(lines[70], (V{"tkEnd end", "tkDot ."}));

  const V expectedComments = {
      "tkBraceComment { Blinker: a push button that blinks its caption.\r\n"
      "  Drop it on a form and set Interval. } @0",
      "tkLineComment // milliseconds @" + std::to_string(Offset("// milli")),
      "tkBraceComment { Called each time the caption appears or disappears. } @" +
          std::to_string(Offset("{ Called")),
      "tkBraceComment { A button that blinks } @" + std::to_string(Offset("{ A button")),
      "tkParenComment (* Starts blinking. @" + std::to_string(Offset("(* Starts")),
      "tkParenComment        Stops with StopBlink. *) @" + std::to_string(Offset("Stops with") - 7),
      "tkLineComment // Stops blinking. @" + std::to_string(Offset("// Stops")),
      "tkBraceComment { Milliseconds between two blinks. } @" + std::to_string(Offset("{ Milli")),
      "tkBraceComment {$R *.RES} @" + std::to_string(Offset("{$R")),
  };
  EXPECT_EQ(comments, expectedComments);
}

TEST_F(BlinkerUnit, UnitKeywordComesAfterTheHeaderComment) {
  Scanner.SetRunPos(0);
  std::vector<TPasTokenKind> kinds;
  while (Scanner.Token.Kind != tkEndOfText && Scanner.Token.Kind != tkUnit) {
    kinds.push_back(Scanner.Token.Kind);
    Scanner.NextToken();
  }
  EXPECT_EQ(kinds, (std::vector<TPasTokenKind>{tkBraceComment, tkLineEnd}));
  EXPECT_EQ(Scanner.Token.Kind, tkUnit);
  EXPECT_EQ(Scanner.Token.LineNumber, 1);
}

TEST_F(BlinkerUnit, SearchesReportDeclarationLines) {
  struct TCase {
    const char* ClassName;
    const char* MemberName;  // empty: FindTypeDecl
    std::int32_t Expected;
  };
  const TCase cases[] = {
      {"TBlinkEvent", "", 19},
      {"TBlinkButton", "", 16},  // the forward declaration comes first
      {"TBlinkMode", "", 14},
      {"DefaultInterval", "", 9},
      {"TTimer", "", -1},
      {"TBlinkButton", "TimerTick", 27},
      {"TBlinkButton", "Create", 31},
      {"TBlinkButton", "StartBlink", 35},
      {"TBlinkButton", "StopBlink", 37},
      {"TBlinkButton", "Interval", 40},
      {"TBlinkButton", "Missing", -1},
      // After the class's end, the name in the implementation starts new inner scans.
      {"TBlinkButton", "Caption", 66},
      {"TBlinkMode", "bmColor", 14},
      {"TMissing", "Create", -1},
  };
  for (const TCase& c : cases) {
    TPasScanner scanner;
    scanner.SetSource(Text.c_str());
    scanner.SetRunPos(0);
    const std::int32_t line = *c.MemberName == '\0' ? scanner.FindTypeDecl(c.ClassName)
                                                    : scanner.FindMember(c.ClassName, c.MemberName);
    EXPECT_EQ(line, c.Expected) << c.ClassName << " " << c.MemberName;
  }
}

// The lookups of the topic writers: search, go back to the last comment and
// check that the declaration follows it.
TEST_F(BlinkerUnit, LastCommentLeadsBackToTheDeclaration) {
  Scanner.SetRunPos(0);
  EXPECT_EQ(Scanner.FindTypeDecl("TBlinkEvent"), 19);
  EXPECT_EQ(Scanner.LastCommentPos, Offset("{ Called"));
  Scanner.SetRunPos(Scanner.LastCommentPos);
  EXPECT_EQ(Scanner.Token.Kind, tkBraceComment);
  Scanner.NextNonSpace();
  EXPECT_EQ(Scanner.Token.Text(), "TBlinkEvent");
  // Going back over the comment counted its line end once more.
  const std::int32_t carried = Scanner.Token.LineNumber;
  EXPECT_EQ(carried, 20);

  // Line numbers go on from where the previous scan stopped.
  Scanner.SetRunPos(0);
  EXPECT_EQ(Scanner.FindMember("TBlinkButton", "StopBlink"), carried + 37);
  EXPECT_EQ(Scanner.LastCommentPos, Offset("// Stops"));
  Scanner.SetRunPos(Scanner.LastCommentPos);
  Scanner.NextNonSpace();
  EXPECT_EQ(Scanner.Token.Kind, tkProcedure);
  Scanner.NextNonJunk();
  EXPECT_EQ(Scanner.Token.Text(), "StopBlink");

  // A comment over two lines leaves the start of its last part.
  Scanner.SetRunPos(0);
  EXPECT_GT(Scanner.FindMember("TBlinkButton", "StartBlink"), 0);
  EXPECT_EQ(Scanner.LastCommentPos, Offset("Stops with") - 7);
  Scanner.SetRunPos(Scanner.LastCommentPos);
  Scanner.NextNonSpace();
  EXPECT_EQ(Scanner.Token.Text(), "Stops");

  // The forward declaration is found first; the comment before it belongs
  // to the constants, which the check after it rejects.
  Scanner.SetRunPos(0);
  EXPECT_GT(Scanner.FindTypeDecl("TBlinkButton"), 0);
  EXPECT_EQ(Scanner.LastCommentPos, Offset("// milli"));
  Scanner.SetRunPos(Scanner.LastCommentPos);
  Scanner.NextNonSpace();
  EXPECT_EQ(Scanner.Token.Text(), "BlinkChars");
}

TEST(ScannerSearches, ALaterSearchKeepsAStaleLastCommentPos) {
  const std::string text = Crlf("type\n  { First class }\n  TA = class end;\n  TB = class end;\n");
  TPasScanner scanner;
  scanner.SetSource(text.c_str());
  scanner.SetRunPos(0);
  EXPECT_EQ(scanner.FindTypeDecl("TA"), 2);
  const std::int32_t commentPos = static_cast<std::int32_t>(text.find('{'));
  EXPECT_EQ(scanner.LastCommentPos, commentPos);
  scanner.SetRunPos(0);
  EXPECT_EQ(scanner.FindTypeDecl("TB"), 2 + 3);
  // TB has no comment of its own: the value left is the one before TA.
  EXPECT_EQ(scanner.LastCommentPos, commentPos);
  scanner.SetRunPos(scanner.LastCommentPos);
  scanner.NextNonSpace();
  EXPECT_EQ(scanner.Token.Text(), "TA");
}

}  // namespace
}  // namespace qm
