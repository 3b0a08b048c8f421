#include <gtest/gtest.h>

#include <string>

#include "model/UnitModel.h"

namespace qm {
namespace {

TEST(UnitModel, APropertyIsAnEventByItsText) {
  struct Case {
    const char* declaration;
    TMemberKind kind;
  } cases[] = {
      {"property OnClick: TNotifyEvent;", TMemberKind::Event},
      {"property Online: Boolean;", TMemberKind::Event},         // name begins with On
      {"property EventCount: Integer;", TMemberKind::Event},     // EVENT in the text
      {"property Handler: TMyEvent;", TMemberKind::Event},       // EVENT in the type
      {"property  onresize;", TMemberKind::Event},               // case and blanks
      {"Property\tState: TState;", TMemberKind::Property},
      {"property Caption: string;", TMemberKind::Property},
      {"property \xF3nce: Integer;", TMemberKind::Property},     // accented o is not O
      {"property Ev\xC9nt: Integer;", TMemberKind::Property},    // nor accented e E
  };
  for (const Case& c : cases) EXPECT_EQ(PropertyKindOf(c.declaration), c.kind) << c.declaration;
}

// Today's reading looks at the name and the type apart, and more narrowly.
TEST(UnitModel, TodaysReadingOfAnEventTakesTheNameAndTheType) {
  struct Case {
    const char* name;
    const char* type;
    TMemberKind kind;
  } cases[] = {
      {"OnClick", "TNotifyEvent", TMemberKind::Event},
      {"onResize", "TProc", TMemberKind::Event},      // "On" in any case, then a capital
      {"On_Load", "TProc", TMemberKind::Event},
      {"Handler", "TMyEvent", TMemberKind::Event},    // the type says so
      {"Online", "Boolean", TMemberKind::Property},   // "On" and a small letter
      {"On", "Integer", TMemberKind::Property},
      {"EventCount", "Integer", TMemberKind::Property},  // only the type is looked at
      {"Handler", "TMyevent", TMemberKind::Property},   // and with its case
  };
  for (const Case& c : cases) EXPECT_EQ(PropertyKindOf(c.name, c.type), c.kind) << c.name << ": " << c.type;
}

TEST(UnitModel, MemberNameIsTheSecondWordOfTheDeclaration) {
  struct Case {
    const char* declaration;
    const char* name;
  } cases[] = {
      {"procedure Execute; virtual; abstract;", "Execute"},
      {"property Items[Index: Integer]: TItem; Default;", "Items"},
      {"function Find(const Name: string): TWidget;", "Find"},
      // A result type on the next line, a tab after the keyword.
      {"function GetValue\r\n    : Integer;", "GetValue"},
      {"procedure\tRun;", "Run"},
      {"procedure(Sender: TObject) of object;", "Sender"},
      {"property", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MemberNameOf(c.declaration), c.name) << c.declaration;
}

TEST(UnitModel, GroupCountsLeaveOutPrivateMembersAndMemberLinesKeepTheOldForm) {
  TClassDecl cls;
  auto add = [&](TVisibility visibility, TMemberKind kind, const char* declaration) {
    TMember& member = cls.Members.emplace_back();
    member.Visibility = visibility;
    member.Kind = kind;
    member.Declaration = declaration;
  };
  add(TVisibility::Private, TMemberKind::Method, "function GetItem: TItem;");
  add(TVisibility::Public, TMemberKind::Method, "procedure Run;");
  add(TVisibility::Published, TMemberKind::Event, "property OnRun: TNotifyEvent;");
  add(TVisibility::Published, TMemberKind::Property, "property Caption;");
  add(TVisibility::Published, TMemberKind::Property, "property Width: Integer;");
  const TGroupCounts counts = CountGroups(cls);
  EXPECT_EQ(counts.Methods, 1);
  EXPECT_EQ(counts.Events, 1);
  EXPECT_EQ(counts.Properties, 2);
  EXPECT_EQ(MemberLine(cls.Members[0]), "PRIVATE | function GetItem: TItem;");
  EXPECT_EQ(MemberLine(cls.Members[2]), "PUBLISHED | property OnRun: TNotifyEvent;");
}

}  // namespace
}  // namespace qm
