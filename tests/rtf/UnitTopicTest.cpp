/*
 * Tests the unit topic that the writer emits as RTF. The description is taken from the comments
 * before the keyword unit. Each case runs a unit text through a TWriterRig, calls WriteUnitTopic
 * and compares either the description paragraph alone or the whole output. When no comment comes
 * before the keyword, the text kNoDescription is written instead and the unit topic is recorded as
 * a placeholder note. The other tests fix the exact output of an empty unit, the order of entries
 * under Classes, Types, Routines and Constants, the RTF escaping of code text, and the number of
 * line ends.
 */
#include <gtest/gtest.h>

#include "rtf/RtfCheck.h"
#include "rtf/WriterRig.h"
#include "support/TestSupport.h"

namespace qm {
namespace {

using test::Crlf;
using test::TWriterRig;

// The description paragraph of a written unit topic.
std::string DescriptionOf(const std::string& topic) {
  // The formatting that opens the description paragraph. Its \sb60 sets it apart from the \sb100
  // headings that follow it.
  const std::string open = "\\sb60\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0 ";
  size_t from = topic.find(open);
  // When from is npos, this find also returns npos, so one check below covers both misses.
  size_t to = topic.find("\\par\\sb100", from);
  if (from == std::string::npos || to == std::string::npos) return "<no description paragraph>";
  // Drops the formatting prefix and keeps the text up to the first heading.
  return topic.substr(from + open.size(), to - from - open.size());
}

struct TDescriptionCase {
  const char* Name;
  const char* Source;       // written with LF, scanned with CR LF
  const char* Description;  // as written into the RTF
};

// Traced examples: comment delimiters are dropped and each comment line ends in CR LF; a code line
// between comments becomes "\par" (the case with no unit keyword); a {$ directive and anything
// after the keyword give the placeholder; the keyword matches in any case; a backslash is doubled
// for RTF.
const TDescriptionCase kDescriptionCases[] = {
    {"unit on the first line", "unit Foo;\n", "!!! ENTER DESCRIPTION HERE"},
    {"brace and line comment", "{ Unit for X }\n// Author: Y\nunit Foo;\n",
     " Unit for X \r\n Author: Y \r\n"},
    {"separator and stars", "//=====\n(* *** Title *** *)\nunit Foo;\n", "\r\n  Title  \r\n"},
    {"empty first line", "\nunit Foo;\n", "\r\n"},
    {"directive", "{$I defs.inc}\nunit Foo;\n", "!!! ENTER DESCRIPTION HERE"},
    {"brace comment over lines", "{ one\n  two }unit Foo;\n", " one \r\n  two "},
    {"paren comment over lines", "(* one\n two *)\nunit Foo;\n", " one \r\n two \r\n"},
    {"nothing after the keyword", "unit Foo; { not this }\n// nor this\n",
     "!!! ENTER DESCRIPTION HERE"},
    {"no unit keyword", "// first\nprogram P;\n{ last }\n", " first \r\n\\par\r\n last \r\n"},
    {"keyword in any case", "// a\nUNIT Foo;\n", " a \r\n"},
    {"backslash at the end", "{C:\\}unit Foo;", "C:\\\\"},
};

TEST(UnitTopicTest, DescriptionFromTheCommentsBeforeTheKeywordUnit) {
  for (const TDescriptionCase& c : kDescriptionCases) {
    // Crlf turns the case's LF source into the CR LF text the finder scans.
    TWriterRig rig("Foo", Crlf(c.Source));
    rig.Writer.WriteUnitTopic();
    EXPECT_EQ(DescriptionOf(rig.Output()), c.Description) << c.Name;
    // Only a case that expects the placeholder may leave a note, and it leaves exactly one.
    bool placeholder = std::string(c.Description) == kNoDescription;
    ASSERT_EQ(rig.Notes().size(), placeholder ? 1u : 0u) << c.Name;
    if (placeholder) {
      EXPECT_EQ(TopicKindName(rig.Notes()[0].Kind), "unit");
      // The note names the topic id of the unit ("Foo_Unit") and no class.
      EXPECT_EQ(rig.Notes()[0].Id, "Foo_Unit");
      EXPECT_EQ(rig.Notes()[0].ClassName, "");
    }
  }
}

// The output begins with the #, $ and K footnotes, then the title and the placeholder. Each of the
// four headings is followed only by its closing paragraph. The last closing paragraph is followed
// by the brace that ends the group opened by \keepn, then \page and CR LF.
TEST(UnitTopicTest, EmptyUnitWritesEveryHeadingWithItsClosingParagraph) {
  TWriterRig rig("Foo", Crlf("unit Foo;\n"));
  rig.Writer.WriteUnitTopic();
  EXPECT_EQ(rig.Output(),
            "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} Foo_Unit}}"
            "{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} Foo Unit}}"
            "{\\plain\\f1\\fs20\\super K{\\footnote \\plain {\\super K} Units;Foo Unit}}"
            "{\\keepn{\\sb0\\sl\\sa100 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut Foo"
            "\\plain\\f0\\fs24\\cf12\\cb0\\b  unit \\par}\\pard"
            "\\sb60\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0 !!! ENTER DESCRIPTION HERE\\par"
            "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Classes\\par"
            "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf2\\cb0\\inaut \\par"
            "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Types\\par"
            "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf2\\cb0\\inaut \\par"
            "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Routines\\par"
            "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf2\\cb0\\inaut \\par"
            "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Constants\\par"
            "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf2\\cb0\\inaut }"
            "\\page\r\n");
}

TEST(UnitTopicTest, EntriesInListOrderWithCodeTextEscaped) {
  TWriterRig rig("Lib", Crlf("// Library\nunit Lib;\n"));
  rig.AddClass("TMyButton", {});
  rig.AddClass("IMyThing", {});
  rig.Unit.Types.push_back({"TMode = (mA, mB);", {}});
  // The CR LFs inside an entry are written as they are.
  rig.Unit.Types.push_back({"TPoint = record\r\n    X: Integer;\r\n  end;", {}});
  rig.Unit.Routines.push_back({"procedure Run(const S: string = '{\\}');", {}});
  rig.Unit.Constants.push_back({"Folder = 'C:\\Temp';", {}});
  rig.Unit.Constants.push_back({"Brace = '{';", {}});
  rig.Writer.WriteUnitTopic();
  const std::string& out = rig.Output();

  const std::string entry = "\\sb60\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0 ";
  const std::string closing = "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf2\\cb0\\inaut \\par";
  const std::string link = "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut {\\uldb ";
  const std::string expectedBody =
      "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Classes\\par" +
      link + "TMyButton{\\v TMyButton_Component}}\\par" +
      link + "IMyThing{\\v IMyThing_Component}}\\par" + closing +
      "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Types\\par" +
      entry + "TMode = (mA, mB);\\par" +
      entry + "TPoint = record\r\n    X: Integer;\r\n  end;\\par" + closing +
      "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Routines\\par" +
      entry + "procedure Run(const S: string = '\\{\\\\\\}');\\par" + closing +
      "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Constants\\par" +
      entry + "Folder = 'C:\\\\Temp';\\par" +
      entry + "Brace = '\\{';\\par" +
      "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf2\\cb0\\inaut }\\page\r\n";
  // The body starts at the Classes heading, the first \sb100; the description uses \sb60.
  size_t body = out.find("\\sb100");
  ASSERT_NE(body, std::string::npos);
  EXPECT_EQ(out.substr(body), expectedBody);
  // Line ends come only from the description, the entries and the last piece.
  size_t lineEnds = 0;
  // Four are expected: one after " Library ", two inside the TPoint entry, and one after \page.
  for (size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 1)) ++lineEnds;
  EXPECT_EQ(lineEnds, 4u);

  // Braces must balance. The only topic id is Lib_Unit, so the class links add no topics.
  test::TRtfShape shape = test::ReadRtfShape(out);
  EXPECT_TRUE(shape.Balanced);
  EXPECT_EQ(shape.TopicIds, std::set<std::string>{"Lib_Unit"});
}

}  // namespace
}  // namespace qm
