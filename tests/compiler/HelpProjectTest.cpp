#include <gtest/gtest.h>

#include "compiler/HelpModel.h"

namespace qm::compiler {
namespace {

TEST(HelpProject, ReadsOptionsFilesMapAndAlias) {
  const char* hpj =
      "; written by hand\r\n"
      "[options]\r\n"
      "TITLE = Widget Help; the best\r\n"
      "Copyright=(c) Someone\r\n"
      "LCID=0x409 0x0 0x0 ; English\r\n"
      "HLP=..\\out\\Widgets.hlp\r\n"
      "CNT=Widgets.cnt ; contents\r\n"
      "BMROOT=art, C:\\pics\r\n"
      "\r\n"
      "[FILES]\r\n"
      "   a.rtf   ; the first\r\n"
      "; b.rtf was renamed\r\n"
      "\tsub\\b.rtf\r\n"
      "/abs/c.rtf\r\n"
      "#include <more.h>\r\n"
      "[MAP]\r\n"
      "#define IDH_ONE 10 // comment\r\n"
      "IDH_TWO 20\r\n"
      "IDH_THREE=0x30\r\n"
      "[ALIAS]\r\n"
      "old_id = new_id\r\n"
      "[WINDOWS]\r\n"
      "main=\"\",(1,2,3,4)\r\n";
  THelpProject p = ReadHelpProject(hpj, "/proj/help/W.hpj");
  EXPECT_EQ(p.Path, "/proj/help/W.hpj");
  EXPECT_EQ(p.Title, "Widget Help; the best");
  EXPECT_EQ(p.Copyright, "(c) Someone");
  EXPECT_EQ(p.HelpFile, "../out/Widgets.hlp");
  EXPECT_EQ(p.ContentsFile, "/proj/help/Widgets.cnt");
  EXPECT_EQ(p.Files, (std::vector<std::string>{"/proj/help/a.rtf", "/proj/help/sub/b.rtf", "/abs/c.rtf"}));
  EXPECT_EQ(p.BitmapFolders, (std::vector<std::string>{"/proj/help/art", "C:/pics"}));
  EXPECT_EQ(p.Map, (std::map<std::string, std::string>{{"IDH_ONE", "10"}, {"IDH_TWO", "20"}, {"IDH_THREE", "0x30"}}));
  EXPECT_EQ(p.Alias, (std::map<std::string, std::string>{{"old_id", "new_id"}}));
  ASSERT_EQ(p.Problems.size(), 1u);  // the #include line
  EXPECT_NE(p.Problems[0].Message.find("line 15"), std::string::npos) << p.Problems[0].Message;
}

TEST(HelpProject, RootFindsTheTopicFilesAndDefaultsApply) {
  THelpProject p = ReadHelpProject("[OPTIONS]\nROOT=rtf, shared ; two folders\n[FILES]\na.rtf\n", "rel/Help.hpj");
  EXPECT_EQ(p.Files, std::vector<std::string>{"rel/rtf/a.rtf"});
  EXPECT_EQ(p.BitmapFolders, (std::vector<std::string>{"rel/rtf", "rel/shared"}));
  EXPECT_EQ(p.HelpFile, "Help.hlp");
  EXPECT_TRUE(p.ContentsFile.empty());
  EXPECT_EQ(ReadHelpProject("[FILES]\na.rtf\n", "Help.hpj").Files, std::vector<std::string>{"a.rtf"});
}

}  // namespace
}  // namespace qm::compiler
