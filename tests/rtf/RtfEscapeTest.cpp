#include <gtest/gtest.h>

#include "rtf/RtfCheck.h"
#include "rtf/RtfEscape.h"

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
    {"'C:\\Temp'", "'C:\\\\Temp'", "'C:\\Temp'"},
    {"'{'", "'\\{'", "'\\{'"},
    {"a } b", "a \\} b", "a \\} b"},
    {"\\par next \\b bold\\b0", "\\\\par next \\\\b bold\\\\b0", "\\par next \\b bold\\b0"},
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
