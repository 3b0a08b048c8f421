// The window scans through the same session as the command line: the same
// unit gives the same bytes.
#include <QLabel>

#include "GuiTestSupport.h"
#include "window/Session.h"
#include "support/HeadlessWindow.h"

namespace qm::test {
namespace {

TEST_F(MainWindowTest, ScanWritesTheSameFilesAsAScanWithoutWindow) {
  TTempDir headlessProject;
  {
    THeadlessWindow headless;
    TWindowSession session(headless, FLists.Path());
    session.Start();
    headless.QueueProjectFile(headlessProject / "Comps.hpj");
    session.ChooseNewProject();
    headless.SetProduceTemplate(true);
    headless.QueueUnitFile(CopyUnit(headlessProject));
    session.ScanChosenUnits();
    ASSERT_TRUE(headless.Errors().empty());
  }

  TfrmMain& w = Window();
  w.actProduceTemplate->trigger();
  NewProject(FProject / "Comps.hpj");
  ScanUnit(CopyUnit(FProject));
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{"Finished"});

  const std::string rtf = ReadFile(FProject / "Meters.rtf");
  EXPECT_GT(rtf.size(), 1000u);
  EXPECT_NE(rtf.find("TNeedleMeter"), std::string::npos);
  EXPECT_EQ(rtf, ReadFile(headlessProject / "Meters.rtf"));
  const std::string links = ReadFile(FProject / "Meters.txt");
  EXPECT_NE(links.find("Value=TNeedleMeter_Value@Comps.hlp\r\n"), std::string::npos) << links;
  EXPECT_EQ(links, ReadFile(headlessProject / "Meters.txt"));
}

// A unit of today's syntax scanned in the default mode: the status bar names
// the option that reads it fully; a plain unit after it shows the project.
TEST_F(MainWindowTest, StatusBarPointsAUnitOfTodaysSyntaxToDelphi12) {
  TfrmMain& w = Window();
  NewProject(FProject / "Comps.hpj");
  const std::string unit = FProject / "Lists.pas";
  WriteFile(unit, "unit Lists;\r\ninterface\r\ntype\r\n  TItems<T> = class\r\n  end;\r\nimplementation\r\nend.\r\n");
  ScanUnit(unit);
  EXPECT_EQ(FromQt(w.StatusBar->text()), "Lists.pas uses generics; Delphi12 reads it fully");
  EXPECT_EQ(w.StatusBar->toolTip(), w.StatusBar->text());
  ScanUnit(CopyUnit(FProject));
  EXPECT_EQ(FromQt(w.StatusBar->text()), FProject / "Comps.hpj");
}

}  // namespace
}  // namespace qm::test
