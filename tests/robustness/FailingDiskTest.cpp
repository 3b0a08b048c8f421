// A file system that fails under the program: each failure is reported with
// the file it concerns, the exit code says so, the other work is still done,
// and no project or link template is left half written.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "window/Session.h"
#include "robustness/RobustSupport.h"
#include "support/HeadlessWindow.h"
#include "support/TestSupport.h"
#include "text/Errors.h"
#include "text/FileStream.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

const std::string kUnit =
    "unit Small;\r\ninterface\r\ntype\r\n  TSmall = class\r\n  public\r\n    procedure Run;\r\n"
    "    property Size: Integer;\r\n  end;\r\nimplementation\r\n";

std::set<std::string> FolderContent(const std::string& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class FailingDiskTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir / "src");
    fs::create_directory(dir / "help");
    test::WriteFile(dir / "src/Small.pas", kUnit);
    test::WriteFile(dir / "src/Other.pas", "unit Other;\r\ninterface\r\nimplementation\r\n");
  }
  void TearDown() override { file_faults::Clear(); }

  robust::TCliRun Run(std::vector<std::string> args, const robust::TCliRunOptions& options = {}) {
    return robust::RunCli(args, dir.Path(), options);
  }

  test::TTempDir dir;
};

TEST_F(FailingDiskTest, MissingProjectFolderFailsEveryWriteOfTheCoreAndCreatesNothing) {
  // (The command line makes a new project's folder first.)
  const std::string folder = dir / "missing";

  // The scan and the save each end in the error, the window is usable again
  // and the list keeps the unit, since the save failed.
  THeadlessWindow window;
  TWindowSession session(window, "");
  window.QueueProjectFile(folder + "/Lib.hpj");
  session.ChooseNewProject();
  window.QueueUnitFile(dir / "src/Small.pas");
  EXPECT_THROW(session.ScanChosenUnits(), EAppError);
  EXPECT_TRUE(window.Finished().empty()) << "the error, not \"Finished\"";
  EXPECT_TRUE(window.List().empty()) << "a topic file not completed is not listed";
  window.ListAppend("Other.rtf");
  EXPECT_THROW(session.SaveProject(), EAppError);
  EXPECT_EQ(window.List(), std::vector<std::string>{"Other.rtf"});
  EXPECT_TRUE(window.Enabled(TAppAction::SaveProject));
  EXPECT_TRUE(window.Enabled(TAppAction::ScanUnit));
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(FailingDiskTest, TopicFileNameTakenByAFolderFailsThatUnitOnly) {
  fs::create_directory(dir / "help/Small.rtf");
  robust::TCliRun run =
      Run({"--project", dir / "help/Lib.hpj", "--template", dir / "src/Small.pas", dir / "src/Other.pas"});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Err, "error: Cannot create file \"" + (dir / "help/Small.rtf") + "\". Is a directory\n");
  EXPECT_TRUE(fs::is_directory(dir / "help/Small.rtf"));
  EXPECT_TRUE(fs::is_empty(dir / "help/Small.rtf"));
  EXPECT_FALSE(fs::exists(dir / "help/Small.txt"));
  EXPECT_EQ(test::ReadFile(dir / "help/Other.rtf").back(), '}');
  // Its topic file was not completed, so the project does not list it.
  EXPECT_NE(test::ReadFile(dir / "help/Lib.hpj").find("[FILES]\r\nOther.rtf\r\n\r\n"), std::string::npos);
}

// A topic file name that links to a device is refused before anything is
// written: the device stays a device and the link stays a link.
TEST_F(FailingDiskTest, TopicFileLinkedToADeviceIsRefusedAndWritesNoTemplate) {
  fs::create_symlink("/dev/full", dir / "help/Small.rtf");
  robust::TCliRun run = Run({"--project", dir / "help/Lib.hpj", "--template", dir / "src/Small.pas"});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Err, "error: Cannot create file \"" + (dir / "help/Small.rtf") + "\". It is not a regular file\n");
  EXPECT_TRUE(fs::is_symlink(dir / "help/Small.rtf"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_FALSE(fs::exists(dir / "help/Small.txt"));
  EXPECT_FALSE(fs::exists(dir / "help/Lib.hpj")) << "no unit was scanned";
}

// The file size limit makes every write past it fail, as on a disk that
// fills up: here the topic file is the first to reach it. The earlier
// topic file stays whole and no temporary file is left.
TEST_F(FailingDiskTest, DiskFillingUpDuringTheTopicFileKeepsTheEarlierFileAndWritesNoTemplate) {
  // An earlier topic file in which nobody wrote: nothing to keep.
  test::WriteFile(dir / "help/Small.rtf", "{\\rtf1 earlier topic file}");
  robust::TCliRunOptions options;
  options.MaxFileBytes = 3000;
  robust::TCliRun run = Run({"--project", dir / "help/Lib.hpj", "--template", dir / "src/Small.pas"}, options);
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Err, "error: Cannot write file \"" + (dir / "help/Small.rtf") + "\". File too large\n");
  EXPECT_EQ(test::ReadFile(dir / "help/Small.rtf"), "{\\rtf1 earlier topic file}");
  EXPECT_FALSE(fs::exists(dir / "help/Small.txt"));
  EXPECT_EQ(FolderContent(dir / "help"), std::set<std::string>{"Small.rtf"}) << "no unit was scanned, no temporary left";
}

// Here only the project is too large: it stays as it was, byte for byte,
// and no temporary file is left beside it.
TEST_F(FailingDiskTest, DiskFillingUpDuringTheProjectLeavesTheOldProjectWhole) {
  std::string project = "[FILES]\r\n";
  for (int i = 0; i < 2000; ++i) project += "unit" + std::to_string(i) + ".rtf\r\n";
  test::WriteFile(dir / "help/Lib.hpj", project);
  robust::TCliRunOptions options;
  options.MaxFileBytes = 20000;
  ASSERT_GT(project.size(), 20000u);
  robust::TCliRun run =
      Run({"--project", dir / "help/Lib.hpj", "--append", "--template", dir / "src/Small.pas"}, options);
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Err, "error: Cannot write file \"" + (dir / "help/Lib.hpj") + "\". File too large\n");
  EXPECT_EQ(test::ReadFile(dir / "help/Lib.hpj"), project);
  EXPECT_EQ(FolderContent(dir / "help"), (std::set<std::string>{"Lib.hpj", "Small.rtf", "Small.txt"}));
  EXPECT_EQ(test::ReadFile(dir / "help/Small.rtf").back(), '}');
  EXPECT_EQ(test::ReadFile(dir / "help/Small.txt"), "Size=TSmall_Size@Lib.hlp\r\nRun=TSmall_Run@Lib.hlp\r\n");
}

// The unit is removed while the command line is held in its first message,
// that is after the unit was read: it is read once, so its topics and
// template still come from what was read.
TEST_F(FailingDiskTest, UnitRemovedWhileItsFirstMessageWaitsIsScannedFromWhatWasRead) {
  const std::string unit = dir / "src/Gone.pas";
  test::WriteFile(unit, "unit Gone;\r\ninterface\r\nconst A = 1);\r\ntype TG = class procedure G; end;\r\n");
  robust::TCliRunOptions options;
  options.WhileFirstMessageWaits = [&] { fs::remove(unit); };
  robust::TCliRun run =
      Run({"--project", dir / "help/Lib.hpj", "--template", unit, dir / "src/Other.pas"}, options);
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Err, "warning: " + unit + ": Found \")\" without \"(\": text is not corrected\n");
  EXPECT_FALSE(fs::exists(unit));
  EXPECT_NE(test::ReadFile(dir / "help/Gone.rtf").find("TG_G"), std::string::npos);
  EXPECT_EQ(test::ReadFile(dir / "help/Gone.txt"), "G=TG_G@Lib.hlp\r\n");
  EXPECT_NE(test::ReadFile(dir / "help/Lib.hpj").find("[FILES]\r\nGone.rtf\r\nOther.rtf\r\n"), std::string::npos);
}

// A link template that cannot be written whole is not written at all: no
// partial file and no temporary file, whether the disk fills up or the
// final rename fails.
TEST_F(FailingDiskTest, LinkTemplateIsCompleteOrAbsent) {
  for (bool failRename : {false, true}) {
    SCOPED_TRACE(failRename ? "rename fails" : "disk fills up");
    fs::remove_all(dir / "help");
    fs::create_directory(dir / "help");
    THeadlessWindow window;
    window.SetProduceTemplate(true);
    TWindowSession session(window, "");
    session.NewProject(dir / "help/Lib.hpj");
    if (failRename)
      file_faults::FailRenames(EXDEV, "Small.txt");
    else
      file_faults::FailWritesAfter(10, ENOSPC, "Small.txt");
    window.QueueUnitFile(dir / "src/Small.pas");
    try {
      session.ScanChosenUnits();
      ADD_FAILURE() << "the scan did not report the failure";
    } catch (const EAppError& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + (dir / "help/Small.txt") + "\""), std::string::npos) << e.what();
    }
    file_faults::Clear();
    EXPECT_EQ(FolderContent(dir / "help"), std::set<std::string>{"Small.rtf"});
    EXPECT_FALSE(session.LastScan().TemplateWritten);
    EXPECT_TRUE(window.Finished().empty()) << "the error, not \"Finished\"";
  }
}

}  // namespace
}  // namespace qm
