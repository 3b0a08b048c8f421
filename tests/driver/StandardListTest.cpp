#include <gtest/gtest.h>

#include "window/HelpGenerator.h"
#include "services/HeadlessWindow.h"
#include "support/TestSupport.h"
#include "text/Errors.h"

namespace qm {
namespace {

class StandardListTest : public testing::Test {
 protected:
  StandardListTest() : generator(window, dir.Path()) {}
  test::TTempDir dir;
  THeadlessWindow window;
  THelpGenerator generator;
};

TEST_F(StandardListTest, LookupTakesTheFirstMatchingNameUntrimmed) {
  test::WriteFile(dir / "standard5.txt",
                  "Standard members of version 5\r\nCaption=\r\ncolor= TControl_Color \r\nColor=second\r\n"
                  "Align =TControl_Align\r\nHint=Ctl_Hint@vcl.hlp=x\r\nTag=   \r\nCaf\xE9=Accented\r\n");
  generator.FormCreate();
  EXPECT_EQ(generator.FDelphiVersion, 5);
  EXPECT_EQ(generator.StandardValue("Caption"), "");  // empty value: not standard
  EXPECT_EQ(generator.StandardValue("Color"), " TControl_Color ");
  EXPECT_EQ(generator.StandardValue("Align"), "");  // the blank belongs to the name
  EXPECT_EQ(generator.StandardValue("Hint"), "Ctl_Hint@vcl.hlp=x");
  EXPECT_EQ(generator.StandardValue("Tag"), "   ");  // blanks only: standard, empty target
  EXPECT_EQ(generator.StandardValue("Standard members of version 5"), "");
  EXPECT_EQ(generator.StandardValue("CAF\xC9"), "Accented");  // the locale's upper case
  EXPECT_EQ(generator.StandardValue("CAFE"), "");
}

TEST_F(StandardListTest, VersionChangeEmptiesTheListBeforeLoading) {
  test::WriteFile(dir / "standard5.txt", "Align=V5_Align\r\n");
  test::WriteFile(dir / "standard7.txt", "Align=V7_Align\r\n");
  generator.FormCreate();
  generator.SelectDelphiVersion(7);
  EXPECT_EQ(generator.StandardValue("Align"), "V7_Align");
  try {
    generator.SelectDelphiVersion(6);
    FAIL() << "standard6.txt is missing";
  } catch (const EAppError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + (dir / "standard6.txt") + "\". No such file or directory");
  }
  EXPECT_EQ(generator.FDelphiVersion, 6);
  EXPECT_EQ(generator.FStandardList.Count(), 0);
  generator.SelectDelphiVersion(5);
  EXPECT_EQ(generator.StandardValue("Align"), "V5_Align");
  generator.SelectDelphiVersion(5);  // again: reloaded, not doubled
  EXPECT_EQ(generator.FStandardList.Count(), 1);
}

TEST_F(StandardListTest, LookupFollowsChangesToTheList) {
  generator.FStandardList.Add("Align=First");
  EXPECT_EQ(generator.StandardValue("ALIGN"), "First");
  generator.FStandardList.Insert(0, "align=Earlier");
  EXPECT_EQ(generator.StandardValue("Align"), "Earlier");
  generator.FStandardList.Put(0, "Other=x");
  EXPECT_EQ(generator.StandardValue("Align"), "First");
  generator.FStandardList.Clear();
  EXPECT_EQ(generator.StandardValue("Align"), "");
}

TEST_F(StandardListTest, MissingListAtStartLeavesAnEmptyListAndVersionFive) {
  EXPECT_THROW(generator.FormCreate(), EAppError);
  EXPECT_EQ(generator.FDelphiVersion, 5);
  EXPECT_EQ(generator.FStandardList.Count(), 0);
  EXPECT_EQ(generator.StandardValue("Align"), "");
}

}  // namespace
}  // namespace qm
