// The option table in-process: the forms of the command line, exclusion
// patterns, and the manual page and completion made from the table.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>

#include "CliOptions.h"
#include "OptionDocs.h"
#include "driver/UnitList.h"
#include "support/TestSupport.h"

namespace qm::cli {
namespace {

namespace fs = std::filesystem;

TEST(ParseCommandLine, LongFormsWithEqualsShortFormsAndRepeats) {
  const TCliOptions o = ParseCommandLine({"-qr", "--project=out/Lib.hpj", "--exclude", "demos", "--exclude=*Test*",
                                          "--delphi=7", "--report=gaps.json", "--fail-under=50", "--standard-dir=",
                                          "--", "-odd.pas", "src"});
  EXPECT_TRUE(o.Quiet);
  EXPECT_TRUE(o.Recursive);
  EXPECT_EQ(o.Project, "out/Lib.hpj");
  EXPECT_EQ(o.Excludes, (std::vector<std::string>{"demos", "*Test*"}));
  EXPECT_EQ(o.DelphiVersion, 7);
  EXPECT_EQ(o.ReportFile, "gaps.json");
  EXPECT_EQ(o.FailUnder, 50.0);
  EXPECT_EQ(o.StandardDir, "");
  EXPECT_EQ(o.Units, (std::vector<std::string>{"-odd.pas", "src"}));

  // A project named without extension gets ".hpj"; any other name is kept.
  const std::pair<const char*, const char*> projects[] = {
      {"out/Lib", "out/Lib.hpj"}, {"Lib.hpj", "Lib.hpj"}, {"out/Lib.HPJ", "out/Lib.HPJ"},
      {"my.lib/Help", "my.lib/Help.hpj"}, {"out/Lib.txt", "out/Lib.txt"}, {"out/", "out/"}};
  for (const auto& [given, used] : projects)
    EXPECT_EQ(ParseCommandLine({"--project", given, "x.pas"}).Project, used) << given;

  EXPECT_TRUE(ParseCommandLine({"-h"}).Help);
  EXPECT_TRUE(ParseCommandLine({"-V"}).Version);
}

TEST(ParseCommandLine, RefusesWhatItCannotUnderstand) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--quiet=yes", "--project", "a.hpj", "x.pas"}, "option --quiet takes no value"},
      {{"-x", "--project", "a.hpj", "x.pas"}, "unknown option -x"},
      {{"-qx", "--project", "a.hpj", "x.pas"}, "unknown option -x"},
      {{"--projects=a.hpj", "x.pas"}, "unknown option --projects"},
      {{"--project", "a.hpj", "x.pas", "--exclude"}, "option --exclude needs a value"},
      {{"--delphi=8", "--project", "a.hpj", "x.pas"}, "--delphi takes 5, 6, 7 or 12, not \"8\""},
      {{"--project=", "x.pas"}, "--project is required"},
      {{"--project=a.hpj"}, "no unit given"},
  };
  for (const auto& [args, message] : cases) {
    try {
      ParseCommandLine(args);
      ADD_FAILURE() << "accepted " << testing::PrintToString(args);
    } catch (const TUsageError& e) {
      EXPECT_EQ(e.Message, message) << testing::PrintToString(args);
    }
  }
}

// --help is read in a terminal: every line of it fits in 80 columns.
TEST(UsageText, FitsATerminal) {
  const std::string text = UsageText();
  size_t from = 0;
  for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
    EXPECT_LE(end - from, 80u) << text.substr(from, end - from);
}

TEST(Excluded, MatchesThePathBelowTheFolderOrAName) {
  struct Case {
    const char* path;
    std::vector<std::string> patterns;
    bool excluded;
  };
  const Case cases[] = {
      {"demos", {"demos"}, true},
      {"a/demos", {"demos"}, true},           // a bare name at any depth
      {"a/demos/Main.pas", {"demos"}, false}, // the folder itself is what matches
      {"demos/Main.pas", {"demos/*"}, true},
      {"demos/sub", {"demos/*"}, true},
      {"x/demos/Main.pas", {"demos/*"}, false},  // a pattern with "/" is anchored
      {"lib/UnitTest.pas", {"*Test*"}, true},
      {"lib/Unit.pas", {"*Test*", "lib/U?it.pas"}, true},
      {"lib/Unit.pas", {"lib/[a-z]nit.pas"}, false},
      {"lib/Unit.pas", {}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Excluded(c.path, c.patterns), c.excluded) << c.path << " " << testing::PrintToString(c.patterns);
}

TEST(ExpandUnits, LeavesOutExcludedFilesAndDoesNotEnterExcludedFolders) {
  test::TTempDir dir;
  for (const char* file : {"src/A.pas", "src/B.pas", "src/BTest.pas", "src/demos/Main.pas", "src/core/C.pas",
                           "src/core/demos/D.pas", "src/notes.txt"}) {
    fs::create_directories(fs::path(dir / file).parent_path());
    test::WriteFile(dir / file, "unit X;");
  }
  std::vector<std::string> warnings;
  EXPECT_EQ(ExpandUnits({dir / "src"}, true, {"demos", "*Test.pas"}, warnings),
            (std::vector<std::string>{dir / "src/A.pas", dir / "src/B.pas", dir / "src/core/C.pas"}));
  EXPECT_EQ(ExpandUnits({dir / "src"}, false, {"A*"}, warnings),
            (std::vector<std::string>{dir / "src/B.pas", dir / "src/BTest.pas"}));
  // A unit named as such is never excluded; a folder left empty is warned about.
  EXPECT_EQ(ExpandUnits({dir / "src/BTest.pas", dir / "src/demos"}, false, {"*"}, warnings),
            std::vector<std::string>{dir / "src/BTest.pas"});
  EXPECT_EQ(warnings, std::vector<std::string>{dir / "src/demos" + ": no *.pas units in this folder"});
}

TEST(TopicFiles, TheFirstUnitOfAFileNameOwnsItsTopicFile) {
  TTopicFiles files;
  EXPECT_EQ(files.WrittenBy("a/Main.pas"), std::nullopt);
  files.Written("a/Main.pas");
  EXPECT_EQ(files.WrittenBy("b/Main.pas"), "a/Main.pas");
  EXPECT_EQ(files.WrittenBy("b/Main.dpr"), "a/Main.pas") << "same topic file Main.rtf";
  files.Written("b/Main.pas");
  EXPECT_EQ(files.WrittenBy("c/Main.pas"), "a/Main.pas");
  EXPECT_EQ(files.WrittenBy("Other.pas"), std::nullopt);
  EXPECT_EQ(WithoutRepeats({"A.rtf", "B.rtf", "A.rtf", "b.rtf"}), (std::vector<std::string>{"A.rtf", "B.rtf", "b.rtf"}));
}

int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The files the build made from the table: the manual page renders without a
// single groff warning and names every option; the completion offers them.
TEST(OptionDocs, ManualPageAndCompletionAsBuilt) {
  const std::string man = std::string(QM_CLI_BUILD_DIR) + "/quillmark-cli.1";
  const std::string completion = std::string(QM_CLI_BUILD_DIR) + "/quillmark-cli.bash";
  EXPECT_EQ(test::ReadFile(man), ManualPage(QM_PROJECT_VERSION)) << "rebuilt with the table";
  EXPECT_EQ(test::ReadFile(completion), BashCompletion());

  test::TTempDir dir;
  ASSERT_EQ(RunShell("groff -man -Tutf8 -ww -z '" + man + "' 2>'" + (dir / "warnings") + "'"), 0);
  EXPECT_EQ(test::ReadFile(dir / "warnings"), "");
  ASSERT_EQ(RunShell("MANWIDTH=100 man -l '" + man + "' >'" + (dir / "page") + "' 2>/dev/null"), 0);
  const std::string page = test::ReadFile(dir / "page");
  for (const TOptionRow& row : OptionTable()) {
    EXPECT_NE(page.find(std::string("--") + row.Name), std::string::npos) << row.Name;
    if (row.Short != 0) {
      EXPECT_NE(page.find(std::string("-") + row.Short + ", --" + row.Name), std::string::npos);
    }
  }

  // Completion in bash itself, in a folder with one file of each kind.
  fs::create_directory(dir / "work");
  for (const char* file : {"work/Lib.hpj", "work/Unit1.pas", "work/notes.txt"}) test::WriteFile(dir / file, "");
  fs::create_directory(dir / "work/sub");
  test::WriteFile(dir / "script",
                  "cd '" + (dir / "work") + "'\n"
                  "compopt() { :; }\n"
                  "source '" + completion + "'\n"
                  "t() { COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]}-1)); COMPREPLY=(); _quillmark_cli;\n"
                  "      printf '%s|' \"${COMPREPLY[@]}\"; echo; }\n"
                  "t quillmark-cli --del\n"
                  "t quillmark-cli --delphi ''\n"
                  "t quillmark-cli --delphi = 6\n"
                  "t quillmark-cli --project ''\n"
                  "t quillmark-cli -q ''\n"
                  "t quillmark-cli --standard-dir ''\n"
                  "t quillmark-cli --exclude ''\n"
                  "complete -p quillmark-cli\n");
  ASSERT_EQ(RunShell("bash --norc '" + (dir / "script") + "' >'" + (dir / "out") + "' 2>&1"), 0);
  EXPECT_EQ(test::ReadFile(dir / "out"),
            "--delphi|\n"
            "5|6|7|12|\n"
            "6|\n"
            "Lib.hpj|sub|\n"
            "Unit1.pas|sub|\n"
            "sub|\n"
            "|\n"
            "complete -F _quillmark_cli quillmark-cli\n");
}

}  // namespace
}  // namespace qm::cli
