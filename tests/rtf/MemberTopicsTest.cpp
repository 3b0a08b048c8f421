/*
 * Tests the writer of member topics through a writer rig. Each test declares one class with typed
 * member lines, writes one member kind and checks what comes out. The output is a popup list topic
 * that names the members with jumps, followed by one topic per member that is not standard. Two
 * helpers pull the member topic ids and the list entries out of the RTF, so each test can check
 * order, duplicates and standard targets without comparing every byte. The rig's notes collect the
 * topics written with the no-description placeholder.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "rtf/RtfCheck.h"
#include "rtf/WriterRig.h"
#include "support/TestSupport.h"

namespace qm {
namespace {

using test::Crlf;
using test::TWriterRig;

// The "#" footnote ids of the member topics, in the order written.
std::vector<std::string> MemberTopicIds(const std::string& rtf) {
  std::vector<std::string> ids;
  // Every topic opens with this "#" footnote; its id runs up to the next closing brace.
  const std::string mark = "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} ";
  for (size_t at = rtf.find(mark); at != std::string::npos; at = rtf.find(mark, at + 1)) {
    size_t start = at + mark.size();
    std::string id = rtf.substr(start, rtf.find('}', start) - start);
    // The list topic's id ends in "_Popup", so skipping it leaves only the member topics.
    if (id.find("_Popup") == std::string::npos) ids.push_back(id);
  }
  return ids;
}

// The list entries of the popup: "name -> target".
std::vector<std::string> ListEntries(const std::string& rtf) {
  std::vector<std::string> entries;
  const std::string mark = "\\par{\\f0\\fs20\\uldb ";
  for (size_t at = rtf.find(mark); at != std::string::npos; at = rtf.find(mark, at + 1)) {
    size_t nameStart = at + mark.size();
    size_t nameEnd = rtf.find("}{\\v ", nameStart);
    size_t targetEnd = rtf.find(">main}\r\n", nameEnd);
    // The 5 skips the "}{\v " between the name and the target; the ">main" suffix is left out of
    // the entry.
    entries.push_back(rtf.substr(nameStart, nameEnd - nameStart) + " -> " +
                      rtf.substr(nameEnd + 5, targetEnd - nameEnd - 5));
  }
  return entries;
}

using TLines = std::vector<std::string>;

TEST(MemberTopicsTest, MethodListAndTopicsByteForByte) {
  TWriterRig rig("Blinkers",
                 Crlf("unit Blinkers;\ninterface\ntype\n  TBlinkButton = class(TButton)\n"
                      "    procedure Paint; override;\n    { Blinks }\n"
                      "    function Blink(Count: Integer): Boolean;\n  end;\n"));
  // Each line is "VISIBILITY | declaration"; Paint has no comment above it in the source, and
  // Blink has " Blinks ".
  int index = rig.AddClass("TBlinkButton", {"PUBLIC | procedure Paint; override;",
                                            "PUBLISHED | function Blink(Count: Integer): Boolean;"});
  rig.WriteMembers(index, TMemberKind::Method);

  auto topic = [](const std::string& member, const std::string& visibility,
                  const std::string& declaration, const std::string& description) {
    // Gives the full member topic: "#", "$" and "K" footnotes, the heading, then the Applies To,
    // Visibility, Declaration and Description sections, ending with \page.
    return "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} TBlinkButton_" + member +
           "}}\r\n"
           "{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} TBlinkButton " + member +
           " Method}}\r\n"
           "{\\plain\\f1\\fs20\\super K{\\footnote \\plain {\\super K} Methods;" + member + "}}\r\n"
           "{\\keepn{\\sb0\\sl\\sa120 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut TBlinkButton." + member +
           "\\plain\\f0\\fs24\\cf12\\cb0\\b  method  \\plain\\f0\\fs20\\cf2\\cb0\\inaut \\par}\\pard\r\n"
           "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Applies To\\par\r\n"
           "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut {\\uldb TBlinkButton{\\v TBlinkButton_Component}}\\par\r\n"
           "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Visibility\\par\r\n"
           "\\sb0\\sl\\sa0 \\plain\\f1\\fs20\\cf0\\cb0\\inaut " + visibility + "\\par\r\n"
           "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Declaration\\par\r\n"
           "\\sb0\\sl\\sa0 \\plain\\f1\\fs20\\cf0\\cb0\\inaut " + declaration + "\\par\r\n"
           "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Description\\par\r\n"
           "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0 " + description + "}\r\n"
           "\\page\r\n";
  };
  // The list topic's id is unit_class_kind_Popup. Its entries are sorted, Blink before Paint,
  // while the member topics follow declaration order, Paint first.
  const std::string expected =
      "\r\n{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} Blinkers_TBlinkButton_Methods_Popup}}"
      "\r\n{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} Blinkers_TBlinkButton_Methods_Popup}}"
      "{\\keepn{\\sb0\\sl\\sa120 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut TBlinkButton"
      "\\plain\\f0\\fs24\\cf12\\cb0\\b  Methods  \\line\\plain\\f0\\fs20\\cf2\\cb0\\inaut "
      "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut {\\uldb TBlinkButton{\\v TBlinkButton_Component>main}}\\par"
      "}\\pard\r\n"
      "\\par{\\f0\\fs20\\uldb Blink}{\\v TBlinkButton_Blink>main}\r\n"
      "\\par{\\f0\\fs20\\uldb Paint}{\\v TBlinkButton_Paint>main}\r\n"
      "\\par\\sb0\\sl\\sa0 }\\page\r\n" +
      topic("Paint", "PUBLIC", "procedure Paint; override;", std::string(kNoDescription)) +
      topic("Blink", "PUBLISHED", "function Blink(Count: Integer): Boolean;", " Blinks ");
  EXPECT_EQ(rig.Output(), expected);
  EXPECT_TRUE(test::ReadRtfShape(rig.Output()).Balanced);

  // Only Paint lacks a description, so only Paint is noted, as a method of TBlinkButton.
  ASSERT_EQ(rig.Notes().size(), 1u);
  EXPECT_EQ(TopicKindName(rig.Notes()[0].Kind), "method");
  EXPECT_EQ(rig.Notes()[0].Id, "TBlinkButton_Paint");
  EXPECT_EQ(rig.Notes()[0].ClassName, "TBlinkButton");
  EXPECT_EQ(rig.Notes()[0].MemberName, "Paint");
}

TEST(MemberTopicsTest, EventAndPropertyWritersUseTheirOwnWordsAndKeywords) {
  const std::string source =
      "unit U;\ninterface\ntype\n  TX = class\n  published\n    { Fired }\n"
      "    property OnBlink: TNotifyEvent;\n    { Size }\n    property Size: Integer;\n  end;\n";
  // Both members are properties in the source, but the event writer takes only OnBlink and the
  // property writer only Size, each with its own heading word, title and keyword prefix.
  struct {
    bool Events;
    std::vector<std::string> Pieces;
    const char* Description;
  } cases[] = {
      {true,
       {"{\\super #} U_TX_Events_Popup}}", "{\\super $} U_TX_Events_Popup}}",
        "\\b  Events  \\line", "{\\super $} TX OnBlink Event}}", "{\\super K} Events;OnBlink}}",
        "\\inaut TX.OnBlink\\plain\\f0\\fs24\\cf12\\cb0\\b  event  \\plain"},
       " Fired "},
      {false,
       {"{\\super #} U_TX_Properties_Popup}}", "{\\super $} U_TX_Properties_Popup}}",
        "\\b  Properties  \\line", "{\\super $} TX Size Property}}", "{\\super K} Properties;Size}}",
        "\\inaut TX.Size\\plain\\f0\\fs24\\cf12\\cb0\\b  property  \\plain"},
       " Size "},
  };
  for (const auto& c : cases) {
    TWriterRig rig("U", Crlf(source));
    int index = rig.AddClass("TX", {"PUBLISHED | property OnBlink: TNotifyEvent;",
                                    "PUBLISHED | property Size: Integer;"});
    if (c.Events)
      rig.WriteMembers(index, TMemberKind::Event);
    else
      rig.WriteMembers(index, TMemberKind::Property);
    const std::string& out = rig.Output();
    for (const std::string& piece : c.Pieces) EXPECT_NE(out.find(piece), std::string::npos) << piece;
    // The description closes the topic right before \page.
    EXPECT_NE(out.find("\\cb0 " + std::string(c.Description) + "}\r\n\\page"), std::string::npos);
    EXPECT_EQ(MemberTopicIds(out), std::vector<std::string>{c.Events ? "TX_OnBlink" : "TX_Size"});
    EXPECT_TRUE(rig.Notes().empty());
  }
}

TEST(MemberTopicsTest, OverloadsAndCaseDuplicatesAreListedOnceButGetEachATopic) {
  TWriterRig rig("U", Crlf("unit U;\n"));
  int index = rig.AddClass("TX", {"PUBLIC | procedure Add(A: Integer); overload;",
                                  "PUBLIC | procedure Add(A: string); overload;",
                                  "PUBLIC | procedure reset;", "PUBLIC | procedure Reset(Hard: Boolean);",
                                  "PUBLIC | procedure Zap;", "PUBLIC | procedure _Hidden;",
                                  "PUBLIC | procedure Item2;", "PUBLIC | procedure Item10;"});
  rig.WriteMembers(index, TMemberKind::Method);
  // The expected order is that of a case-insensitive, character-by-character comparison: "_"
  // before letters and Item10 before Item2. The two Add overloads and reset/Reset each give one
  // entry, under the first spelling.
  EXPECT_EQ(ListEntries(rig.Output()),
            (TLines{"_Hidden -> TX__Hidden", "Add -> TX_Add", "Item10 -> TX_Item10",
                    "Item2 -> TX_Item2", "reset -> TX_reset", "Zap -> TX_Zap"}));
  // The topics keep declaration order and every declaration gets its own, so TX_Add appears twice.
  // None has a description, hence 8 notes.
  EXPECT_EQ(MemberTopicIds(rig.Output()),
            (TLines{"TX_Add", "TX_Add", "TX_reset", "TX_Reset", "TX_Zap", "TX__Hidden", "TX_Item2",
                    "TX_Item10"}));
  EXPECT_EQ(rig.Notes().size(), 8u);
}

TEST(MemberTopicsTest, PrivateMeansThePrivateVisibilityOnly) {
  TWriterRig rig("U", Crlf("unit U;\n"));
  int index = rig.AddClass("TX", {"PRIVATE | procedure Tick;", "PUBLIC | procedure SetPrivateKey;",
                                  "PROTECTED | function PrivateData: Integer;",
                                  "PRIVATE | procedure Tock;"});
  rig.WriteMembers(index, TMemberKind::Method);
  // The PRIVATE members Tick and Tock are left out. Names that merely contain "Private", at other
  // visibilities, stay in.
  EXPECT_EQ(ListEntries(rig.Output()),
            (TLines{"PrivateData -> TX_PrivateData", "SetPrivateKey -> TX_SetPrivateKey"}));
  EXPECT_EQ(MemberTopicIds(rig.Output()), (TLines{"TX_SetPrivateKey", "TX_PrivateData"}));
}

TEST(MemberTopicsTest, StandardMembersJumpToTheirTargetAndGetNoTopic) {
  TWriterRig rig("U", Crlf("unit U;\n"));
  // A line without "=" is ignored, and a name is matched case-insensitively up to the first "=";
  // "Color " keeps its blank and so never matches Color. The first Hint line wins, and its empty
  // value leaves Hint non-standard. Tag's all-blank value counts as standard.
  rig.SetStandard(
      "remark line without an equal sign\n"
      "Align= TControl_Align \n"
      "caption=TControl_Caption@vcl5.hlp\n"
      "Color =TControl_Color\n"
      "Hint=\n"
      "Hint=TControl_Hint\n"
      "Tag=\t \n"
      "Font=Font=odd@C:\\help\\vcl.hlp\n");
  int index = rig.AddClass("TX", {"PUBLISHED | property Align;", "PUBLISHED | property Caption;",
                                  "PUBLISHED | property Color;", "PUBLISHED | property Hint;",
                                  "PUBLISHED | property Tag;", "PUBLISHED | property Font;"});
  rig.WriteMembers(index, TMemberKind::Property);
  // Targets are trimmed and kept whole after the first "=", including any "@file" part. Their
  // backslashes are escaped in the RTF, which is why Font's entry shows them doubled.
  EXPECT_EQ(ListEntries(rig.Output()),
            (TLines{"Align -> TControl_Align", "Caption -> TControl_Caption@vcl5.hlp",
                    "Color -> TX_Color", "Font -> Font=odd@C:\\\\help\\\\vcl.hlp",
                    "Hint -> TX_Hint", "Tag -> "}));
  // Only the members without a standard target, Color and Hint, get topics.
  EXPECT_EQ(MemberTopicIds(rig.Output()), (TLines{"TX_Color", "TX_Hint"}));
  EXPECT_TRUE(test::ReadRtfShape(rig.Output()).Balanced);
}

TEST(MemberTopicsTest, AllStandardKindGetsAListOfJumpsOnly) {
  TWriterRig rig("U", Crlf("unit U;\n"));
  rig.SetStandard("OnClick=TControl_OnClick\nOnDblClick=TControl_OnDblClick\n");
  int index = rig.AddClass("TX", {"PUBLISHED | property OnDblClick;", "PUBLISHED | property OnClick;"});
  rig.WriteMembers(index, TMemberKind::Event);
  EXPECT_EQ(ListEntries(rig.Output()),
            (TLines{"OnClick -> TControl_OnClick", "OnDblClick -> TControl_OnDblClick"}));
  EXPECT_TRUE(MemberTopicIds(rig.Output()).empty());
  // With every member standard, the output ends with the list topic's closing line, 24 bytes long.
  EXPECT_EQ(rig.Output().substr(rig.Output().size() - 24), "\\par\\sb0\\sl\\sa0 }\\page\r\n");
  EXPECT_TRUE(rig.Notes().empty());
}

TEST(MemberTopicsTest, CodeTextIsEscapedNamesAreNot) {
  TWriterRig rig("U", Crlf("unit U;\n"));
  int index = rig.AddClass("TX", {"PUBLIC | procedure Save(const Path: string = 'C:\\Temp\\{x}');"});
  rig.WriteMembers(index, TMemberKind::Method);
  const std::string& out = rig.Output();
  // Backslashes and braces in the declaration are escaped as \\, \{ and \}, while the name in the
  // list is written as it stands.
  EXPECT_NE(out.find("\\inaut procedure Save(const Path: string = 'C:\\\\Temp\\\\\\{x\\}');\\par\r\n"),
            std::string::npos);
  EXPECT_NE(out.find("{\\f0\\fs20\\uldb Save}{\\v TX_Save>main}"), std::string::npos);
  EXPECT_TRUE(test::ReadRtfShape(out).Balanced);
}

// A version change handled while the writer lets the window handle its events
// replaces the standard list; every lookup after it sees the new list.
TEST(MemberTopicsTest, VersionChangeDuringTheWriterTakesEffectAtOnce) {
  test::TTempDir dir;
  test::WriteFile(dir / "standard5.txt", "no standard members in this version\r\n");
  test::WriteFile(dir / "standard6.txt", "Stop=TOld_Stop@old6.hlp\r\n");
  const TLines lines = {"PUBLIC | procedure Start;", "PUBLIC | procedure Stop; override;"};

  struct {
    // The idle callback runs once per member in each loop, so call 2 comes before Stop's list
    // entry and call 4 before Stop's topic; 0 never switches.
    int SwitchAtCall;  // 1, 2: list loop; 3, 4: topic loop
    TLines Entries;
    TLines Topics;
  } cases[] = {
      {0, {"Start -> TX_Start", "Stop -> TX_Stop"}, {"TX_Start", "TX_Stop"}},
      {2, {"Start -> TX_Start", "Stop -> TOld_Stop@old6.hlp"}, {"TX_Start"}},
      {4, {"Start -> TX_Start", "Stop -> TX_Stop"}, {"TX_Start"}},
  };
  for (const auto& c : cases) {
    TWriterRig rig("U", Crlf("unit U;\n"));
    // This file's only line has no "=", so under version 5 no member is standard.
    rig.Standard.LoadFromFile(dir / "standard5.txt");
    int index = rig.AddClass("TX", lines);
    int calls = 0;
    rig.OnIdle = [&] {
      if (++calls != c.SwitchAtCall) return;
      rig.Standard.Clear();  // as the window reloads it
      rig.Standard.LoadFromFile(dir / "standard6.txt");
    };
    rig.WriteMembers(index, TMemberKind::Method);
    EXPECT_EQ(ListEntries(rig.Output()), c.Entries) << c.SwitchAtCall;
    EXPECT_EQ(MemberTopicIds(rig.Output()), c.Topics) << c.SwitchAtCall;
  }
}

// With no members at all, the popup list topic is still written, with no entries, and the output
// stays balanced.
TEST(MemberTopicsTest, EmptyListWritesTheListTopicOnly) {
  TWriterRig rig("U", Crlf("unit U;\n"));
  int index = rig.AddClass("TX", {});
  rig.WriteMembers(index, TMemberKind::Property);
  EXPECT_TRUE(ListEntries(rig.Output()).empty());
  EXPECT_TRUE(MemberTopicIds(rig.Output()).empty());
  EXPECT_TRUE(test::ReadRtfShape(rig.Output()).Balanced);
}

}  // namespace
}  // namespace qm
