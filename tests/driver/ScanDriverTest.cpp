#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "window/Session.h"
#include "support/HeadlessWindow.h"
#include "support/TestSupport.h"
#include "text/Errors.h"
#include "text/FileStream.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kDisabled = {"disable ScanUnit", "disable SaveProject", "disable NewProject",
                                            "disable Exit", "disable OpenProject", "busy"};
const std::vector<std::string> kClosing = {"enable ScanUnit", "enable SaveProject", "enable NewProject",
                                           "enable Exit", "enable OpenProject", "normal cursor",
                                           "finished Finished"};

class ScanDriverTest : public testing::Test {
 protected:
  ScanDriverTest() : session(window, dir.Path()) {
    fs::create_directory(dir / "src");
    fs::create_directory(dir / "help");
    fs::copy_file(std::string(QM_TEST_DATA) + "/driver/Grid.pas", dir / "src/Grid.pas");
    session.NewProject(dir / "help/Lib.hpj");
  }
  void TearDown() override { file_faults::Clear(); }

  // Runs a scan of Unit; returns the error text, or "" when it succeeded.
  std::string Scan(const std::string& unit) {
    window.QueueUnitFile(unit);
    window.ClearLog();
    try {
      session.ScanChosenUnits(request);
    } catch (const EAppError& e) {
      return e.what();
    }
    return "";
  }

  test::TTempDir dir;
  THeadlessWindow window;
  TWindowSession session;
  TSessionScan request;
};

TEST_F(ScanDriverTest, CancelledDialogChangesNothingButStillEndsWithFinished) {
  window.ClearLog();
  session.ScanChosenUnits();  // no answer queued: cancelled
  std::vector<std::string> expected = kDisabled;
  expected.insert(expected.end(), kClosing.begin(), kClosing.end());
  EXPECT_EQ(window.Log(), expected);
  EXPECT_TRUE(window.List().empty());
  EXPECT_TRUE(fs::is_empty(dir / "help"));
}

// A unit of today's syntax scanned in the default mode says in the status
// bar which option reads it fully; the next plain unit shows the project again.
TEST_F(ScanDriverTest, StatusNamesTheDelphi12OptionForAUnitOfTodaysSyntax) {
  test::WriteFile(dir / "src/Lists.pas", "unit Lib.Lists;\r\ninterface\r\nimplementation\r\nend.\r\n");
  ASSERT_EQ(Scan(dir / "src/Lists.pas"), "");
  EXPECT_EQ(window.StatusText(), "Lists.pas uses a dotted unit name; Delphi12 reads it fully");
  ASSERT_EQ(Scan(dir / "src/Grid.pas"), "");
  EXPECT_EQ(window.StatusText(), session.ProjectFile());
}

TEST_F(ScanDriverTest, WritesTheTopicFileIntoTheProjectFolderAndListsIt) {
  window.SetProduceTemplate(true);
  ASSERT_EQ(Scan(dir / "src/Grid.pas"), "");
  EXPECT_EQ(session.LastScan().RtfFile, dir / "help/Grid.rtf");
  EXPECT_EQ(window.List(), std::vector<std::string>{"Grid.rtf"});
  std::string rtf = test::ReadFile(dir / "help/Grid.rtf");
  EXPECT_EQ(rtf.substr(0, 6), "{\\rtf1");
  EXPECT_EQ(rtf.substr(464, 2), "\r\n");
  EXPECT_EQ(rtf.back(), '}');
  EXPECT_NE(rtf.find("Grid_Unit"), std::string::npos);
  // The log starts with the locked actions and ends with the closing part.
  ASSERT_GE(window.Log().size(), kDisabled.size() + kClosing.size());
  EXPECT_TRUE(std::equal(kDisabled.begin(), kDisabled.end(), window.Log().begin()));
  EXPECT_TRUE(std::equal(kClosing.rbegin(), kClosing.rend(), window.Log().rbegin()));
}

TEST_F(ScanDriverTest, LinkTemplateHoldsCountedMembersByTheTextualRules) {
  window.SetProduceTemplate(true);
  ASSERT_EQ(Scan(dir / "src/Grid.pas"), "");
  // Properties, then methods, then events per class; private members, "override"
  // (lower case only), and properties or events without ":" get no line;
  // PrivateKey is public and keeps its line; overloads give identical lines.
  EXPECT_EQ(test::ReadFile(dir / "help/Grid.txt"),
            "PrivateKey=TFancyLabel_PrivateKey@Lib.hlp\r\n"
            "Color=TFancyLabel_Color@Lib.hlp\r\n"
            "Loaded=TFancyLabel_Loaded@Lib.hlp\r\n"
            "Add=TFancyLabel_Add@Lib.hlp\r\n"
            "Add=TFancyLabel_Add@Lib.hlp\r\n"
            "OnClick=TFancyLabel_OnClick@Lib.hlp\r\n"
            "Color=TPlain_Color@Lib.hlp\r\n");
  EXPECT_TRUE(session.LastScan().TemplateWritten);
}

TEST_F(ScanDriverTest, NameEndsAtALineBreakSoTemplateLinesStayWhole) {
  test::WriteFile(dir / "src/Wrap.pas", test::Crlf("unit Wrap;\ninterface\ntype\n  TWrap = class\n"
                                                   "  public\n    function GetValue\n      : Integer;\n"
                                                   "  end;\nimplementation\n"));
  window.SetProduceTemplate(true);
  ASSERT_EQ(Scan(dir / "src/Wrap.pas"), "");
  EXPECT_EQ(test::ReadFile(dir / "help/Wrap.txt"), "GetValue=TWrap_GetValue@Lib.hlp\r\n");
}

TEST_F(ScanDriverTest, ProduceTemplateIsReadOnlyAtTheEndOfTheScan) {
  ASSERT_EQ(Scan(dir / "src/Grid.pas"), "");
  EXPECT_FALSE(test::FileExists(dir / "help/Grid.txt"));

  window.OnProcessMessages = [&] { window.SetProduceTemplate(true); };
  ASSERT_EQ(Scan(dir / "src/Grid.pas"), "");
  EXPECT_TRUE(test::FileExists(dir / "help/Grid.txt"));
  EXPECT_EQ(window.List(), std::vector<std::string>{"Grid.rtf"});
}

TEST_F(ScanDriverTest, UnitWithoutClassesWritesNoTemplateAndLeavesAnOldOne) {
  test::WriteFile(dir / "src/Consts.pas", "unit Consts;\r\ninterface\r\nconst A = 1;\r\nimplementation\r\nend.\r\n");
  test::WriteFile(dir / "help/Consts.txt", "old");
  window.SetProduceTemplate(true);
  ASSERT_EQ(Scan(dir / "src/Consts.pas"), "");
  EXPECT_EQ(test::ReadFile(dir / "help/Consts.txt"), "old");
  std::string rtf = test::ReadFile(dir / "help/Consts.rtf");
  EXPECT_EQ(rtf.back(), '}');
  EXPECT_EQ(rtf.find("_Component"), std::string::npos);
}

// A failed scan restores the window and reports its error, with no
// "Finished" before it that would tell the failure as a success.
TEST_F(ScanDriverTest, FailuresAreReportedInPlaceOfFinishedAndKeepWhatWasDone) {
  // A unit that cannot be read: nothing listed, nothing written.
  std::string missing = dir / "src/Missing.pas";
  EXPECT_EQ(Scan(missing), "Cannot open file \"" + missing + "\". No such file or directory");
  EXPECT_TRUE(window.List().empty());
  EXPECT_EQ(window.Log().back(), "normal cursor");
  EXPECT_TRUE(window.Finished().empty());
  EXPECT_TRUE(window.Enabled(TAppAction::ScanUnit));

  // The RTF name taken by a folder: a topic file not completed is not listed.
  fs::create_directory(dir / "help/Grid.rtf");
  window.SetProduceTemplate(true);
  EXPECT_EQ(Scan(dir / "src/Grid.pas"), "Cannot create file \"" + (dir / "help/Grid.rtf") + "\". Is a directory");
  EXPECT_TRUE(window.List().empty());
  EXPECT_FALSE(test::FileExists(dir / "help/Grid.txt"));
  for (TAppAction a : {TAppAction::NewProject, TAppAction::OpenProject, TAppAction::SaveProject,
                       TAppAction::ScanUnit, TAppAction::Exit})
    EXPECT_TRUE(window.Enabled(a));
  EXPECT_FALSE(window.BusyCursor());
}

TEST_F(ScanDriverTest, FullDiskWhileWritingTheTopicFileIsAnErrorAndWritesNoTemplate) {
  window.SetProduceTemplate(true);
  file_faults::FailWritesAfter(1000, ENOSPC, "Grid.rtf");
  EXPECT_EQ(Scan(dir / "src/Grid.pas"),
            "Cannot write file \"" + (dir / "help/Grid.rtf") + "\". No space left on device");
  EXPECT_FALSE(test::FileExists(dir / "help/Grid.rtf")) << "no partial topic file";
  EXPECT_TRUE(window.List().empty()) << "a topic file not completed is not listed";
  EXPECT_FALSE(test::FileExists(dir / "help/Grid.txt"));
  EXPECT_TRUE(window.Finished().empty());
}

TEST_F(ScanDriverTest, FullDiskWhileWritingTheTemplateLeavesNoPartialTemplate) {
  window.SetProduceTemplate(true);
  test::WriteFile(dir / "help/Grid.txt", "previous template");
  file_faults::FailWritesAfter(20, ENOSPC, "Grid.txt");
  EXPECT_NE(Scan(dir / "src/Grid.pas"), "");
  EXPECT_EQ(test::ReadFile(dir / "help/Grid.txt"), "previous template");
  std::string rtf = test::ReadFile(dir / "help/Grid.rtf");
  EXPECT_EQ(rtf.back(), '}');  // the topic file was complete before the template
  EXPECT_EQ(window.List(), std::vector<std::string>{"Grid.rtf"}) << "a complete topic file is listed";
}

// Scanned again, a unit replaces its topic file and keeps its one line.
TEST_F(ScanDriverTest, UnitScannedAgainKeepsOneLine) {
  window.ListAppend("Other.rtf");
  ASSERT_EQ(Scan(dir / "src/Grid.pas"), "");
  test::WriteFile(dir / "help/Grid.rtf", "{\\rtf1 stale}");
  ASSERT_EQ(Scan(dir / "src/Grid.pas"), "");
  EXPECT_EQ(window.List(), (std::vector<std::string>{"Other.rtf", "Grid.rtf"}));
  EXPECT_EQ(test::ReadFile(dir / "help/Grid.rtf").back(), '}');
  EXPECT_EQ(window.Log().back(), "finished Finished");
}

// The unit file is read once: removed after that (here while the extraction
// shows a message), the scan still writes its topics from what was read.
TEST_F(ScanDriverTest, UnitRemovedAfterItWasReadIsScannedFromWhatWasRead) {
  test::WriteFile(dir / "src/Gone.pas",
                  "unit Gone;\r\ninterface\r\nconst A = 1);\r\ntype\r\n  { The gone class }\r\n"
                  "  TGone = class procedure Run; end;\r\nimplementation\r\n");
  window.OnInformation = [&](const std::string&) { fs::remove(dir / "src/Gone.pas"); };
  EXPECT_EQ(Scan(dir / "src/Gone.pas"), "");
  EXPECT_FALSE(test::FileExists(dir / "src/Gone.pas"));
  const std::string rtf = test::ReadFile(dir / "help/Gone.rtf");
  EXPECT_NE(rtf.find(" The gone class "), std::string::npos);
  EXPECT_NE(rtf.find("TGone_Run"), std::string::npos);
  EXPECT_EQ(window.List(), std::vector<std::string>{"Gone.rtf"});
  EXPECT_EQ(window.Log().back(), "finished Finished");
}

TEST_F(ScanDriverTest, ARescanKeepsTheWrittenDescriptionsAndSaysSoUnlessFresh) {
  ASSERT_EQ(Scan(dir / "src/Grid.pas"), "");
  const std::string rtf = dir / "help/Grid.rtf";
  std::string text = test::ReadFile(rtf);
  // Two descriptions written in: one for a topic that stays, one for a topic
  // the unit will no longer have.
  text.replace(text.find("!!! ENTER DESCRIPTION HERE", text.find("#} TPlain_Component}}")), 26, "A plain one.");
  text.replace(text.find("!!! ENTER DESCRIPTION HERE", text.find("#} TFancyLabel_Paint}}")), 26, "Paints it.");
  test::WriteFile(rtf, text);
  std::string unit = test::ReadFile(dir / "src/Grid.pas");
  test::WriteFile(dir / "src/Grid.pas", unit.replace(unit.find("procedure Paint;"), 16, "procedure Draw;"));

  ASSERT_EQ(Scan(dir / "src/Grid.pas"), "");
  EXPECT_EQ(TWindowSession::KeptSummary(session.LastScan().Kept), "1 description carried over, 1 orphaned");
  EXPECT_EQ(session.LastScan().KeptNotes,
            (std::vector<std::pair<std::string, std::string>>{{"Grid.rtf", "1 description carried over, 1 orphaned"}}));
  EXPECT_EQ(window.StatusText(), "Grid.rtf: 1 description carried over, 1 orphaned");
  ASSERT_EQ(window.Informations().size(), 1u);
  EXPECT_EQ(window.Informations()[0], "The descriptions written for these topics, which the unit no longer has, are "
                                      "kept in " + (dir / "help/Grid.orphans.rtf") + ":\nTFancyLabel_Paint");
  EXPECT_NE(test::ReadFile(rtf).find("A plain one."), std::string::npos);
  EXPECT_EQ(test::ReadFile(rtf + ".bak"), text);

  request.Fresh = true;
  ASSERT_EQ(Scan(dir / "src/Grid.pas"), "");
  EXPECT_EQ(TWindowSession::KeptSummary(session.LastScan().Kept), "");
  EXPECT_TRUE(session.LastScan().KeptNotes.empty());
  EXPECT_EQ(test::ReadFile(rtf).find("A plain one."), std::string::npos);
}

// The project's topic files share one id scheme: a scan in a mode of the
// other scheme says so in the messages and goes on.
TEST_F(ScanDriverTest, AScanInTheOtherModeOfTheProjectWarnsAndGoesOn) {
  for (const char* list : {"standard5.txt", "standard12.txt"}) test::WriteFile(dir / list, "");
  ASSERT_EQ(Scan(dir / "src/Grid.pas"), "");
  EXPECT_TRUE(window.Warnings().empty()) << "the first scan decides the project's mode";
  session.SelectDelphiVersion(12);
  ASSERT_EQ(Scan(dir / "src/Grid.pas"), "");
  ASSERT_EQ(window.Warnings().size(), 1u);
  EXPECT_EQ(window.Warnings()[0],
            ": The project's topic files were written in a classic mode; this scan in the Delphi12 mode writes "
            "topic ids of the other scheme, so jumps between them fail");
  EXPECT_EQ(window.Log().back(), "finished Finished");

  // Saved in Delphi 12, the project records it: a scan in it is no mix.
  session.SaveProject();
  session.SelectDelphiVersion(5);
  session.OpenProject(dir / "help/Lib.hpj");
  ASSERT_EQ(session.DelphiVersion(), 12);
  ASSERT_EQ(Scan(dir / "src/Grid.pas"), "");
  EXPECT_EQ(window.Warnings().size(), 1u);
}

}  // namespace
}  // namespace qm
