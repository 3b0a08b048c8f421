/*
 * Pins down how the class-item code sorts member lines and picks words from them. TClassItems
 * splits a list into properties, events and methods, and ClassItemsOf hands out one shared split
 * per list until its lines change. NthWordPos and NthWord count words between the delimiter sets
 * MemberNameDelims and VisibilityDelims; the line helpers read the visibility word, the member's
 * name and the declaration after the bar.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtf/ClassItems.h"

namespace qm {
namespace {

using TLines = std::vector<std::string>;

TEST(ClassItems, SplitsMemberLinesByTheirText) {
  TStringList lines;
  for (const char* line : {
           "PUBLISHED | property OnClick: TNotifyEvent;",
           "PUBLIC | constructor Create(AOwner: TComponent); override;",
           "PUBLISHED | property Online: Boolean;",           // name begins with On
           "PUBLIC | property EventCount: Integer;",          // EVENT in the text
           "PUBLISHED | property Caption: string;",
           "PRIVATE | function GetItem(Index: Integer): TItem;",
           "PUBLISHED | property Handler: TMyEvent;",         // EVENT in the type
           "property Width: Integer;",                        // no "|": the whole line
           "PUBLIC |property  onresize;",                     // case and blanks
           "PUBLIC | Property\tState: TState;",
           "PUBLIC | properties;",                            // not the keyword property...
           "PUBLIC | propertyX: Integer;",                    // ...but only its first 8 letters count
           "PUBLIC | prop",
           "",
           "PUBLISHED | property Caption: string;",           // duplicates kept
           "PUBLIC | property \xF3nce: Integer;",             // accented o is not O
           "PUBLIC | property Ev\xC9nt: Integer;",            // nor accented e E
       })
    lines.Add(line);
  // The expected lists keep source order and duplicates: a line is a property when its
  // declaration's first eight letters read property in any case, an event when such a property's
  // name begins with On or its uppercased text holds EVENT, and a method otherwise, blank lines
  // included; the accented bytes in the last two lines match neither O nor E.
  TClassItems items(&lines);
  EXPECT_EQ(items.Properties.Lines(), (TLines{
                                          "PUBLISHED | property Caption: string;",
                                          "property Width: Integer;",
                                          "PUBLIC | Property\tState: TState;",
                                          "PUBLIC | propertyX: Integer;",
                                          "PUBLISHED | property Caption: string;",
                                          "PUBLIC | property \xF3nce: Integer;",
                                          "PUBLIC | property Ev\xC9nt: Integer;",
                                      }));
  EXPECT_EQ(items.Events.Lines(), (TLines{
                                      "PUBLISHED | property OnClick: TNotifyEvent;",
                                      "PUBLISHED | property Online: Boolean;",
                                      "PUBLIC | property EventCount: Integer;",
                                      "PUBLISHED | property Handler: TMyEvent;",
                                      "PUBLIC |property  onresize;",
                                  }));
  EXPECT_EQ(items.Methods.Lines(), (TLines{
                                       "PUBLIC | constructor Create(AOwner: TComponent); override;",
                                       "PRIVATE | function GetItem(Index: Integer): TItem;",
                                       "PUBLIC | properties;",
                                       "PUBLIC | prop",
                                       "",
                                   }));
  EXPECT_EQ(lines.Count(), 17);  // the source list is left as it was
}

TEST(ClassItems, SharedSplitIsMadeAgainOnlyWhenTheLinesChange) {
  TStringList lines;
  lines.Add("PUBLIC | procedure Run;");
  // While the list is unchanged, each call returns the same shared split.
  const auto first = ClassItemsOf(&lines);
  EXPECT_EQ(ClassItemsOf(&lines), first);
  lines.Put(0, "PUBLISHED | property OnRun: TNotifyEvent;");
  const auto second = ClassItemsOf(&lines);
  // Changing a line makes the next call build a new split, while the one already handed out keeps
  // its single method.
  ASSERT_NE(second, first);
  EXPECT_EQ(second->Events.Count(), 1);
  EXPECT_EQ(first->Methods.Count(), 1);  // a holder keeps its own split
  TStringList other;
  other.Add("PUBLISHED | property OnRun: TNotifyEvent;");
  // A second list with the same text gets its own split, and no list at all gives empty lists.
  EXPECT_TRUE(ClassItemsOf(&other)->Events.Count() == 1 && ClassItemsOf(nullptr)->Events.Empty());
}

TEST(ClassItems, NoListOrAnEmptyOneGivesEmptyLists) {
  const TStringList empty;
  for (const TStringList* source : {static_cast<const TStringList*>(nullptr), &empty}) {
    TClassItems items(source);
    EXPECT_TRUE(items.Properties.Empty());
    EXPECT_TRUE(items.Methods.Empty());
    EXPECT_TRUE(items.Events.Empty());
  }
}

TEST(ClassItems, NthWordPosAndNthWord) {
  TCharSet blank;
  blank.set(' ');
  struct Case {
    int n;
    const char* s;
    const TCharSet* delims;
    int pos;
    const char* word;
  } cases[] = {
      {4, "PUBLIC | procedure Execute; virtual; abstract;", &MemberNameDelims(), 20, "Execute"},
      {4, "PUBLIC | property Items[Index: Integer]: TItem; Default;", &MemberNameDelims(), 19, "Items"},
      {4, "PUBLIC | function Find(const Name: string): TWidget;", &MemberNameDelims(), 19, "Find"},
      {5, "PUBLIC | property Items[Index: Integer]: TItem;", &MemberNameDelims(), 25, "Index"},
      {1, "PUBLISHED | property Caption: string;", &VisibilityDelims(), 1, "PUBLISHED"},
      {2, "PUBLISHED|property Caption: string;", &VisibilityDelims(), 11, "property"},
      {1, "  abc", &blank, 3, "abc"},
      {2, "abc", &blank, 0, ""},
      {2, "a  b ", &blank, 4, "b"},
      {0, "abc", &blank, 0, ""},
      {-1, "abc def", &blank, 0, ""},
      {1, "    ", &blank, 0, ""},
      {1, "", &blank, 0, ""},
      {3, "PUBLIC | property", &MemberNameDelims(), 10, "property"},
      {4, "PUBLIC | property", &MemberNameDelims(), 0, ""},
      // A result type on the next line, a tab after the keyword.
      {4, "PUBLIC | function GetValue\r\n    : Integer;", &MemberNameDelims(), 19, "GetValue"},
      {4, "PUBLIC | procedure\tRun;", &MemberNameDelims(), 20, "Run"},
  };
  // Positions are 1-based; 0 with an empty word means there is no such word, as for n of 0 or
  // less, too few words, or only delimiters. In the first case PUBLIC, the bar, procedure and
  // Execute are words 1 to 4, since the bar is no member-name delimiter, and Execute starts at 20.
  for (const Case& c : cases) {
    EXPECT_EQ(NthWordPos(c.n, c.s, *c.delims), c.pos) << c.n << " of [" << c.s << "]";
    // The word runs from that position to the next delimiter, so Items[Index gives Items as word 4
    // and Index, at 25, as word 5.
    EXPECT_EQ(NthWord(c.n, c.s, *c.delims), c.word) << c.n << " of [" << c.s << "]";
  }
}

TEST(ClassItems, DelimiterSets) {
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    // Member names end at any byte below 32, so at tab, CR and LF too, and at space, (, :, ; and
    // [; the bar and bytes from 128 up are no delimiters.
    EXPECT_EQ(MemberNameDelims().test(static_cast<size_t>(b)),
              b < 32 || c == ' ' || c == '(' || c == ':' || c == ';' || c == '[')
        << b;
    // Visibility words end only at space and the bar, so PUBLISHED|property splits without blanks.
    EXPECT_EQ(VisibilityDelims().test(static_cast<size_t>(b)), c == ' ' || c == '|') << b;
  }
}

TEST(ClassItems, MemberLineHelpers) {
  struct Case {
    const char* line;
    bool isPrivate;
    const char* name;
    const char* declaration;
  } cases[] = {
      {"PRIVATE | function GetItem(Index: Integer): TItem;", true, "GetItem",
       "function GetItem(Index: Integer): TItem;"},
      {"private | procedure X;", true, "X", "procedure X;"},
      // Only the visibility word decides: names and types that hold the word do not.
      {"PUBLIC | property PrivateData: Pointer;", false, "PrivateData", "property PrivateData: Pointer;"},
      {"PUBLISHED | property Mode: TPrivateMode;", false, "Mode", "property Mode: TPrivateMode;"},
      {"PRIVATELY | procedure X;", false, "X", "procedure X;"},
      {"PUBLIC | property Items[Index: Integer]: TItem; Default;", false, "Items",
       "property Items[Index: Integer]: TItem; Default;"},
      {"PUBLIC | procedure(Sender: TObject) of object;", false, "Sender", "procedure(Sender: TObject) of object;"},
      {"property Width: Integer;", false, "", "roperty Width: Integer;"},
      {"PUBLIC |", false, "", ""},
      {"PUBLIC | ", false, "", ""},
      {"PUBLIC |x", false, "", ""},
      {"", false, "", ""},
      {"a|b|c d", false, "", "|c d"},
  };
  for (const Case& c : cases) {
    // Only the first visibility word decides, compared whole and without case: private counts,
    // PRIVATELY does not, nor does a name or type holding Private.
    EXPECT_EQ(IsPrivateMember(c.line), c.isPrivate) << c.line;
    // The name is the fourth word under the member-name delimiters, so a procedure type yields its
    // first parameter Sender, and a line with fewer words yields nothing.
    EXPECT_EQ(MemberName(c.line), c.name) << c.line;
    // The declaration starts two characters after the first bar and is empty when that runs past
    // the end: a|b|c d gives |c d, and PUBLIC |x gives nothing because x is the skipped character.
    EXPECT_EQ(DeclarationPart(c.line), c.declaration) << c.line;
  }
}

}  // namespace
}  // namespace qm
