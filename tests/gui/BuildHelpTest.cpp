// Build Help from the window: the project as listed into an HTML site, with
// progress and Esc, then Open in Browser.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "BuildHelpDialog.h"
#include "GuiTestSupport.h"
#include "ScanStatus.h"
#include "window/Session.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

class BuildHelpTest : public MainWindowTest {
 protected:
  // Answers the Build Help dialog with Folder.
  static void AnswerBuild(const std::string& folder) {
    TDialogSeam::QueueAnswer([folder](QDialog& dialog) {
      auto& build = dynamic_cast<TBuildHelpDialog&>(dialog);
      build.Folder->setText(ToQt(folder));
      build.Chm->setChecked(false);
      dialog.accept();
      return dialog.result();
    });
  }
};

// The list not yet saved is what is built; the box offers the browser.
TEST_F(BuildHelpTest, WritesTheSiteOfTheListAndOpensItInTheBrowser) {
  TfrmMain& w = Window();
  w.show();
  NewProject(FProject / "Lib.hpj");
  ScanUnit(CopyUnit(FProject));
  ASSERT_FALSE(FileExists(FProject / "Lib.hpj")) << "not saved";
  TDialogSeam::Reset();
  TDialogSeam::SetShellHook([this](const std::string& path) { FOpened.push_back(path); });

  std::vector<std::string> seen;
  w.OnProcessMessages = [&] {
    const std::string text = FromQt(w.ScanStatus->Label->text());
    if (seen.empty() || seen.back() != text) seen.push_back(text);
  };
  AnswerBuild("site");  // relative: in the project's folder
  TDialogSeam::QueueAnswer([](QDialog& dialog) {
    for (QAbstractButton* button : static_cast<QMessageBox&>(dialog).buttons())
      if (button->text() == "&Open in Browser") button->click();
    return 0;
  });
  w.actBuildHelp->trigger();
  w.OnProcessMessages = nullptr;

  ASSERT_TRUE(FileExists(FProject / "site/index.html")) << testing::PrintToString(BoxTexts());
  EXPECT_NE(ReadFile(FProject / "site/index.html").find("Meters"), std::string::npos);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0].rfind("Built ", 0), 0u) << BoxTexts()[0];
  EXPECT_NE(BoxTexts()[0].find(" topic pages into " + (FProject / "site/")), std::string::npos) << BoxTexts()[0];
  EXPECT_EQ(FOpened, std::vector<std::string>{FProject / "site/index.html"});
  EXPECT_EQ(seen.front(), "Reading the help");
  EXPECT_EQ(seen.back().rfind("Site: ", 0), 0u) << seen.back();
  EXPECT_TRUE(w.actOpenInBrowser->isEnabled());
  EXPECT_EQ(States(w), "111111");
  EXPECT_FALSE(FileExists(FProject / "Lib.hpj")) << "building saves nothing";
}

// Esc once the first page is written: nothing of the site is left, the
// window is as before.
TEST_F(BuildHelpTest, EscStopsTheBuildAndLeavesNoSite) {
  TfrmMain& w = Window();
  w.show();
  QApplication::setActiveWindow(&w);
  NewProject(FProject / "Lib.hpj");
  std::string unit = "unit Many;\r\ninterface\r\ntype\r\n";
  for (int i = 0; i < 40; ++i) unit += "  TC" + std::to_string(i) + " = class procedure Run; end;\r\n";
  WriteFile(FProject / "Many.pas", unit + "implementation\r\nend.\r\n");
  ScanUnit(FProject / "Many.pas");
  TDialogSeam::Reset();

  w.OnProcessMessages = [&] {
    if (w.ScanStatus->Label->text().startsWith("Site: 16/")) QTest::keyClick(&w, Qt::Key_Escape);
  };
  AnswerBuild(FProject / "site");
  w.actBuildHelp->trigger();
  w.OnProcessMessages = nullptr;

  EXPECT_FALSE(fs::exists(FProject / "site"));
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
  EXPECT_NE(FromQt(w.StatusBar->text()).find("build cancelled"), std::string::npos);
  EXPECT_FALSE(w.actOpenInBrowser->isEnabled());
  EXPECT_EQ(States(w), "111111");
  EXPECT_FALSE(w.ScanStatus->isVisibleTo(&w));
}

}  // namespace
}  // namespace qm::test
