/*
 * Checks the name lists standard5, 6, 7 and 12 in the data folder, which map each member name to a
 * help topic. The first tests read the files directly: every line after a remark must match one
 * strict pattern and end in CR LF, and no name may appear twice in any letter case. A second set
 * of tests compares the versions, requiring each later list to keep every name of the one before
 * and to add the members that version introduced. The last test starts a headless session on the
 * build's program folder and asks it for values by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "window/Session.h"
#include "support/HeadlessWindow.h"
#include "support/TestSupport.h"
#include "text/Locale.h"
#include "text/StringList.h"

namespace qm {
namespace {

// The trailing slash lets callers append a bare file name.
const std::string kData = std::string(QM_SOURCE_DIR) + "/data/";

// Returns the names of one version's list; a std::set keeps them sorted, which the std::includes
// checks below rely on.
std::set<std::string> NamesOf(int version) {
  TStringList list;
  list.LoadFromFile(kData + "standard" + std::to_string(version) + ".txt");
  std::set<std::string> names;
  // Index 0 is the remark line, which has no '=' and so no name.
  for (int i = 1; i < list.Count(); ++i) names.insert(list.Names(i));
  return names;
}

// Every line but the remark maps a name to the topic of that name in one
// base class, in the help file of the list's version.
TEST(StandardListFilesTest, OneWellFormedLinePerMember) {
  for (int version : {5, 6, 7}) {
    SCOPED_TRACE(version);
    const std::string bytes = test::ReadFile(kData + "standard" + std::to_string(version) + ".txt");
    // Turning each CR LF into LF and back gives the same bytes only if no line ends in a bare LF.
    // For example, "a\nb" stays "a\nb", Crlf makes it "a\r\nb", and the two differ.
    EXPECT_EQ(test::Crlf(std::regex_replace(bytes, std::regex("\r\n"), "\n")), bytes)
        << "line ends must be CR LF";
    TStringList list;
    list.SetText(bytes);
    // More than 100 entries rules out an empty or cut-off file before any lines are checked.
    ASSERT_GT(list.Count(), 100);
    EXPECT_EQ(list[0].find('='), std::string::npos) << "the remark line must not match";
    // Group 1 is the name, group 2 the base class and group 3 the member part of the topic; the
    // help file carries the list's own version number.
    const std::regex line("([A-Za-z0-9]+)=(TPersistent|TComponent|TControl|TWinControl|TCustomControl)_"
                          "([A-Za-z0-9]+)@vcl" + std::to_string(version) + "\\.hlp");
    std::set<std::string> seen;
    for (int i = 1; i < list.Count(); ++i) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(list[i], m, line)) << list[i];
      EXPECT_EQ(m[1], m[3]) << list[i];
      // Names are compared upper-cased, so "Align" and "align" on two lines count as a duplicate.
      EXPECT_TRUE(seen.insert(AnsiUpperCase(m[1].str())).second) << "listed twice: " << m[1];
    }
  }
}

TEST(StandardListFilesTest, EachVersionHasWhatItIntroduced) {
  const std::set<std::string> v5 = NamesOf(5), v6 = NamesOf(6), v7 = NamesOf(7);
  for (const char* common : {"Align", "Anchors", "Caption", "Color", "Constraints", "Enabled", "Font",
                             "Hint", "PopupMenu", "TabOrder", "Visible", "OnClick", "OnMouseDown",
                             "Name", "Tag", "Canvas", "Paint", "Loaded", "Notification"}) {
    EXPECT_TRUE(v5.count(common)) << common;
    EXPECT_TRUE(v6.count(common)) << common;
    EXPECT_TRUE(v7.count(common)) << common;
  }
  for (const char* since6 : {"BevelKind", "BevelInner", "BevelOuter", "BevelEdges", "HelpKeyword"}) {
    EXPECT_FALSE(v5.count(since6)) << since6;
    EXPECT_TRUE(v6.count(since6)) << since6;
    EXPECT_TRUE(v7.count(since6)) << since6;
  }
  EXPECT_FALSE(v5.count("ParentBackground"));
  EXPECT_FALSE(v6.count("ParentBackground"));
  EXPECT_TRUE(v7.count("ParentBackground"));
  // Margins is absent from all three lists here; the version 12 test requires it.
  for (const auto* list : {&v5, &v6, &v7}) EXPECT_FALSE(list->count("Margins"));
  // Later versions only add members.
  EXPECT_TRUE(std::includes(v6.begin(), v6.end(), v5.begin(), v5.end()));
  EXPECT_TRUE(std::includes(v7.begin(), v7.end(), v6.begin(), v6.end()));
}

// Today's list links each member to the qualified page of its class, and
// keeps everything the version 7 list had.
TEST(StandardListFilesTest, Version12NamesTodaysMembersByQualifiedPage) {
  const std::string bytes = test::ReadFile(kData + "standard12.txt");
  EXPECT_EQ(test::Crlf(std::regex_replace(bytes, std::regex("\r\n"), "\n")), bytes);
  TStringList list;
  list.SetText(bytes);
  EXPECT_EQ(list[0].find('='), std::string::npos);
  // The nested alternatives shift the member name to group 5, after the qualified class in group 2
  // and its class in group 3 or 4.
  const std::regex line("([A-Za-z0-9]+)=(System\\.Classes\\.(TPersistent|TComponent)|"
                        "Vcl\\.Controls\\.(TControl|TWinControl|TCustomControl))\\.([A-Za-z0-9]+)@vcl12\\.hlp");
  std::set<std::string> seen;
  for (int i = 1; i < list.Count(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(list[i], m, line)) << list[i];
    EXPECT_EQ(m[1], m[5]) << list[i];
    EXPECT_TRUE(seen.insert(AnsiUpperCase(m[1].str())).second) << "listed twice: " << m[1];
  }
  const std::set<std::string> v7 = NamesOf(7), v12 = NamesOf(12);
  EXPECT_TRUE(std::includes(v12.begin(), v12.end(), v7.begin(), v7.end()));
  for (const char* today : {"Margins", "AlignWithMargins", "StyleElements", "StyleName", "Touch", "CustomHint",
                            "OnGesture", "OnMouseEnter", "OnMouseLeave", "OnMouseActivate", "DoubleBuffered",
                            "ParentDoubleBuffered", "Padding"})
    EXPECT_TRUE(v12.count(today)) << today;
}

// The build puts the lists beside the programs, where the session finds them.
TEST(StandardListFilesTest, LoadedFromBesideTheProgram) {
  THeadlessWindow window;
  TWindowSession session(window, QM_BIN_DIR);
  session.Start();
  // Right after Start the session answers from the version 5 list, and the lowercase "align" still
  // finds the Align entry.
  EXPECT_EQ(session.StandardValue("align"), "TControl_Align@vcl5.hlp");
  session.SelectDelphiVersion(7);
  EXPECT_EQ(session.StandardValue("ParentBackground"), "TWinControl_ParentBackground@vcl7.hlp");
  // A name in no list gives an empty string.
  EXPECT_EQ(session.StandardValue("MyOwnProperty"), "");
}

}  // namespace
}  // namespace qm
