#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "parser/EParser.h"
#include "text/StringList.h"
#include "support/HeadlessWindow.h"
#include "support/TestSupport.h"

namespace qm {
namespace {

using TLines = std::vector<std::string>;
using TClassLines = std::vector<std::pair<std::string, TLines>>;

// Everything ExtractClasses leaves behind, in a form that compares line by line.
struct TExtracted {
  TLines Constants, Routines, Types;
  TClassLines Classes;
};

TLines Texts(const std::vector<TEntry>& entries) {
  TLines lines;
  for (const TEntry& entry : entries) lines.push_back(entry.Text);
  return lines;
}

TExtracted Collect(const TParser& parser) {
  TExtracted out;
  out.Constants = Texts(parser.Unit.Constants);
  out.Routines = Texts(parser.Unit.Routines);
  out.Types = Texts(parser.Unit.Types);
  for (const TClassDecl& cls : parser.Unit.Classes) {
    TLines members;
    for (const TMember& member : cls.Members) members.push_back(MemberLine(member));
    out.Classes.emplace_back(cls.Name, members);
  }
  return out;
}

void ExpectExtracted(const TExtracted& actual, const TExtracted& expected, const std::string& what) {
  EXPECT_EQ(actual.Constants, expected.Constants) << what;
  EXPECT_EQ(actual.Routines, expected.Routines) << what;
  EXPECT_EQ(actual.Types, expected.Types) << what;
  ASSERT_EQ(actual.Classes.size(), expected.Classes.size()) << what;
  for (size_t i = 0; i < actual.Classes.size(); ++i) {
    EXPECT_EQ(actual.Classes[i].first, expected.Classes[i].first) << what << ", class " << i;
    EXPECT_EQ(actual.Classes[i].second, expected.Classes[i].second) << what << ", " << expected.Classes[i].first;
  }
}

// Unit text written with LF here; the reader sees CR LF as in real units.
TExtracted Extract(const std::string& source, THeadlessWindow& window) {
  TParser parser(&window);
  parser.PrepareText(test::Crlf(source));
  parser.ExtractClasses();
  return Collect(parser);
}

TEST(ExtractClasses, WidgetsUnit) {
  THeadlessWindow window;
  const std::string path = std::string(QM_TEST_DATA) + "/parser/Widgets.pas";
  const std::string bytes = ReadFileBytes(path);
  TParser parser(&window);
  parser.Read(path, bytes);
  TExtracted expected;
  expected.Constants = {
      "DefaultWidth = 120;",
      "Margins: TRect = (Left: 2; Top: 2; Right: 2; Bottom: 2);",
      "Greeting = 'Hello; world';",
      "SNoItems = 'No items';",
  };
  expected.Routines = {
      "function CreateWidget(AOwner: TComponent): TWidget; stdcall;",
      "procedure FreeWidget(var W: TWidget); register;",
  };
  expected.Types = {
      "TWidgetStyle = (wsFlat, wsRaised);",
      "TWidgetStyles = set of TWidgetStyle;",
      "TWidgetClass = class of TWidget;",
      "TNotifyProc = procedure(Sender: TObject) of object;",
      "TPointRec = record\r\n    X, Y: Integer;\r\n  end;",
      "TPackedPair = packed record\r\n    A: Byte;\r\n    Inner: record\r\n      B: Word;\r\n    end;\r\n  end;",
  };
  expected.Classes = {
      {"EWidgetError", {}},
      {"IWidgetSink",
       {
           "PUBLIC | procedure Changed(Sender: TWidget); stdcall;",
           "PUBLIC | function Count: Integer;",
           "PUBLIC | property Items[Index: Integer]: TWidget; Default;",
       }},
      {"TWidget",
       {
           "PUBLISHED | property Style: TWidgetStyle;",
           "PRIVATE | procedure(Sender: TObject) of object;",
           // The record field FBounds does not end the class: its END is its own.
           "PRIVATE | function GetItem(Index: Integer): TWidget;",
           "PRIVATE | procedure WMSize(var Msg: TWMSize);",
           "PROTECTED | procedure Paint; override;",
           "PROTECTED | procedure DoChange; Virtual; Abstract;",
           "PROTECTED | function DefaultStyle: TWidgetStyle;",
           "PUBLIC | constructor Create(AOwner: TComponent); override;",
           "PUBLIC | destructor Destroy; override;",
           "PUBLIC | function Find(const Name: string): TWidget; overload;",
           "PUBLIC | function Find(Index: Integer): TWidget; overload; stdcall;",
           "PUBLIC | property Items[Index: Integer]: TWidget; Default;",
           "PUBLIC | property PrivateData: Pointer;",
           "PUBLIC | procedure Refresh;",  // automated is no visibility word
           "PUBLISHED | property OnChange: TNotifyEvent;",
           "PUBLISHED | property Online: Boolean;",
           "PUBLISHED | property OnClick;",
           "PUBLISHED | property Width default;",
       }},
      {"TPlainObject", {"PUBLIC | procedure Reset;", "PRIVATE | procedure Hidden;"}},
      {"IDispWidget", {"PUBLIC | property Caption: WideString;", "PUBLIC | procedure Redraw;"}},
      {"TWidget", {}},
  };
  ExpectExtracted(Collect(parser), expected, "Widgets.pas");
  EXPECT_TRUE(window.Informations().empty());

  // A second run rebuilds the same lists from scratch.
  parser.ExtractClasses();
  ExpectExtracted(Collect(parser), expected, "second run");
}

struct UnitCase {
  const char* name;
  std::string source;
  TExtracted expected;
};

TEST(ExtractClasses, SectionsAndDeclarationForms) {
  const UnitCase cases[] = {
      {"empty text", "", {}},
      {"no type section", "unit U;\ninterface\nuses A, B;\nimplementation\n", {}},
      {"only routines",
       "unit U; interface\nfunction F(A: Integer): Integer;\nprocedure P; cdecl; stdcall; external 'x.dll';\n"
       "procedure Q;\nimplementation",
       {{}, {"function F(A: Integer): Integer;", "procedure P; cdecl; stdcall;", "procedure Q;"}, {}, {}}},
      {"overload ends the calling conventions",
       "interface function Foo: Integer; stdcall; overload; safecall;\n",
       {{}, {"function Foo: Integer; stdcall;"}, {}, {}}},
      {"a routine as the last word of the text is not read", "interface procedure", {}},
      {"a constant running into the end of the text", "const\n  Last = 5\n", {{"Last = 5;"}, {}, {}, {}}},
      {"a type declaration stopped by END",
       "type\n  T = Integer end;\n  U = Byte;\n",
       {{}, {}, {"T = Integer;", "end;", "U = Byte;"}, {}}},
      {"forward declarations add nothing, the full ones do",
       "type\n  C = class;\n  I = interface;\n  C = class(TObject)\n    procedure A;\n  end;\n"
       "  I = interface\n    procedure B;\n  end;\n",
       {{}, {}, {}, {{"C", {"PUBLISHED | procedure A;"}}, {"I", {"PUBLIC | procedure B;"}}}}},
      {"class declared by its heritage list alone", "type\n  EOops = class(Exception);\n  EAgain = class (EOops) ;\n",
       {{}, {}, {}, {{"EOops", {}}, {"EAgain", {}}}}},
      {"class without body and class of", "type\n  TA = class end;\n  TR = class of TA;\n",
       {{}, {}, {"TR = class of TA;"}, {{"TA", {}}}}},
      {"packed class and object", "type\n  TP = packed class\n    procedure X;\n  end;\n"
                                  "  TO = packed object(TBase)\n    procedure Y;\n  end;\n",
       {{}, {}, {}, {{"TP", {"PUBLISHED | procedure X;"}}, {"TO", {"PUBLIC | procedure Y;"}}}}},
      {"procedural types with the words of object", "type\n  TM = procedure of object;\n  TF = function: Boolean of object;\n",
       {{}, {}, {"TM = procedure of object;", "TF = function: Boolean of object;"}, {}}},
      {"record with a variant part",
       "type\n  TV = record\n    case Kind: Byte of\n      0: (I: Integer);\n      1: (R: record A, B: Word; end);\n  end;\n"
       "  TN = Integer;\n",
       {{},
        {},
        {"TV = record\n    case Kind: Byte of\n      0: (I: Integer);\n      1: (R: record A, B: Word; end);\n  end;",
         "TN = Integer;"},
        {}}},
      {"variables of anonymous records are passed over",
       "var\n  A: record\n    B: record C: Integer; end;\n    D: packed record E: Byte; end;\n  end;\n"
       "  F: packed record G: Integer; end;\n  H, J: Integer;\nconst\n  K = 1;\n",
       {{"K = 1;"}, {}, {}, {}}},
      {"a section keyword ends the type section",
       "type\n  T = Integer;\nvar\n  V: T;\ntype\n  U = Byte;\n",
       {{}, {}, {"T = Integer;", "U = Byte;"}, {}}},
      {"the same class in two type sections",
       "type\n  TA = class\n  end;\nprocedure P;\ntype\n  TA = class\n    procedure Q;\n  end;\n",
       {{}, {"procedure P;"}, {}, {{"TA", {}}, {"TA", {"PUBLISHED | procedure Q;"}}}}},
      {"a body left open runs to the end", "type\n  TA = class\n    procedure Q;\n",
       {{}, {}, {}, {{"TA", {"PUBLISHED | procedure Q;"}}}}},
  };
  for (const UnitCase& c : cases) {
    THeadlessWindow window;
    TExtracted expected = c.expected;
    for (TLines* lines : {&expected.Constants, &expected.Routines, &expected.Types})
      for (std::string& line : *lines) line = test::Crlf(line);
    ExpectExtracted(Extract(c.source, window), expected, c.name);
    EXPECT_TRUE(window.Informations().empty()) << c.name;
  }
}

TEST(ExtractClasses, MemberLines) {
  // Each case is one class body; the members it lists, in order.
  const std::pair<const char*, TLines> cases[] = {
      {"procedure A; VIRTUAL; abstract; stdcall; message;",
       {"PUBLISHED | procedure A; VIRTUAL; abstract; stdcall;"}},
      {"public constructor Create; reintroduce; dynamic; overload; cdecl; pascal; register; safecall;",
       {"PUBLIC | constructor Create; reintroduce; dynamic; overload; cdecl; pascal; register; safecall;"}},
      {"Private procedure A; PROTECTED procedure B; public procedure C; Published procedure D;",
       {"PRIVATE | procedure A;", "PROTECTED | procedure B;", "PUBLIC | procedure C;", "PUBLISHED | procedure D;"}},
      {"class procedure A; class function B: Integer;",
       {"PUBLISHED | procedure A;", "PUBLISHED | function B: Integer;"}},
      {"procedure WMPaint(var M: TWMPaint); message WM_PAINT; procedure B;",
       {"PUBLISHED | procedure WMPaint(var M: TWMPaint);", "PUBLISHED | procedure B;"}},
      {"F: procedure(Sender: TObject) of object; G: procedure; H: function: Integer;",
       {"PUBLISHED | procedure(Sender: TObject) of object;", "PUBLISHED | function: Integer;"}},
      {"procedure A(X: Integer;\n  Y: string);",
       {"PUBLISHED | procedure A(X: Integer;\r\n  Y: string);"}},
      {"property Caption: string read FCaption write SetCaption;", {"PUBLISHED | property Caption: string;"}},
      {"property Items[Index: Integer]: TItem read GetItem; default;",
       {"PUBLISHED | property Items[Index: Integer]: TItem; Default;"}},
      {"property Cells[Col, Row: Integer]: string read GetCell; DEFAULT; procedure X;",
       {"PUBLISHED | property Cells[Col, Row: Integer]: string; Default;", "PUBLISHED | procedure X;"}},
      {"property Left: Integer index 0 read GetPos stored False default 0;", {"PUBLISHED | property Left: Integer;"}},
      {"property OnClick;", {"PUBLISHED | property OnClick;"}},
      {"Property Tag;\n  property Name;", {"PUBLISHED | Property Tag;", "PUBLISHED | property Name;"}},
      {"property;", {"PUBLISHED | property ;"}},
      {"FCount: Integer; FItems: array[0..9] of TItem; end", {}},
  };
  for (const auto& [body, members] : cases) {
    THeadlessWindow window;
    TExtracted extracted = Extract(std::string("type\n  TX = class\n    ") + body + "\n  end;\n", window);
    ASSERT_EQ(extracted.Classes.size(), 1u) << body;
    EXPECT_EQ(extracted.Classes[0].second, members) << body;
  }
}

TEST(ExtractClasses, StrayClosersAreReportedOncePerPassAndTheWalkGoesOn) {
  const std::string paren = "Found \")\" without \"(\"\ntext is not corrected";
  const std::string bracket = "Found \"]\" without \"[\"\ntext is not corrected";
  struct Case {
    const char* name;
    std::string source;
    TExtracted expected;
    std::vector<std::string> messages;
  } cases[] = {
      // Skip reads past it once.
      {"in the unit heading", "unit U); interface type T = Byte;", {{}, {}, {"T = Byte;"}, {}}, {paren}},
      // ReadDeclaration passes over it, then nothing else does.
      {"in a constant", "const C = 1); D = 2;", {{"C = 1);", "D = 2;"}, {}, {}, {}}, {paren}},
      // The type look-ahead, then ReadDeclaration.
      {"in a type", "type T = ) Byte;", {{}, {}, {"T = ) Byte;"}, {}}, {paren, paren}},
      // Reading the body, the member's ReadDeclaration, the look-ahead for
      // directives, then the walk over the body.
      {"in a class body",
       "type T = class procedure A; ) procedure B; end;",
       {{}, {}, {}, {{"T", {"PUBLISHED | procedure A;", "PUBLISHED | procedure B;"}}}},
       {paren, paren, paren}},
      {"a bracket after the class keyword",
       "type T = class ] procedure B; end;",
       {{}, {}, {}, {{"T", {"PUBLISHED | procedure B;"}}}},
       {bracket, bracket}},
  };
  for (const Case& c : cases) {
    THeadlessWindow window;
    ExpectExtracted(Extract(c.source, window), c.expected, c.name);
    EXPECT_EQ(window.Informations(), c.messages) << c.name;
  }
}

// Each message names the unit's line of its closer, read in the declarations
// or in a class body, after a comment of two lines and lines ended by a
// lone LF or CR.
TEST(ExtractClasses, StrayClosersNameTheirLineInTheUnit) {
  const std::string unit =
      "unit U;\r\n"
      "interface\r\n"
      "{ a comment\r\n"
      "  of two lines }\r\n"
      "const C = 1);\r\n"  // 5
      "type\n"
      "  T = class\r"
      "    procedure A; ]\r\n"  // 8
      "  end;\r\n"
      "implementation\r\n";
  THeadlessWindow window;
  ParseUnit("U.pas", unit, &window);
  ASSERT_EQ(window.Informations().size(), window.InformationLines().size());
  std::set<std::pair<char, int>> seen;
  for (size_t i = 0; i < window.Informations().size(); ++i)
    seen.insert({window.Informations()[i][7], window.InformationLines()[i]});
  EXPECT_EQ(seen, (std::set<std::pair<char, int>>{{')', 5}, {']', 8}}));
}

// The typed model: every declaration keeps where it stands in the unit
// file, with comments, LF-only lines and a lone CR before it; classes know
// their kind and ancestors, members their visibility and kind.
TEST(ExtractClasses, ModelKeepsPlacesKindsAndAncestors) {
  const std::string bytes =
      "{ head\n  comment }\r\n"             // lines 1-2
      "unit Places;\n"                       // 3
      "interface\r"                          // 4 (a lone CR)
      "const Max = 3;\n"                     // 5
      "type\n"                               // 6
      "  (* a { tricky } one *) TGadget = class(TComponent, IThing)\n"  // 7
      "  private\n"                          // 8
      "    FX: Integer; // field\n"          // 9
      "    procedure SetX(V: Integer);\n"    // 10
      "  public\n"                           // 11
      "    { Runs. } procedure Run;\n"       // 12
      "    property OnRun: TNotifyEvent read FOnRun;\n"  // 13
      "    property X: Integer\n"            // 14
      "      read FX;\n"                     // 15
      "  end;\n"                             // 16
      "  EGadget = class(Exception);\n"      // 17
      "  EWorse = class(EGadget)\n"          // 18
      "  end;\n"                             // 19
      "  ISink = interface ['{0}'] procedure Put; end;\n"  // 20
      "  TOld = object end;\n"               // 21
      "procedure Free(G: TGadget);\n"        // 22
      "implementation\n";
  const TUnitModel unit = ParseUnit("/src/Places.pas", bytes, nullptr);
  EXPECT_EQ(unit.Name, "Places");
  EXPECT_EQ(unit.UnitPos.Line, 3);
  EXPECT_EQ(unit.UnitPos.Offset, static_cast<int>(bytes.find("unit Places")));
  ASSERT_EQ(unit.Constants.size(), 1u);
  EXPECT_EQ(unit.Constants[0].Pos.Line, 5);
  ASSERT_EQ(unit.Routines.size(), 1u);
  EXPECT_EQ(unit.Routines[0].Pos.Line, 22);
  EXPECT_EQ(unit.Routines[0].Pos.Offset, static_cast<int>(bytes.find("procedure Free")));

  ASSERT_EQ(unit.Classes.size(), 5u);
  const TClassDecl& gadget = unit.Classes[0];
  EXPECT_EQ(gadget.Kind, TClassKind::Class);
  EXPECT_EQ(gadget.Heritage, "TComponent, IThing");
  EXPECT_EQ(gadget.Pos.Offset, static_cast<int>(bytes.find("TGadget =")));
  EXPECT_EQ(gadget.Pos.Line, 7);
  struct Want {
    TVisibility visibility;
    TMemberKind kind;
    const char* name;
    int line;
    const char* keywordAt;
  } want[] = {{TVisibility::Private, TMemberKind::Method, "SetX", 10, "procedure SetX"},
              {TVisibility::Public, TMemberKind::Method, "Run", 12, "procedure Run"},
              {TVisibility::Public, TMemberKind::Event, "OnRun", 13, "property OnRun"},
              {TVisibility::Public, TMemberKind::Property, "X", 14, "property X"}};
  ASSERT_EQ(gadget.Members.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const TMember& member = gadget.Members[i];
    EXPECT_EQ(member.Visibility, want[i].visibility) << want[i].name;
    EXPECT_EQ(member.Kind, want[i].kind) << want[i].name;
    EXPECT_EQ(member.Name, want[i].name);
    EXPECT_EQ(member.Pos.Line, want[i].line) << want[i].name;
    EXPECT_EQ(member.Pos.Offset, static_cast<int>(bytes.find(want[i].keywordAt))) << want[i].name;
  }
  EXPECT_EQ(gadget.Members[3].Declaration, "property X: Integer;");

  EXPECT_EQ(unit.Classes[1].Kind, TClassKind::Exception);  // by its ancestor Exception
  EXPECT_EQ(unit.Classes[1].Pos.Line, 17);
  EXPECT_EQ(unit.Classes[2].Kind, TClassKind::Exception);  // by an exception of the same unit
  EXPECT_EQ(unit.Classes[2].Heritage, "EGadget");
  EXPECT_EQ(unit.Classes[3].Kind, TClassKind::Interface);
  EXPECT_EQ(unit.Classes[3].Members.at(0).Pos.Line, 20);
  EXPECT_EQ(unit.Classes[4].Kind, TClassKind::Object);
}

}  // namespace
}  // namespace qm
