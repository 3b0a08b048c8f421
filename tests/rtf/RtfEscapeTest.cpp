#include <gtest/gtest.h>

#include "rtf/RtfCheck.h"
#include "rtf/RtfEscape.h"
#include "rtf/TopicId.h"

namespace qm {
namespace {

struct TEscapeCase {
  const char* In;
  const char* Code;     // as code text
  const char* Comment;  // as description text
};

const TEscapeCase kCases[] = {
    {"", "", ""},
    {"plain text; 1 + 2", "plain text; 1 + 2", "plain text; 1 + 2"},
    // \Temp is no formatting word: it shows as typed.
    {"'C:\\Temp'", "'C:\\\\Temp'", "'C:\\\\Temp'"},
    {"'{'", "'\\{'", "'\\{'"},
    {"a } b", "a \\} b", "a \\} b"},
    // Allowed words go over; one at the very end gets its blank delimiter.
    {"\\par next \\b bold\\b0", "\\\\par next \\\\b bold\\\\b0", "\\par next \\b bold\\b0 "},
    // An author's own escapes stay escapes, not a backslash and a bare brace.
    {"\\{x\\}", "\\\\\\{x\\\\\\}", "\\{x\\}"},
    {"a\\\\{b", "a\\\\\\\\\\{b", "a\\\\\\{b"},
    // A last backslash must not escape the brace written after the text.
    {"C:\\", "C:\\\\", "C:\\\\"},
    {"8-bit \xE9\xFC", "8-bit \xE9\xFC", "8-bit \xE9\xFC"},
};

TEST(RtfEscapeTest, CodeAndCommentRules) {
  for (const TEscapeCase& c : kCases) {
    EXPECT_EQ(EscapeRtfCode(c.In), c.Code) << "code: " << c.In;
    EXPECT_EQ(EscapeRtfComment(c.In), c.Comment) << "comment: " << c.In;
  }
}

// Descriptions come from units that may be hostile: only the formatting
// words of the allow-list keep their meaning, everything else is visible text.
TEST(RtfEscapeTest, DescriptionsAreFormattedNeverExecuted) {
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {
      {"\\b bold\\b0 , \\i it\\i0 , \\ul u\\ul0 \\ulnone", "\\b bold\\b0 , \\i it\\i0 , \\ul u\\ul0 \\ulnone "},
      {"a\\line b\\tab c\\par d", "a\\line b\\tab c\\par d"},
      {"\\fs24 big\\f1 mono\\cf9 red\\cf0", "\\fs24 big\\f1 mono\\cf9 red\\cf0 "},
      // Out of the file's tables or ranges, or a style word with a number.
      {"\\fs999 \\f2 \\cf16 \\b2 \\fs \\cf-1", "\\\\fs999 \\\\f2 \\\\cf16 \\\\b2 \\\\fs \\\\cf-1"},
      // The injection: \bin would turn the escape of "{" into data.
      {"\\bin1 \\{", "\\\\bin1 \\{"},
      {"\\bin100000 rest", "\\\\bin100000 rest"},
      {"{\\field{\\*\\fldinst INCLUDEPICTURE \"\\\\\\\\host\\\\pic\"}}",
       "\\{\\\\field\\{\\\\*\\\\fldinst INCLUDEPICTURE \"\\\\\\\\host\\\\pic\"\\}\\}"},
      {"{\\object\\objdata 00}{\\pict ff}", "\\{\\\\object\\\\objdata 00\\}\\{\\\\pict ff\\}"},
      {"\\'7b \\~ \\- \\* \\\r\n", "\\\\'7b \\\\~ \\\\- \\\\* \\\\\r\n"},
      // Upper case letters make another word, never an allowed one.
      {"\\B \\Par \\bTemp", "\\\\B \\\\Par \\\\bTemp"},
  };
  for (const auto& c : cases) {
    const std::string out = EscapeRtfComment(c.In);
    EXPECT_EQ(out, c.Out) << c.In;
    const test::TRtfShape shape = test::ReadRtfShape("{\\plain " + out + "}");
    EXPECT_TRUE(shape.Balanced) << c.In;
    for (const char* word : {"bin", "field", "fldinst", "object", "objdata", "pict", "*", "'", "B", "Par"})
      EXPECT_EQ(shape.ControlWords.count(word), 0u) << word << " in " << out;
  }
}

// The check that tests and fuzzers use reads "\binN" as a reader does: its
// N bytes are data, so it sees the group that the old escaping let open.
TEST(RtfEscapeTest, RtfCheckFollowsBinaryData) {
  EXPECT_TRUE(test::ReadRtfShape("{\\bin3 }{\\}").Balanced);
  EXPECT_FALSE(test::ReadRtfShape("{\\bin1 \\{}").Balanced);  // "\" is data, "{" opens a group
  EXPECT_TRUE(test::ReadRtfShape("{\\bin1 \\{}").ControlWords.count("bin"));
}

// Topic ids hold only letters, digits, "_" and ".": hostile names become
// ids that can neither end a footnote nor hold a control word; sound names
// stay as they are.
TEST(TopicIdTest, NamesMapToValidContextStrings) {
  const struct {
    const char* Name;
    const char* Id;
  } cases[] = {
      {"TBlinker_Rate", "TBlinker_Rate"}, {"System.Classes.TList", "System.Classes.TList"},
      {"x}y", "x_y"},                     {"back\\slash", "back_slash"},
      {"a\r\n[CONFIG]", "a___CONFIG_"},   {"%helpfile;=@>", "_helpfile____"},
      {"caf\xE9 unit", "caf__unit"},       {"", "_"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TopicId(c.Name), c.Id) << c.Name;
    EXPECT_TRUE(IsTopicId(TopicId(c.Name)));
  }
  EXPECT_FALSE(IsTopicId("x}y"));
  EXPECT_FALSE(IsTopicId(""));
}

// Whatever the text, wrapped in a group and followed by a closing brace it
// leaves the group structure intact.
TEST(RtfEscapeTest, EscapedTextNeverBreaksTheGroups) {
  const char* texts[] = {"}", "{", "\\", "\\}", "\\{", "{\\", "}}}{{", "\\\\}", "x\\", "{ a \\}"};
  for (const char* text : texts) {
    for (const std::string& escaped : {EscapeRtfCode(text), EscapeRtfComment(text)}) {
      test::TRtfShape shape = test::ReadRtfShape("{\\plain " + escaped + "}");
      EXPECT_TRUE(shape.Balanced) << text << " -> " << escaped;
    }
  }
}

}  // namespace
}  // namespace qm
