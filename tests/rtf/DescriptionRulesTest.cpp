// The rules that take a description from the source and link a member to the
// standard list, each shown on small units scanned whole, as a user would.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "driver/Scan.h"
#include "rtf/RtfCheck.h"
#include "support/TestSupport.h"
#include "text/FileStream.h"

namespace qm {
namespace {

struct TScan {
  std::string Rtf;
  std::string Template;
};

// Scans Source (LF line ends, written as CR LF) as U.pas, with the standard
// list Standard ("name=target" lines).
TScan ScanSource(const std::string& source, const std::string& standard = "", const std::string& name = "U") {
  test::TTempDir dir;
  const std::string unit = dir / (name + ".pas");
  test::WriteFile(unit, test::Crlf(source));
  TStandardList list;
  list.SetText(standard);
  TScanOptions options;
  options.ProjectFile = dir / "Help.hpj";
  options.Standard = &list;
  options.Template = true;
  TFileSink sink;
  const TScanResult result = ScanUnit(unit, ReadFileBytes(unit), options, sink);
  TScan scan{test::ReadFile(result.RtfFile), ""};
  if (!result.TemplateFile.empty()) scan.Template = test::ReadFile(result.TemplateFile);
  EXPECT_TRUE(test::ReadRtfShape(scan.Rtf).Balanced) << source;
  return scan;
}

// The description written into the topic with the "#" id Id, as RTF.
std::string DescriptionOf(const std::string& rtf, const std::string& id) {
  const size_t topic = rtf.find("{\\super #} " + id + "}}");
  if (topic == std::string::npos) return "<no topic " + id + ">";
  if (id.ends_with("_Unit")) {
    const std::string open = "\\sb60\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0 ";
    const size_t from = rtf.find(open, topic) + open.size();
    return rtf.substr(from, rtf.find("\\par\\sb100", from) - from);
  }
  const size_t heading = rtf.find("\\b Description\\par", topic);
  size_t from = rtf.find("\\cf0\\cb0", heading) + 8;
  if (rtf.compare(from, 6, "\\inaut") == 0) from += 6;
  ++from;  // the blank that ends the control words
  const size_t page = rtf.find("\\page", from);
  const size_t end = rtf.compare(page - 5, 5, "}\\par") == 0 ? page - 5 : page - 3;
  return rtf.substr(from, end - from);
}

const std::string kNone(kNoDescription);

struct TDescriptionCase {
  const char* Name;
  std::string Source;
  const char* Id;  // the topic whose description is checked
  std::string Description;
};

// A unit with a class TBlink: BeforeClass stands before its declaration,
// Members are its public ones.
std::string Blinker(const std::string& beforeClass, const std::string& members) {
  return "unit U;\ninterface\ntype\n" + beforeClass + "  TBlink = class(TObject)\n  public\n" + members +
         "  end;\nimplementation\nend.\n";
}

// Compiler directives are blank space to every description rule: never a
// description, and never hiding the comment written before them.
TEST(DescriptionRulesTest, DirectivesAreNoDescriptions) {
  const std::string blink = "    procedure Blink;\n";
  const TDescriptionCase cases[] = {
      {"directive before a class", Blinker("  {$IFDEF WIN32}\n", blink), "TBlink_Component", kNone},
      {"comment, directive, class", Blinker("  { Lamps that blink }\n  {$IFDEF WIN32}\n", blink),
       "TBlink_Component", " Lamps that blink "},
      {"directive before a member", Blinker("", "    {$IFDEF WIN32}\n" + blink), "TBlink_Blink", kNone},
      {"comment, directive, member", Blinker("", "    { Blinks } {$IFDEF X} procedure Blink;\n"),
       "TBlink_Blink", " Blinks "},
      {"comment, paren directive over lines, member",
       Blinker("", "    { Blinks }\n    (*$IFDEF X\n      checked *)\n" + blink), "TBlink_Blink",
       " Blinks "},
      {"end of a conditional block after another member",
       Blinker("", "    { Starts }\n    procedure Start;\n    {$ENDIF}\n" + blink), "TBlink_Blink", kNone},
      {"the conditional member itself",
       Blinker("", "    {$IFDEF X}\n    { Starts }\n    procedure Start;\n    {$ENDIF}\n" + blink),
       "TBlink_Start", " Starts "},
      {"unit header of directives only", "{$I defs.inc}\n{$R+}\nunit U;\n", "U_Unit", kNone},
      {"unit header with a directive after the comment", "{ The unit }\n{$I defs.inc}\nunit U;\n", "U_Unit",
       " The unit \r\n\r\n"},
      {"directive text in a string is no directive", "// '{$X}'\nunit U;\n", "U_Unit", " '\\{$X\\}' \r\n"},
  };
  for (const TDescriptionCase& c : cases) EXPECT_EQ(DescriptionOf(ScanSource(c.Source).Rtf, c.Id), c.Description) << c.Name;
}

// RTF ignores a line end in text: each line with text ends in a blank, and an
// empty line inside a comment starts a new paragraph.
TEST(DescriptionRulesTest, LinesStayApart) {
  const TDescriptionCase cases[] = {
      {"one line keeps its bytes", Blinker("  {One line}\n", ""), "TBlink_Component", "One line"},
      {"two lines", Blinker("  { Blinks the\n    lamp.\n    See the manual. }\n", ""), "TBlink_Component",
       " Blinks the \r\n    lamp. \r\n    See the manual. "},
      {"a line that ends in a blank or tab gets none",
       Blinker("  { first \n    second\t\n    third }\n", ""), "TBlink_Component",
       " first \r\n    second\t\r\n    third "},
      {"paragraphs", Blinker("", "    { First.\n\n      \n      Second. }\n    procedure Blink;\n"),
       "TBlink_Blink", " First. \r\n\\par\r\n      \r\n      Second. "},
      {"an empty last line starts no paragraph", Blinker("  { Text\n\n  }\n", ""), "TBlink_Component",
       " Text \r\n\r\n  "},
      {"unit header over lines", "// one\n// two\n\n// three\nunit U;\n", "U_Unit",
       " one \r\n two \r\n\\par\r\n three \r\n"},
      {"an empty first line stays as it is", "\nunit U;\n", "U_Unit", "\r\n"},
  };
  for (const TDescriptionCase& c : cases) EXPECT_EQ(DescriptionOf(ScanSource(c.Source).Rtf, c.Id), c.Description) << c.Name;
}

// The unit description loses only markup: comment delimiters, a "//" or "*"
// that starts a line, and runs of three or more decoration characters.
TEST(DescriptionRulesTest, UnitDescriptionKeepsItsText) {
  const TDescriptionCase cases[] = {
      {"URL", "{ See http://www.mozilla.org/MPL/ }\nunit U;\n", "U_Unit", " See http://www.mozilla.org/MPL/ \r\n"},
      {"equal sign and star", "// a = b, a == c, 2*3\nunit U;\n", "U_Unit", " a = b, a == c, 2*3 \r\n"},
      {"brace inside a brace comment", "{ a { b }\nunit U;\n", "U_Unit", " a \\{ b \r\n"},
      {"banner in braces", "{*****\n * Title\n *****}\nunit U;\n", "U_Unit", "\r\n  Title \r\n \r\n"},
      {"banner over paren lines", "(*\n * Foo\n *)\nunit U;\n", "U_Unit", "\r\n  Foo \r\n \r\n"},
      {"separator lines", "{-----\n text\n-----}\n//=====\n//~~~ x ~~~\nunit U;\n", "U_Unit",
       "\r\n text \r\n\\par\r\n\r\n x \r\n"},
      {"stars and title", "//=====\n(* *** Title *** *)\nunit U;\n", "U_Unit", "\r\n  Title  \r\n"},
      {"bullets", "// * first\n// - second\n//// third\n#\nunit U;\n", "U_Unit",
       "  first \r\n - second \r\n third \r\n\r\n"},
      {"a paren comment of one star", "(*)\nunit U;\n", "U_Unit", "\r\n"},
      {"underscores and hashes", "// __init__ ### ##\nunit U;\n", "U_Unit", " __init__  ## \r\n"},
  };
  for (const TDescriptionCase& c : cases) EXPECT_EQ(DescriptionOf(ScanSource(c.Source).Rtf, c.Id), c.Description) << c.Name;
}

// A member is linked to the standard list only when it is the inherited one;
// a member declared anew with a listed name is the class's own.
TEST(DescriptionRulesTest, StandardLinksOnlyForInheritedMembers) {
  const std::string standard =
      "Create=TComponent_Create\nDestroy=TObject_Destroy\nText=TControl_Text\nAlign=TControl_Align\n"
      "OnClick=TControl_OnClick\nOnChange=TControl_OnChange\nColor=TControl_Color\nAssign=TPersistent_Assign\n"
      "Loaded=TComponent_Loaded\n";
  const TScan scan = ScanSource(Blinker("", "    constructor Create;\n"
                                            "    destructor Destroy; override;\n"
                                            "    procedure Assign(Source: TPersistent); override;\n"
                                            "    procedure Loaded; Override;\n"
                                            "  published\n"
                                            "    property Text: string read GetText write SetText;\n"
                                            "    property Align;\n"
                                            "    property Color default clRed;\n"
                                            "    property OnClick;\n"
                                            "    property OnChange: TNotifyEvent read FOnChange;\n"),
                                standard);
  const struct {
    const char* Member;
    const char* ListTarget;  // where the member list links it
    bool OwnTopic;
  } cases[] = {
      {"Create", "TBlink_Create", true},     {"Destroy", "TObject_Destroy", false},
      {"Assign", "TPersistent_Assign", false}, {"Loaded", "TBlink_Loaded", true},
      {"Text", "TBlink_Text", true},         {"Align", "TControl_Align", false},
      {"Color", "TControl_Color", false},    {"OnClick", "TControl_OnClick", false},
      {"OnChange", "TBlink_OnChange", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Member);
    const std::string entry = "\\par{\\f0\\fs20\\uldb " + std::string(c.Member) + "}{\\v ";
    const size_t at = scan.Rtf.find(entry);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(scan.Rtf.substr(at + entry.size(), scan.Rtf.find(">main}", at) - at - entry.size()), c.ListTarget);
    const bool topic = scan.Rtf.find("{\\super #} TBlink_" + std::string(c.Member) + "}}") != std::string::npos;
    EXPECT_EQ(topic, c.OwnTopic);
  }
  // A template line for every own member but Loaded, whose "Override" the
  // template's case-sensitive rule does not take for an override.
  EXPECT_EQ(scan.Template,
            "Text=TBlink_Text@Help.hlp\r\nCreate=TBlink_Create@Help.hlp\r\n"
            "Loaded=TBlink_Loaded@Help.hlp\r\nOnChange=TBlink_OnChange@Help.hlp\r\n");
}

// Overloads of one name: the list entry leads to the class's own topic as
// soon as one of them is declared anew.
TEST(DescriptionRulesTest, OneNewOverloadKeepsTheNameOwn) {
  const TScan scan = ScanSource(Blinker("", "    constructor Create(AOwner: TComponent); override;\n"
                                            "    constructor Create(AOwner: TComponent; Rate: Integer); overload;\n"),
                                "Create=TComponent_Create\n");
  EXPECT_NE(scan.Rtf.find("\\par{\\f0\\fs20\\uldb Create}{\\v TBlink_Create>main}"), std::string::npos);
  size_t topics = 0;
  for (size_t at = scan.Rtf.find("{\\super #} TBlink_Create}}"); at != std::string::npos;
       at = scan.Rtf.find("{\\super #} TBlink_Create}}", at + 1))
    ++topics;
  EXPECT_EQ(topics, 1u);
}

// A library the way real ones are written: conditional blocks around classes
// and members, include files, directives inside declarations. Per topic id
// the description it must get (the placeholder where no comment is meant).
struct TLibraryUnit {
  std::string Name;
  std::string Source;
  std::map<std::string, std::string> Descriptions;
};

TLibraryUnit MakeLibraryUnit(unsigned seed) {
  std::mt19937 random(seed);
  auto chance = [&](unsigned percent) { return random() % 100 < percent; };
  TLibraryUnit unit;
  unit.Name = "Lib" + std::to_string(seed);
  std::string& s = unit.Source;
  if (chance(50)) {
    s += "{ The library, part " + std::to_string(seed) + " }\n";
    unit.Descriptions[unit.Name + "_Unit"] = " The library, part " + std::to_string(seed) + " \r\n\r\n";
  } else {
    unit.Descriptions[unit.Name + "_Unit"] = kNone;
  }
  s += "{$I Lib.inc}\n";
  s += "unit " + unit.Name + ";\n\n{$R-}\ninterface\n\nuses\n  Classes{$IFDEF D6}, Variants{$ENDIF};\n\ntype\n";
  const int classes = 1 + static_cast<int>(random() % 4);
  for (int c = 0; c < classes; ++c) {
    const std::string cls = "T" + unit.Name + "Item" + std::to_string(c);
    const std::string doc = "Doc of " + cls;
    bool closeClass = false;
    switch (random() % 4) {
      case 0:  // the whole class is conditional, its comment inside the block
        s += "  {$IFDEF HAS_" + cls + "}\n  { " + doc + " }\n";
        closeClass = true;
        unit.Descriptions[cls + "_Component"] = " " + doc + " ";
        break;
      case 1:  // the comment before the block
        s += "  { " + doc + " }\n  {$IFNDEF CLR}\n";
        closeClass = true;
        unit.Descriptions[cls + "_Component"] = " " + doc + " ";
        break;
      case 2:  // no comment, only a directive
        s += "  {$HINTS OFF}\n";
        unit.Descriptions[cls + "_Component"] = kNone;
        break;
      default:
        s += "  (*$HPPEMIT '" + cls + "'*)\n  {" + doc + "}\n";
        unit.Descriptions[cls + "_Component"] = doc;
    }
    s += "  " + cls + " = class(TComponent)\n  public\n";
    const int members = 2 + static_cast<int>(random() % 6);
    for (int m = 0; m < members; ++m) {
      const std::string name = "Run" + std::to_string(c) + "x" + std::to_string(m);
      const std::string id = cls + "_" + name;
      const std::string text = "Runs part " + std::to_string(m);
      switch (random() % 6) {
        case 0:
          s += "    {$IFDEF D7}\n    { " + text + " }\n    procedure " + name + ";\n    {$ENDIF}\n";
          unit.Descriptions[id] = " " + text + " ";
          break;
        case 1:
          s += "    { " + text + " }\n    {$IFDEF D7}\n    procedure " + name + "; overload;\n    {$ENDIF D7}\n";
          unit.Descriptions[id] = " " + text + " ";
          break;
        case 2:
          s += "    {$IFDEF D7}\n    procedure " + name + ";\n    {$ELSE}\n    procedure Old" + name +
               ";\n    {$ENDIF}\n";
          unit.Descriptions[id] = kNone;
          unit.Descriptions[cls + "_Old" + name] = kNone;
          break;
        case 3:
          s += "    { " + text + " } procedure " + name + "; {$IFDEF D6}virtual;{$ENDIF}\n";
          unit.Descriptions[id] = " " + text + " ";
          break;
        case 4:
          s += "    {$WARNINGS OFF}\n    property " + name + ": Integer read F" + name + ";\n    {$WARNINGS ON}\n";
          unit.Descriptions[id] = kNone;
          break;
        default:
          s += "    { " + text + "\n      over two lines }\n    {$IFDEF D7}{$ENDIF}\n    function " + name +
               ": Boolean;\n";
          unit.Descriptions[id] = " " + text + " \r\n      over two lines ";
      }
    }
    s += "  end;\n";
    if (closeClass) s += "  {$ENDIF}\n";
  }
  s += "\nimplementation\n\n{$R *.res}\n\nend.\n";
  return unit;
}

TEST(DescriptionRulesTest, GeneratedLibraryWithDirectivesHasNoDirectiveDescriptions) {
  int topics = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const TLibraryUnit unit = MakeLibraryUnit(seed);
    const TScan scan = ScanSource(unit.Source, "", unit.Name);
    for (const auto& [id, description] : unit.Descriptions) {
      const std::string written = DescriptionOf(scan.Rtf, id);
      EXPECT_EQ(written, description) << "seed " << seed << ", " << id;
      EXPECT_EQ(written.find('$'), std::string::npos) << "seed " << seed << ", " << id;
      ++topics;
    }
    if (HasFailure()) {
      ADD_FAILURE() << unit.Source;
      break;
    }
  }
  EXPECT_GT(topics, 400);
}

}  // namespace
}  // namespace qm
