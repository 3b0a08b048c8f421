#include <gtest/gtest.h>

#include "rtf/RtfCheck.h"
#include "rtf/WriterRig.h"
#include "support/TestSupport.h"

namespace qm {
namespace {

using test::Crlf;
using test::TWriterRig;

// Declarations begin on a later line: a search that matches on the scanner's
// very first line reports line 0, which counts as not found.
const char* const kHead = "unit U;\ninterface\ntype\n";

struct TClassCommentCase {
  const char* Name;
  const char* Source;  // after kHead, LF line ends
  const char* Description;
};

const TClassCommentCase kClassCommentCases[] = {
    {"comment on the line before", "  { A button that blinks }\n  TBlinkButton = class(TButton)\n",
     " A button that blinks "},
    {"no blank before the name", "{ text }TBlinkButton = class(TButton)\n", " text "},
    {"blank lines and comments between",
     "{ a }\n\n  // more\n   \nTBlinkButton = class\n", ""},
    {"blank lines between", "{ a }\n\n   \nTBlinkButton = class\n", " a "},
    {"last of two brace comments", "{ first }\n{ second }\nTBlinkButton = class\n", " second "},
    {"line comment", "// A button\nTBlinkButton = class\n", ""},
    {"paren comment", "(* A button *)\nTBlinkButton = class\n", ""},
    {"paren comment over lines", "(* A\n button *)\nTBlinkButton = class\n", ""},
    {"comment of another class",
     "{ about TOther }\nTOther = class end;\nTBlinkButton = class end;\n", ""},
    {"comment between name and =", "{ a }\nTBlinkButton { b } = class\n", ""},
    {"forward declaration",
     "{ fwd }\nTBlinkButton = class;\n{ full }\nTBlinkButton = class(TButton) end;\n", " fwd "},
    {"name in other case", "{ d }\ntblinkbutton = class\n", " d "},
    {"no declaration", "{ a }\nTBlinkButton: Integer;\n", ""},
    {"inner brace kept", "{ a { b }\nTBlinkButton = class\n", " a { b "},
};

TEST(ClassTopicTest, FindClassCommentTakesTheBraceCommentRightBeforeTheDeclaration) {
  for (const TClassCommentCase& c : kClassCommentCases) {
    TWriterRig rig("U", Crlf(std::string(kHead) + c.Source));
    EXPECT_EQ(rig.Finder.ClassDescription("TBlinkButton"), c.Description) << c.Name;
  }
}

TEST(ClassTopicTest, ScannerStateCarriesOverBetweenSearches) {
  // The declaration is on the first line: the first search reports line 0.
  // A later search has counted lines, so the same declaration is found then.
  TWriterRig rig("U", Crlf("  { a }TX = class end;\n\n\n"));
  EXPECT_EQ(rig.Finder.ClassDescription("TX"), "");
  EXPECT_EQ(rig.Finder.ClassDescription("TNotThere"), "");
  EXPECT_EQ(rig.Finder.ClassDescription("TX"), " a ");

  // The comment found for TA is still LastCommentPos when TB is searched;
  // the name check rejects it.
  TWriterRig two("U", Crlf(std::string(kHead) + "{ a }\nTA = class end;\nTB = class end;\n"));
  EXPECT_EQ(two.Finder.ClassDescription("TA"), " a ");
  EXPECT_EQ(two.Finder.ClassDescription("TB"), "");
}

struct TMemberCommentCase {
  const char* Name;
  const char* Source;  // after kHead
  const char* Member;
  bool Property;  // property keywords instead of the method keywords
  const char* Description;
};

const TMemberCommentCase kMemberCommentCases[] = {
    {"comment before a method",
     "TB = class\n    { Starts blinking }\n    procedure Start; { starts }\nend;\n", "Start", false,
     " Starts blinking "},
    {"comment after on the same line", "TB = class\n  procedure Start; { starts }\nend;\n",
     "Start", false, ""},
    {"each method keyword",
     "TB = class\n  {c}constructor Create;\n  {d}destructor Destroy;\n  {f}function F: Integer;\nend;\n",
     "F", false, "f"},
    {"class method", "TB = class\n  { Resets }\n  class procedure Reset;\nend;\n", "Reset", false,
     ""},
    {"property", "TB = class\n  { The value }\n  property Value: Integer;\nend;\n", "Value", true,
     " The value "},
    {"property looked up with the method keywords",
     "TB = class\n  { The value }\n  property Value: Integer;\nend;\n", "Value", false, ""},
    {"name used earlier as a parameter",
     "TB = class\n  procedure SetValue(Value: Integer);\n  { The value }\n  property Value: Integer;\nend;\n",
     "Value", true, ""},
    {"line comment", "TB = class\n  // Starts\n  procedure Start;\nend;\n", "Start", false, ""},
    {"member of another class only",
     "TA = class\n  { a }\n  procedure Start;\nend;\nTB = class\n  procedure Stop;\nend;\n", "Start",
     false, ""},
    {"name in other case", "TB = class\n  {s}\n  PROCEDURE START;\nend;\n", "Start", false, "s"},
};

TEST(ClassTopicTest, FindMemberCommentChecksKeywordAndName) {
  const TPasTokenKindSet methodKeywords{tkConstructor, tkDestructor, tkFunction, tkProcedure};
  const TPasTokenKindSet propertyKeywords{tkProperty};
  for (const TMemberCommentCase& c : kMemberCommentCases) {
    TWriterRig rig("U", Crlf(std::string(kHead) + c.Source));
    EXPECT_EQ(rig.Finder.MemberDescription("TB", c.Member, c.Property ? propertyKeywords : methodKeywords),
              c.Description)
        << c.Name;
  }
}

std::string HeadingLinks(const std::string& topic) {
  const std::string from = "\\b  Component  \\line\\plain\\f0\\fs20\\cf2\\cb0\\inaut ";
  size_t start = topic.find(from);
  size_t end = topic.find("\\par}\\pard", start);
  if (start == std::string::npos || end == std::string::npos) return "<no heading>";
  return topic.substr(start + from.size(), end - start - from.size());
}

TEST(ClassTopicTest, LinksOnlyForKindsWithMembers) {
  const std::string props = "{\\uldb Properties{\\v Lib_TX_Properties_Popup>list}}\\tab\\tab";
  const std::string methods = "\\uldb0{\\uldb Methods{\\v Lib_TX_Methods_Popup>list}}\\tab\\tab";
  const std::string events = "\\uldb0{\\uldb Events{\\v Lib_TX_Events_Popup>list}}";
  struct {
    int P, M, E;
    std::string Links;
  } cases[] = {{0, 0, 0, ""},
               {2, 0, 0, props},
               {0, 1, 0, methods},
               {0, 0, 3, events},
               {1, 1, 1, props + methods + events},
               {1, 0, 1, props + events}};
  for (const auto& c : cases) {
    TWriterRig rig("Lib", Crlf("unit Lib;\n"));
    rig.Counts.Properties = c.P;
    rig.Counts.Methods = c.M;
    rig.Counts.Events = c.E;
    rig.WriteClassTopic("TX");
    EXPECT_EQ(HeadingLinks(rig.Output()), c.Links) << c.P << c.M << c.E;
  }
}

TEST(ClassTopicTest, WholeTopicWithPictureAndEscapedDescription) {
  TWriterRig rig("Blinkers",
                 Crlf("unit Blinkers;\ninterface\ntype\n  { Blinks \\b fast\\b0 , {nested }\n"
                      "  TBlinkButton = class(TButton)\n  end;\n"));
  rig.Counts.Methods = 1;
  rig.WriteClassTopic("TBlinkButton");
  const std::string expected =
      "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} TBlinkButton_Component}}"
      "{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} TBlinkButton Component}}"
      "{\\plain\\f1\\fs20\\super K{\\footnote \\plain {\\super K} Components;TBlinkButton}}"
      "{\\plain\\f1\\fs20\\super A{\\footnote \\plain {\\super A} TBlinkButton_Object;TBlinkButton}}"
      "{\\plain\\f1\\fs20\\super B{\\footnote \\plain {\\super B} class_TBlinkButton}}"
      "{\\keepn{\\sb0\\sl\\sa80 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut {\\plain\\f0\\fs20\\cf0\\cb0 " +
      std::string(ClassPictureRtf()) +
      "\\plain\\f0\\fs24\\cf12\\cb0\\b  \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut TBlinkButton"
      "\\plain\\f0\\fs24\\cf12\\cb0\\b  Component  \\line\\plain\\f0\\fs20\\cf2\\cb0\\inaut "
      "\\uldb0{\\uldb Methods{\\v Blinkers_TBlinkButton_Methods_Popup>list}}\\tab\\tab"
      "\\par}\\pard"
      "\\sb80\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Unit\\par"
      "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf2\\cb0\\inaut {\\uldb Blinkers{\\v Blinkers_Unit}}\\par"
      "\\sb60\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Description\\par"
      "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut  Blinks \\b fast\\b0 , \\{nested }\\par"
      "\\page";
  EXPECT_EQ(rig.Output(), expected);
  EXPECT_TRUE(rig.Notes().empty());
  test::TRtfShape shape = test::ReadRtfShape(rig.Output());
  EXPECT_TRUE(shape.Balanced);
  EXPECT_EQ(shape.TopicIds, std::set<std::string>{"TBlinkButton_Component"});
}

TEST(ClassTopicTest, PlaceholderIsReported) {
  TWriterRig rig("Lib", Crlf("unit Lib;\ninterface\ntype\n  // not a description\n  TX = class end;\n"));
  rig.WriteClassTopic("TX");
  EXPECT_NE(rig.Output().find("\\inaut !!! ENTER DESCRIPTION HERE}\\par\\page"), std::string::npos);
  ASSERT_EQ(rig.Notes().size(), 1u);
  EXPECT_EQ(TopicKindName(rig.Notes()[0].Kind), "class");
  EXPECT_EQ(rig.Notes()[0].Id, "TX_Component");
  EXPECT_EQ(rig.Notes()[0].ClassName, "TX");
  EXPECT_EQ(rig.Notes()[0].MemberName, "");
}

}  // namespace
}  // namespace qm
