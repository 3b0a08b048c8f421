// quillmark-cli --html and --chm on a project of its own, without scanning,
// and the exit codes for unreadable input and unwritable output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "support/TestSupport.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

struct TRun {
  int Exit = -1;
  std::string Out;
  std::string Err;
};

std::string Quote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class CliSiteTest : public testing::Test {
 protected:
  TRun Cli(const std::vector<std::string>& args, const std::string& env = {}) {
    std::string command = env + Quote(std::string(QM_BIN_DIR) + "/quillmark-cli");
    for (const std::string& arg : args) command += " " + Quote(arg);
    command += " >" + Quote(dir / "stdout") + " 2>" + Quote(dir / "stderr") + " </dev/null";
    int status = std::system(command.c_str());
    TRun run;
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadFile(dir / "stdout");
    run.Err = ReadFile(dir / "stderr");
    return run;
  }

  // A hand-written project: one good topic file with a jump to a missing
  // topic, and one listed file that is not there.
  void WriteProject(bool withMissingFile) {
    fs::create_directories(dir / "help");
    WriteFile(dir / "help/Small.rtf",
              "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\n"
              "#{\\footnote Main_Topic}${\\footnote Main}K{\\footnote Start}\\b Main topic\\b0\\par\n"
              "See {\\uldb Other{\\v Other_Topic}} and {\\uldb Lost{\\v No_Such_Topic}}.\\par\\page\n"
              "#{\\footnote Other_Topic}${\\footnote Other}Other text.\\par}\n");
    WriteFile(dir / "help/Small.hpj", std::string("[OPTIONS]\r\nTITLE=Small Help\r\n\r\n[FILES]\r\nSmall.rtf\r\n") +
                                          (withMissingFile ? "Gone.rtf\r\n" : ""));
  }

  TTempDir dir;
};

TEST_F(CliSiteTest, CompilesAnExistingProjectAloneAndLeavesItUntouched) {
  WriteProject(false);
  const std::string project = ReadFile(dir / "help/Small.hpj");
  TRun run = Cli({"--project", dir / "help/Small.hpj", "--append", "--html", dir / "out/site"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_TRUE(FileExists(dir / "out/site/index.html"));
  EXPECT_NE(ReadFile(dir / "out/site/Main_Topic.html").find("<a href=\"Other_Topic.html\">Other</a>"),
            std::string::npos);
  EXPECT_EQ(ReadFile(dir / "help/Small.hpj"), project);
  EXPECT_NE(run.Err.find("warning: " + dir / "help/Small.rtf" + ": topic Main_Topic: jump to missing topic \"No_Such_Topic\""),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("1 warning while compiling the help"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out.find("Description coverage"), std::string::npos);  // nothing was scanned
}

// --quiet: errors, warnings and the total only; a site without problems says nothing.
TEST_F(CliSiteTest, QuietSaysNothingWhenAllIsWellAndStillWarns) {
  fs::create_directories(dir / "clean");
  WriteFile(dir / "clean/One.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\n#{\\footnote One_Topic}${\\footnote One}Text.\\par}\n");
  WriteFile(dir / "clean/One.hpj", "[FILES]\r\nOne.rtf\r\n");
  TRun clean = Cli({"-q", "--project", dir / "clean/One.hpj", "--append", "--html", dir / "out/clean"});
  EXPECT_EQ(clean.Exit, 0) << clean.Err;
  EXPECT_EQ(clean.Out, "");
  EXPECT_EQ(clean.Err, "");
  EXPECT_TRUE(FileExists(dir / "out/clean/One_Topic.html"));

  WriteProject(false);
  TRun warned = Cli({"--quiet", "--project", dir / "help/Small.hpj", "--append", "--html", dir / "out/site"});
  EXPECT_EQ(warned.Out, "");
  EXPECT_NE(warned.Err.find("jump to missing topic"), std::string::npos) << warned.Err;
  EXPECT_NE(warned.Err.find("1 warning while compiling the help"), std::string::npos) << warned.Err;
}

TEST_F(CliSiteTest, ExitCodeOneOnlyForUnreadableFilesAndUnwritableOutput) {
  WriteProject(true);
  TRun unreadable = Cli({"--project", dir / "help/Small.hpj", "--html", dir / "site"});
  EXPECT_EQ(unreadable.Exit, 1);
  EXPECT_NE(unreadable.Err.find(dir / "help/Gone.rtf"), std::string::npos) << unreadable.Err;
  EXPECT_TRUE(FileExists(dir / "site/Main_Topic.html"));  // the rest is still written

  WriteProject(false);
  WriteFile(dir / "blocker", "a file where the site's folder should be");
  TRun unwritable = Cli({"--project", dir / "help/Small.hpj", "--html", dir / "blocker/site"});
  EXPECT_EQ(unwritable.Exit, 1);
  EXPECT_NE(unwritable.Err.find("error: Cannot create folder \"" + dir / "blocker"), std::string::npos)
      << unwritable.Err;

  TRun missingProject = Cli({"--project", dir / "nowhere.hpj", "--html", dir / "site2"});
  EXPECT_EQ(missingProject.Exit, 1);
  EXPECT_NE(missingProject.Err.find(dir / "nowhere.hpj"), std::string::npos);

  EXPECT_EQ(Cli({"--project", dir / "help/Small.hpj", "--chm"}).Exit, 2);  // --chm needs --html
}

TEST_F(CliSiteTest, WithoutChmcmdTheProjectIsWrittenAndTheUserToldHowToGetIt) {
  WriteProject(false);
  fs::create_directories(dir / "emptybin");
  TRun run = Cli({"--project", dir / "help/Small.hpj", "--html", dir / "site", "--chm"},
                 "PATH=" + Quote(dir / "emptybin") + " ");
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_TRUE(FileExists(dir / "site/Small.hhp"));
  EXPECT_FALSE(FileExists(dir / "site/Small.chm"));
  EXPECT_NE(run.Err.find("fp-utils"), std::string::npos) << run.Err;
}

// chmcmd runs among the new site's files in the build folder: a link
// planted where the .chm goes is replaced, not written through, and a chmcmd
// that never ends is stopped at the time limit with the site still written.
TEST_F(CliSiteTest, ChmcmdWritesNoLinkAndIsStoppedAtItsTimeLimit) {
  WriteProject(false);
  fs::create_directories(dir / "site");
  WriteFile(dir / "target", "not to be overwritten");
  fs::create_symlink(dir / "target", dir / "site/Small.chm");
  fs::create_directories(dir / "bin");
  // Stands in for chmcmd: writes the temporary .chm the project names, through
  // whatever is there, and then, when told, hangs (a child keeps the pipe open).
  WriteFile(dir / "bin/chmcmd",
            "#!/bin/sh\nchm=$(sed -n 's/^Compiled file=//p' \"$1\" | tr -d '\\r')\necho compiled > \"$chm\"\n"
            "[ -f \"" + dir / "hang" + "\" ] && sleep 300\nexit 0\n");
  fs::permissions(dir / "bin/chmcmd", fs::perms::owner_all);
  const std::string path = "PATH=" + Quote(dir / "bin") + ":\"$PATH\" ";
  TRun run = Cli({"--project", dir / "help/Small.hpj", "--html", dir / "site", "--chm"}, path);
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(ReadFile(dir / "target"), "not to be overwritten");
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(dir / "site/Small.chm")));
  EXPECT_EQ(ReadFile(dir / "site/Small.chm"), "compiled\n");

  WriteFile(dir / "hang", "");
  TRun hung = Cli({"--project", dir / "help/Small.hpj", "--html", dir / "site", "--chm", "--chm-timeout", "1"}, path);
  EXPECT_EQ(hung.Exit, 1);
  EXPECT_NE(hung.Err.find("error: chmcmd did not finish \"" + dir / "site/Small.hhp\" within 1 second and was stopped"),
            std::string::npos)
      << hung.Err;
  EXPECT_TRUE(FileExists(dir / "site/Main_Topic.html"));
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".quillmark")) << entry.path();
  EXPECT_EQ(Cli({"--project", dir / "help/Small.hpj", "--html", dir / "site", "--chm-timeout", "0"}).Exit, 2);
}

// The .chm and the HTML Help project belong to the site: a run without
// --chm removes them, one with --chm whose chmcmd fails keeps the last .chm.
TEST_F(CliSiteTest, AnOldChmGoesWithARunWithoutChm) {
  WriteProject(false);
  fs::create_directories(dir / "bin");
  WriteFile(dir / "bin/chmcmd",
            "#!/bin/sh\n[ -f \"" + dir / "fail" + "\" ] && exit 3\n"
            "chm=$(sed -n 's/^Compiled file=//p' \"$1\" | tr -d '\\r')\necho compiled > \"$chm\"\n");
  fs::permissions(dir / "bin/chmcmd", fs::perms::owner_all);
  const std::string path = "PATH=" + Quote(dir / "bin") + ":\"$PATH\" ";
  ASSERT_EQ(Cli({"--project", dir / "help/Small.hpj", "--html", dir / "site", "--chm"}, path).Exit, 0);
  ASSERT_EQ(ReadFile(dir / "site/Small.chm"), "compiled\n");
  WriteFile(dir / "site/Other.chm", "the author's own");

  WriteFile(dir / "fail", "");
  EXPECT_EQ(Cli({"--project", dir / "help/Small.hpj", "--html", dir / "site", "--chm"}, path).Exit, 1);
  EXPECT_EQ(ReadFile(dir / "site/Small.chm"), "compiled\n");

  TRun plain = Cli({"--project", dir / "help/Small.hpj", "--html", dir / "site"}, path);
  EXPECT_EQ(plain.Exit, 0) << plain.Err;
  for (const char* gone : {"Small.chm", "Small.hhp", "Small.hhc", "Small.hhk"})
    EXPECT_FALSE(FileExists(dir / ("site/" + std::string(gone)))) << gone;
  EXPECT_TRUE(FileExists(dir / "site/Main_Topic.html"));
  EXPECT_EQ(ReadFile(dir / "site/Other.chm"), "the author's own");
}

// A chmcmd that crashes is named with its signal and the user told what to try.
TEST_F(CliSiteTest, AChmcmdThatCrashesIsReportedWithItsSignal) {
  WriteProject(false);
  fs::create_directories(dir / "bin");
  WriteFile(dir / "bin/chmcmd", "#!/bin/sh\nkill -SEGV $$\n");
  fs::permissions(dir / "bin/chmcmd", fs::perms::owner_all);
  TRun run = Cli({"--project", dir / "help/Small.hpj", "--html", dir / "site", "--chm"},
                 "PATH=" + Quote(dir / "bin") + ":\"$PATH\" ");
  EXPECT_EQ(run.Exit, 1);
  EXPECT_NE(run.Err.find("error: chmcmd did not compile \"" + dir / "site/Small.hhp\": it was killed by SIGSEGV "
                         "(Segmentation fault). The site is complete; the HTML Help project beside it can be compiled "
                         "with Microsoft HTML Help Workshop"),
            std::string::npos)
      << run.Err;
  EXPECT_TRUE(FileExists(dir / "site/Main_Topic.html"));
  EXPECT_FALSE(FileExists(dir / "site/Small.chm"));
}

}  // namespace
}  // namespace qm::test
