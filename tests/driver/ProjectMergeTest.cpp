// Help projects under hostile names and concurrent runs: names that would
// change the project's meaning are refused, the template is filled once,
// an author's project keeps everything but its file list, and runs saving
// one project at the same time lose no entry.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/ProjectMerge.h"
#include "support/TestSupport.h"
#include "text/Errors.h"

namespace qm {
namespace {

using test::Crlf;
using test::ReadFile;
using test::WriteFile;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EAppError& e) {
    return e.what();
  }
  return "no error";
}

TEST(ProjectMerge, NamesThatWouldChangeTheProjectAreRefused) {
  const struct {
    std::string Name, Problem;
  } refused[] = {
      {"x.rtf\r\n[CONFIG]\r\nExecProgram(\"sh\")", "a control character"},
      {"tab\there.rtf", "a control character"},
      {"a;comment.rtf", "\";\""},
      {"%helpfile.rtf", "\"%\""},
      {"key=value.rtf", "\"=\""},
      {"[OPTIONS].rtf", "\"[\" at its start"},
      {" lead.rtf", "blanks at its start or end"},
      {"", "blanks at its start or end"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(ProjectEntryProblem(c.Name), c.Problem) << c.Name;
    EXPECT_NE(ErrorOf([&] { CheckProjectEntry(c.Name); }).find("Cannot list \""), std::string::npos);
  }
  EXPECT_EQ(ErrorOf([] { CheckProjectEntry("a\r\nb.rtf"); }),
            "Cannot list \"a\\x0D\\x0Ab.rtf\" in the help project: its name holds a control character.");
  // Braces, backslashes, blanks and a "[" inside are only characters there.
  for (const char* fine : {"x}y.rtf", "back\\slash.rtf", "Sub Folder/unit 2.rtf", "a[1].rtf", "caf\xE9.rtf"})
    EXPECT_EQ(ProjectEntryProblem(fine), "") << fine;

  EXPECT_EQ(ErrorOf([] { CheckProjectPath("/help/a\nb.hpj"); }),
            "Cannot use \"/help/a\\x0Ab.hpj\" as a help project: its name holds a control character.");
  EXPECT_EQ(ErrorOf([] { CheckProjectPath("/help/a;b.hpj"); }),
            "Cannot use \"/help/a;b.hpj\" as a help project: its name holds \";\".");
  EXPECT_EQ(ErrorOf([] { CheckProjectPath("/odd;folder/Lib.hpj"); }), "no error");  // the folder is not written
}

// The template is filled in one pass: a "%helpfile" that comes in with a
// value stays as it is.
TEST(ProjectMerge, TemplateIsFilledInOnePass) {
  EXPECT_EQ(FillProjectTemplate("HLP=%HelpFile\n[FILES]\n%files\n", "%helpfile.rtf\r\n", "/h/%files.hlp"),
            Crlf("HLP=/h/%files.hlp\n[FILES]\n%helpfile.rtf\n\n"));
  EXPECT_EQ(FillProjectTemplate("100% %file %FILES%", "a", "h"), Crlf("100% %file a%\n"));
}

TEST(ProjectMerge, AnAuthorsProjectKeepsAllButItsFileList) {
  const std::string library = ReadFile(std::string(QM_TEST_DATA) + "/settings/library.hpj");
  EXPECT_EQ(MergeProjectText("Lib.hpj", library, {"a.rtf", "c.rtf"}),
            Crlf("; This file is maintained by HCW. Do not modify this file directly.\n\n[OPTIONS]\n"
                 "COMPRESS=12 Hall Zeck\nTITLE=Widget Library Help\nHLP=Z:\\old\\Widgets.hlp\n\n"
                 "[files]\na.rtf\nc.rtf\n; b.rtf was renamed\n\n\n[WINDOWS]\n"
                 "main=\"\",(399,380,578,612),0,(r16777215),(r12632256)\n\n[CONFIG]\nBrowseButtons()\n"));

  const struct {
    const char* What;
    std::string Existing, Merged;
  } cases[] = {
      {"sections after, bare CR and LF ends", "TITLE=T\r[FILES]\nold.rtf\n[MAP]\nid=1\n[ALIAS]\nx=y",
       "TITLE=T\r\n[FILES]\r\nnew.rtf\r\n[MAP]\r\nid=1\r\n[ALIAS]\r\nx=y\r\n"},
      {"an empty section", "[FILES]\r\n\r\n[MAP]\r\n", "[FILES]\r\nnew.rtf\r\n\r\n[MAP]\r\n"},
      {"the last of two sections is the one read",
       "[FILES]\r\nfirst.rtf\r\n[Files]\r\nsecond.rtf\r\n", "[FILES]\r\nfirst.rtf\r\n[Files]\r\nnew.rtf\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(MergeProjectText("Lib.hpj", c.Existing, {"new.rtf"}), c.Merged);
    EXPECT_EQ(ProjectFileList(c.Merged), Lines{"new.rtf"});
  }
  EXPECT_EQ(ErrorOf([] { MergeProjectText("/p/Lib.hpj", "[OPTIONS]\r\nTITLE=x\r\n", {}); }),
            "Cannot use \"/p/Lib.hpj\" as a help project: it has no [FILES] section.");
}

// What stands at the project's name decides: a new or empty file gets the
// template, a project is merged, anything else is refused and left alone.
TEST(ProjectMerge, SaveRefusesWhatIsNotAHelpProject) {
  test::TTempDir dir;
  const std::string binary("\x7F" "ELF\x02\x01\x01\0\0\0[x]", 14);
  WriteFile(dir / "Bin.hpj", binary);
  WriteFile(dir / "Unit.pas", "unit Unit;\r\ninterface\r\nimplementation\r\nend.\r\n");
  ASSERT_EQ(::mkfifo((dir / "Pipe.hpj").c_str(), 0644), 0);
  const struct {
    std::string Path, Error;
  } refused[] = {
      {dir / "Bin.hpj", "Cannot use \"" + dir / "Bin.hpj" + "\" as a help project: it has no [FILES] section."},
      {dir / "Unit.pas",
       "Cannot use \"" + dir / "Unit.pas" + "\" as a help project: its name does not end in \".hpj\"."},
      {dir / "Pipe.hpj", "Cannot open file \"" + dir / "Pipe.hpj" + "\". It is not a regular file"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(ErrorOf([&] { ReadProjectList(c.Path); }), c.Error);
    EXPECT_EQ(ErrorOf([&] { SaveProjectFile(c.Path, {"a.rtf"}, nullptr); }), c.Error);
  }
  EXPECT_EQ(ReadFile(dir / "Bin.hpj"), binary);
  EXPECT_TRUE(fs::is_fifo(dir / "Pipe.hpj"));
  EXPECT_EQ(ErrorOf([&] { SaveProjectFile(dir / "Lib.hpj", {"ok.rtf", "a;b.rtf"}, nullptr); }),
            "Cannot list \"a;b.rtf\" in the help project: its name holds \";\".");
  EXPECT_FALSE(fs::exists(dir / "Lib.hpj"));

  // Empty and new files get the template, each name listed once.
  WriteFile(dir / "Empty.hpj", " \r\n");
  for (const char* name : {"Empty.hpj", "New.hpj", "Plain"}) {
    SaveProjectFile(dir / name, {"a.rtf", "b.rtf", "a.rtf"}, nullptr);
    const std::string text = ReadFile(dir / name);
    EXPECT_NE(text.find("HLP=" + fs::path(name).replace_extension(".hlp").string() + "\r\n"), std::string::npos);
    EXPECT_EQ(ProjectFileList(text), (Lines{"a.rtf", "b.rtf"})) << name;
  }
}

// A shared project reached through a link stays shared: the link is kept,
// the file it names is updated with its permission bits.
TEST(ProjectMerge, ALinkedProjectStaysALink) {
  test::TTempDir dir;
  fs::create_directory(dir / "shared");
  WriteFile(dir / "shared/Lib.hpj", "TITLE=Shared\r\n[FILES]\r\nold.rtf\r\n");
  ::chmod((dir / "shared/Lib.hpj").c_str(), 0640);
  fs::create_symlink("shared/Lib.hpj", dir / "Lib.hpj");
  const Lines opened = ReadProjectList(dir / "Lib.hpj");
  SaveProjectFile(dir / "Lib.hpj", {"old.rtf", "new.rtf"}, &opened);
  EXPECT_TRUE(fs::is_symlink(dir / "Lib.hpj"));
  EXPECT_EQ(ReadFile(dir / "shared/Lib.hpj"), "TITLE=Shared\r\n[FILES]\r\nold.rtf\r\nnew.rtf\r\n");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "shared/Lib.hpj").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Twenty runs append to one project at once, each as the command line does:
// open (read the list), scan, save. None loses another's entry.
TEST(ProjectMerge, ConcurrentAppendsLoseNoEntry) {
  test::TTempDir dir;
  const std::string path = dir / "Lib.hpj";
  WriteFile(path, "TITLE=Kept\r\n[FILES]\r\nfirst.rtf\r\n");
  constexpr int kRuns = 20;
  std::vector<pid_t> children;
  for (int i = 0; i < kRuns; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int status = 0;
      try {
        const Lines opened = ReadProjectList(path);
        Lines list = opened;
        list.push_back("unit" + std::to_string(i) + ".rtf");
        list.push_back("first.rtf");  // scanned again: still listed once
        ::usleep(20000);              // the scan
        SaveProjectFile(path, list, &opened);
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string text = ReadFile(path);
  Lines listed = ProjectFileList(text);
  EXPECT_EQ(listed.size(), static_cast<size_t>(kRuns) + 1) << text;
  for (int i = 0; i < kRuns; ++i)
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "unit" + std::to_string(i) + ".rtf"), 1) << i;
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "first.rtf"), 1);
  EXPECT_EQ(text.rfind("TITLE=Kept\r\n[FILES]\r\n", 0), 0u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1) << "temporary file left";
}

}  // namespace
}  // namespace qm
