#include <gtest/gtest.h>

#include "window/Session.h"
#include "support/HeadlessWindow.h"
#include "support/TestSupport.h"
#include "text/Errors.h"

namespace qm {
namespace {

class StandardListTest : public testing::Test {
 protected:
  StandardListTest() : session(window, dir.Path()) {}
  test::TTempDir dir;
  THeadlessWindow window;
  TWindowSession session;
};

TEST_F(StandardListTest, LookupTakesTheFirstMatchingNameUntrimmed) {
  test::WriteFile(dir / "standard5.txt",
                  "Standard members of version 5\r\nCaption=\r\ncolor= TControl_Color \r\nColor=second\r\n"
                  "Align =TControl_Align\r\nHint=Ctl_Hint@vcl.hlp=x\r\nTag=   \r\nCaf\xE9=Accented\r\n");
  session.Start();
  EXPECT_EQ(session.DelphiVersion(), 5);
  EXPECT_EQ(session.StandardValue("Caption"), "");  // empty value: not standard
  EXPECT_EQ(session.StandardValue("Color"), " TControl_Color ");
  EXPECT_EQ(session.StandardValue("Align"), "");  // the blank belongs to the name
  EXPECT_EQ(session.StandardValue("Hint"), "Ctl_Hint@vcl.hlp=x");
  EXPECT_EQ(session.StandardValue("Tag"), "   ");  // blanks only: standard, empty target
  EXPECT_EQ(session.StandardValue("Standard members of version 5"), "");
  EXPECT_EQ(session.StandardValue("CAF\xC9"), "Accented");  // the locale's upper case
  EXPECT_EQ(session.StandardValue("CAFE"), "");
}

TEST_F(StandardListTest, VersionChangeEmptiesTheListBeforeLoading) {
  test::WriteFile(dir / "standard5.txt", "Align=V5_Align\r\n");
  test::WriteFile(dir / "standard7.txt", "Align=V7_Align\r\n");
  session.Start();
  session.SelectDelphiVersion(7);
  EXPECT_EQ(session.StandardValue("Align"), "V7_Align");
  try {
    session.SelectDelphiVersion(6);
    FAIL() << "standard6.txt is missing";
  } catch (const EAppError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + (dir / "standard6.txt") + "\". No such file or directory");
  }
  EXPECT_EQ(session.DelphiVersion(), 6);
  EXPECT_EQ(session.StandardList().Count(), 0);
  session.SelectDelphiVersion(5);
  EXPECT_EQ(session.StandardValue("Align"), "V5_Align");
  session.SelectDelphiVersion(5);  // again: reloaded, not doubled
  EXPECT_EQ(session.StandardList().Count(), 1);
}

TEST_F(StandardListTest, LookupFollowsChangesToTheList) {
  TStandardList list;
  list.Add("Align=First");
  EXPECT_EQ(list.Lookup("ALIGN"), "First");
  list.Insert(0, "align=Earlier");
  EXPECT_EQ(list.Lookup("Align"), "Earlier");
  list.Put(0, "Other=x");
  EXPECT_EQ(list.Lookup("Align"), "First");
  list.Clear();
  EXPECT_EQ(list.Lookup("Align"), "");
  session.UseStandardList(list);
  EXPECT_EQ(session.StandardValue("Align"), "");
  list.Add("Align=Mine");
  session.UseStandardList(list);
  EXPECT_EQ(session.StandardValue("align"), "Mine");
}

TEST_F(StandardListTest, MissingListAtStartLeavesAnEmptyListAndVersionFive) {
  EXPECT_THROW(session.Start(), EAppError);
  EXPECT_EQ(session.DelphiVersion(), 5);
  EXPECT_EQ(session.StandardList().Count(), 0);
  EXPECT_EQ(session.StandardValue("Align"), "");
}

}  // namespace
}  // namespace qm
