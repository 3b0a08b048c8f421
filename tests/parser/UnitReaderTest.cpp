/*
 * Checks how a unit's bytes become the prepared text the parser walks. Comments are stripped while
 * literals and every other byte are kept, reading stops just after the whole word implementation,
 * and a Ctrl-Z byte ends the file. Prepared runs PrepareText with a fresh window, so each case is
 * independent. Further tests read a 50 MiB input, check that Read stores the file name and takes
 * the unit name from the part before the first dot, and check the message raised when a file
 * cannot be opened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "parser/EParser.h"
#include "support/HeadlessWindow.h"
#include "support/TestSupport.h"
#include "text/Errors.h"
#include "text/StringList.h"

namespace qm {
namespace {

using test::TTempDir;
using test::WriteFile;

std::string Prepared(const std::string& bytes) {
  THeadlessWindow window;
  TParser parser(&window);
  parser.PrepareText(bytes);
  return parser.PreparedText;
}

struct StripCase {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(UnitReader, StripsCommentsAndKeepsEverythingElse) {
  // A line comment takes the break that ends it, whether CR LF, a lone LF or a lone CR, so the
  // next line joins the current one. Before CR LF, a lone CR alone ends it and the CR LF stays.
  // Brace directives are removed like any comment, so the text between them is kept.
  const StripCase cases[] = {
      // The CR LF goes with the line comment: the next line joins this one.
      {"line comment joins lines", "a := 1; // note\r\n  b := 2;\r\n", "a := 1;   b := 2;\r\n"},
      {"line comment ends at a lone LF", "a; // c\nb;\nc;", "a; b;\nc;"},
      {"line comment ends at a lone CR", "a; // c\rb;\rc;", "a; b;\rc;"},
      {"CR before CR LF ends the comment", "a//c\r\r\nb", "a\r\nb"},
      {"line comment at the end", "a // c", "a "},
      {"paren comment", "x (* c\r\n *) y", "x  y"},
      {"asterisk serves opener and closer", "x(*)y", "xy"},
      {"brace comment and directives", "{$IFDEF D6}a{$ENDIF} {$R *.res}b", "a b"},
      {"quotes inside comments are ignored", "{it's}a(* ' *)b// '\r\nc", "abc"},
      {"literal keeps comment openers and doubled quotes", "s := '{x} // (*y*) it''s';",
       "s := '{x} // (*y*) it''s';"},
      {"empty literal", "s := '';", "s := '';"},
      {"lone slash, paren and star stay", "a/b (c) *) d*", "a/b (c) *) d*"},
      {"unclosed literal loses its last character", "a 'bcd", "a 'bc"},
      {"unclosed brace comment", "a {bc", "a "},
      {"unclosed paren comment", "a (*bc", "a "},
      {"one character", "x", "x"},
      {"empty file", "", ""},
      {"NUL bytes pass through", std::string("a\0b{\0}c", 7), std::string("a\0bc", 4)},
      {"Ctrl-Z ends the file", "ab\x1a implementation", "ab"},
      {"Ctrl-Z right after a held character", "ab\x1a", "ab"},
      {"Ctrl-Z inside a literal", "a 'b\x1a'", "a '"},
  };
  for (const StripCase& c : cases) EXPECT_EQ(Prepared(c.input), c.expected) << c.name;
}

TEST(UnitReader, StopsAfterTheWordImplementation) {
  // Reading stops after the word plus the one character that follows it, so a semicolon is kept,
  // and in a CR LF file only the CR remains. A brace or quote after the word adds nothing, while a
  // slash or star is kept as that character. The word must stand whole in the source; split by a
  // comment, it joins in the output without stopping reading.
  const StripCase cases[] = {
      {"usual unit", "interface\r\ntype\r\nimplementation\r\nuses X;\r\n",
       "interface\r\ntype\r\nimplementation\r"},
      {"any letter case, ended by any character", "x ImPlEmEnTaTiOn; more", "x ImPlEmEnTaTiOn;"},
      {"at the very end the word is kept", "a\r\nimplementation", "a\r\nimplementation"},
      {"a brace after the word adds nothing", "implementation{x} y", "implementation"},
      {"a quote after the word adds nothing", "implementation'x' y", "implementation"},
      {"a slash after the word is the ending character", "implementation//x\r\ny", "implementation/"},
      {"a star after the word is the ending character", "x implementation*y", "x implementation*"},
      {"right after a comment or a literal", "{x}implementation;y 'x'implementation;y",
       "implementation;"},
      {"a word starting right after a literal", "'x'implementation;y", "'x'implementation;"},
      // Whole identifiers are compared: digits and underscores belong to the word.
      {"longer identifiers do not stop", "My_Implementation Implementation2 MyImplementation _implementation;",
       "My_Implementation Implementation2 MyImplementation _implementation;"},
      {"not in literals", "s = 'implementation' ;", "s = 'implementation' ;"},
      {"not in comments", "{implementation} a (*implementation*) b // implementation\r\nc", " a  b c"},
      {"a comment splits the word", "imple{}mentation x", "implementation x"},
      {"hidden by a line comment in an LF file", "// x\nimplementation\ny", "implementation\n"},
  };
  for (const StripCase& c : cases) EXPECT_EQ(Prepared(c.input), c.expected) << c.name;
}

TEST(UnitReader, LargeMixedFileIsReadWhole) {
  // Every repetition strips to the same text, so the result is known exactly.
  static const char kChunk[] = "{c}ab (*x*)'s''t' // r\r\n\t\0z";
  static const char kStripped[] = "ab 's''t' \t\0z";
  // sizeof minus the terminator gives the full 27 bytes, including the embedded NUL at which a
  // plain C-string constructor would stop; the stripped chunk is 13 bytes.
  const std::string chunk(kChunk, sizeof kChunk - 1);
  const std::string strippedChunk(kStripped, sizeof kStripped - 1);
  // 52428800 / 27 gives 1941807 chunks, so the expected result is 13 × 1941807 = 25243491 bytes.
  const size_t repeats = 50u * 1024 * 1024 / chunk.size();
  std::string big;
  big.reserve(chunk.size() * repeats);
  for (size_t i = 0; i < repeats; ++i) big += chunk;
  std::string result = Prepared(big);
  ASSERT_EQ(result.size(), strippedChunk.size() * repeats);
  // The size check covers every chunk; only the first and last are compared in full.
  EXPECT_EQ(result.substr(0, strippedChunk.size()), strippedChunk);
  EXPECT_EQ(result.substr(result.size() - strippedChunk.size()), strippedChunk);
}

TEST(UnitReader, ReadPreparesTheTextAndNamesTheUnit) {
  THeadlessWindow window;
  TParser parser(&window);
  parser.Read("/src/My.Unit.pas", "unit My; {c}\r\ninterface\r\nimplementation\r\nend.");
  EXPECT_EQ(parser.Unit.FileName, "/src/My.Unit.pas");
  EXPECT_EQ(parser.Unit.Name, "My");
  // The brace comment goes, and reading stops after implementation and its CR.
  EXPECT_EQ(parser.PreparedText, "unit My; \r\ninterface\r\nimplementation\r");
}

TEST(UnitReader, UnitNameIsTheFileNameBeforeItsFirstDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"Grid", "Grid"}, {"Grid.pas", "Grid"}, {"a.b.c", "a"}, {".pas", ""}};
  // The name is cut at the first dot of the file name, so a.b.c gives a; a null sink is passed.
  for (const auto& [file, unitName] : cases)
    EXPECT_EQ(ParseUnit(std::string("/src/") + file, "x", nullptr).Name, unitName) << file;
}

TEST(UnitReader, UnreadableFileRaisesTheOpenError) {
  TTempDir dir;
  const std::pair<std::string, std::string> cases[] = {
      {dir / "Missing.pas", "No such file or directory"},
      {dir.Path() + "Folder.pas", "Is a directory"},
  };
  // Created so that opening it fails for a reason other than absence.
  std::filesystem::create_directory(dir / "Folder.pas");
  for (const auto& [path, reason] : cases) {
    try {
      ReadFileBytes(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const EAppError& e) {
      // The message quotes the path and appends the system's reason text.
      EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path + "\". " + reason);
    }
  }
}

}  // namespace
}  // namespace qm
