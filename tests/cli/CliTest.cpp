// The command line over real files: in-process through RunCommandLine, and
// a few runs of the real executable.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "CliRun.h"
#include "support/TestSupport.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// What one command-line run came to: its exit code and the full text of its standard and error
// output. Exit stays -1 when RunProgram finds the process did not end by exiting.
struct TRun {
  int Exit = -1;
  std::string Out;
  std::string Err;
};

// Wraps an argument in single quotes for the POSIX shell that std::system starts; each quote
// inside becomes '\'' (close, escaped quote, reopen), so it's turns into 'it'\''s' and no argument
// is split or expanded.
std::string Quote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Each test gets a fresh temporary folder in dir, and the files written there are rebuilt by
// WriteUnits, so no test depends on another's output.
class CliTest : public testing::Test {
 protected:
  // Runs the command line in this process with string streams in place of the standard and error
  // output, so a test can compare the exact text without a child process.
  TRun Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    TRun run;
    run.Exit = cli::RunCommandLine(args, out, err, false);
    run.Out = out.str();
    run.Err = err.str();
    return run;
  }

  // The same through the real program.
  TRun RunProgram(const std::vector<std::string>& args) {
    // The binary's folder comes from QM_BIN_DIR; every argument is quoted, both outputs are
    // redirected into files in the test folder, and stdin reads from /dev/null, so any read gets
    // end of file at once.
    std::string command = Quote(std::string(QM_BIN_DIR) + "/quillmark-cli");
    for (const std::string& arg : args) command += " " + Quote(arg);
    command += " >" + Quote(dir / "stdout") + " 2>" + Quote(dir / "stderr") + " </dev/null";
    // std::system returns a wait status, not the exit code: WIFEXITED and WEXITSTATUS unpack it,
    // and a process ended by a signal gives -1.
    int status = std::system(command.c_str());
    TRun run;
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after the process has ended; the > redirections truncate both files, so each run
    // sees only its own output.
    run.Out = test::ReadFile(dir / "stdout");
    run.Err = test::ReadFile(dir / "stderr");
    return run;
  }

  // A unit with a described class, an undescribed class and members of each kind.
  void WriteUnits() {
    // src/sub holds Gamma, which only a recursive scan reaches; notes.txt sits beside the units as
    // a file that is no unit.
    fs::create_directories(dir / "src/sub");
    test::WriteFile(dir / "src/Alpha.pas", test::Crlf(
        "{ Alpha unit. }\n"
        "unit Alpha;\n"
        "interface\n"
        "type\n"
        "  { A described button. }\n"
        "  TAlphaButton = class(TButton)\n"
        "  public\n"
        "    { Starts it. }\n"
        "    procedure Start;\n"
        "    procedure Stop;\n"
        "  published\n"
        "    property Caption;\n"
        "    property Speed: Integer read FSpeed;\n"
        "    property OnTick: TNotifyEvent read FOnTick;\n"
        "  end;\n"
        "implementation\n"
        "end.\n"));
    // Beta has no final "end." and no comments; the tests still expect it to be scanned, with its
    // unit and class topics undescribed.
    test::WriteFile(dir / "src/Beta.pas", test::Crlf(
        "unit Beta;\n"
        "interface\n"
        "type\n"
        "  TBeta = class\n"
        "  end;\n"
        "implementation\n"));
    // Gamma declares no class, so it yields a topic file with no class topics.
    test::WriteFile(dir / "src/sub/Gamma.pas", test::Crlf("unit Gamma;\ninterface\nimplementation\n"));
    test::WriteFile(dir / "src/notes.txt", "not a unit");
    fs::create_directory(dir / "help");
    fs::create_directory(dir / "lists");
    // The standard list read without --delphi: it maps Caption to a topic of another help file, so
    // Alpha's redeclared Caption gets no topic of its own and no placeholder.
    test::WriteFile(dir / "lists/standard5.txt", "Caption=TControl_Caption@vcl.hlp\r\n");
  }

  // Counts the placeholders left in a written file; moving one past each hit keeps find from
  // returning the same position again.
  int Placeholders(const std::string& path) {
    std::string text = test::ReadFile(path);
    int count = 0;
    for (size_t at = 0; (at = text.find("!!! ENTER DESCRIPTION HERE", at)) != std::string::npos; ++at) ++count;
    return count;
  }

  test::TTempDir dir;
};

// Each argument set is a usage error: nothing at all, --project with no value, a project but no
// unit, an unsupported Delphi version, an unknown option, and a non-number for --fail-under. All
// go through the real program so the exit code is the process's own.
TEST_F(CliTest, UsageErrorsExitWithTwo) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"--project"}, {"--project", "a.hpj"}, {"--delphi", "8", "--project", "a.hpj", "x.pas"},
           {"--bogus"}, {"--fail-under", "abc", "--project", "a.hpj", "x.pas"}}) {
    TRun run = RunProgram(args);
    EXPECT_EQ(run.Exit, 2) << testing::PrintToString(args);
    // The error and a pointer to --help: two lines that stay on an 80x24 screen.
    EXPECT_TRUE(std::regex_match(run.Err, std::regex("quillmark-cli: [^\n]+\n"
                                                     "Try \"quillmark-cli --help\" for the options[.]\n")))
        << run.Err;
    EXPECT_TRUE(run.Out.empty());
  }
  // The whole two-line text is fixed for one case, beyond the pattern checked above.
  EXPECT_EQ(RunProgram({"--bogus"}).Err, "quillmark-cli: unknown option --bogus\nTry \"quillmark-cli --help\" for the options.\n");
  // --help and --version are no errors: both exit 0 and write to the standard output.
  TRun help = RunProgram({"--help"});
  EXPECT_EQ(help.Exit, 0);
  EXPECT_NE(help.Out.find("exit codes:"), std::string::npos);
  TRun version = RunProgram({"--version"});
  EXPECT_EQ(version.Exit, 0);
  EXPECT_TRUE(std::regex_match(version.Out, std::regex("quillmark-cli [0-9.]+\n")));
}

// A file named as a unit that is no Delphi source is an error of its own and
// counts nowhere; the units beside it are scanned.
TEST_F(CliTest, FilesThatAreNoUnitsAreRefusedAndNotCounted) {
  WriteUnits();
  // The length 16 is given explicitly because the literal holds NUL bytes, which the one-argument
  // constructor would stop at.
  test::WriteFile(dir / "src/picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  // The header comes only after line, brace and parenthesis comments and an include directive, and
  // UNIT is upper case; the file must still be taken for a unit.
  test::WriteFile(dir / "src/Licensed.pas", test::Crlf("// (c) someone\n{ licence\n  text }\n(* more *)\n"
                                                      "{$I defs.inc}\nUNIT Licensed;\ninterface\nimplementation\n"));
  TRun run = Run({"--project", dir / "help/Lib.hpj", "--standard-dir", dir / "lists", dir / "src/notes.txt",
                  dir / "src/picture.png", dir / "src/Licensed.pas"});
  // Exit 1 for the two refused files, though Licensed.pas was scanned: the summary counts its one
  // topic and never names the refused files.
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Err, "error: File \"" + (dir / "src/notes.txt") +
                         "\" is not a Delphi unit (no unit, program or library header).\n"
                         "error: File \"" + (dir / "src/picture.png") + "\" is not a Delphi unit (binary data).\n");
  EXPECT_FALSE(test::FileExists(dir / "help/notes.rtf"));
  EXPECT_FALSE(test::FileExists(dir / "help/picture.rtf"));
  EXPECT_TRUE(test::FileExists(dir / "help/Licensed.rtf"));
  EXPECT_NE(run.Out.find("  total: "), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find(" of 1 topics described"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("notes.txt"), std::string::npos) << "not in the summary";

  // Only those: nothing scanned, exit 1, no project.
  run = Run({"--project", dir / "help/Other.hpj", dir / "src/notes.txt"});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_FALSE(test::FileExists(dir / "help/Other.hpj"));
}

// A project named without extension is the .hpj of that name on every run.
TEST_F(CliTest, ProjectWithoutExtensionIsTheHpjOfThatName) {
  WriteUnits();
  // Both a new project and an appended one must map the bare name to Proj.hpj, so the extension is
  // added on every kind of run.
  for (const char* option : {"", "--append"}) {
    std::vector<std::string> args = {"--project", dir / "out/Proj", "--standard-dir", dir / "lists",
                                     dir / "src/Beta.pas"};
    if (*option != '\0') args.push_back(option);
    TRun run = Run(args);
    ASSERT_EQ(run.Exit, 0) << option << run.Err;
    EXPECT_NE(run.Out.find("project -> " + (dir / "out/Proj.hpj")), std::string::npos) << run.Out;
  }
  EXPECT_FALSE(fs::exists(dir / "out/Proj"));
  EXPECT_NE(test::ReadFile(dir / "out/Proj.hpj").find("HLP=Proj.hlp\r\n"), std::string::npos);
  // --html with no units compiles the existing project alone and still exits 0.
  EXPECT_EQ(Run({"--project", dir / "out/Proj", "--html", dir / "site"}).Exit, 0) << "compiled alone too";
}

TEST_F(CliTest, ScansAFolderInNameOrderIntoAProject) {
  WriteUnits();
  // A folder stands for its .pas files in name order, Alpha before Beta; notes.txt and the
  // subfolder's Gamma are left out, and stderr stays empty.
  TRun run = Run({"--project", dir / "help/Lib.hpj", "--standard-dir", dir / "lists", dir / "src"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  std::string alpha = dir / "src/Alpha.pas", beta = dir / "src/Beta.pas";
  // Only the output before the coverage summary is compared: one arrow line per unit, then the
  // project line.
  EXPECT_EQ(run.Out.substr(0, run.Out.find("Description coverage:")),
            alpha + " -> " + (dir / "help/Alpha.rtf") + "\n" + beta + " -> " + (dir / "help/Beta.rtf") + "\n" +
                "project -> " + (dir / "help/Lib.hpj") + "\n");
  std::string project = test::ReadFile(dir / "help/Lib.hpj");
  // The [FILES] section lists the topic files in scan order, with CRLF line ends and the blank
  // lines the project format has around sections.
  EXPECT_NE(project.find("HLP=Lib.hlp\r\n\r\n[FILES]\r\nAlpha.rtf\r\nBeta.rtf\r\n\r\n\r\n[WINDOWS]"),
            std::string::npos);
  EXPECT_FALSE(test::FileExists(dir / "help/Gamma.rtf"));  // not recursive
  // No link template is written without --template.
  EXPECT_FALSE(test::FileExists(dir / "help/Alpha.txt"));
}

TEST_F(CliTest, SummaryCountsMatchThePlaceholdersInTheWrittenFiles) {
  WriteUnits();
  TRun run = Run({"--project", dir / "help/Lib.hpj", "--standard-dir", dir / "lists", "--report", dir / "gaps.tsv",
                  dir / "src/Alpha.pas", dir / "src/Beta.pas"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  int alphaMissing = Placeholders(dir / "help/Alpha.rtf");
  int betaMissing = Placeholders(dir / "help/Beta.rtf");
  // Alpha: unit, class and Start described; Stop, Speed and OnTick not; Caption is standard.
  EXPECT_EQ(alphaMissing, 3);
  // Beta: no unit comment, no class comment.
  EXPECT_EQ(betaMissing, 2);
  // Alpha: 3 of 6 gives 50.0%; Beta: 0 of 2 gives 0.0%; the total 3 of 8 gives 37.5%, with 3 + 2 =
  // 5 placeholders.
  EXPECT_NE(run.Out.find("  " + (dir / "src/Alpha.pas") + ": 3 of 6 topics described (50.0%), 3 with"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("  " + (dir / "src/Beta.pas") + ": 0 of 2 topics described (0.0%), 2 with"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("  total: 3 of 8 topics described (37.5%), 5 with"), std::string::npos) << run.Out;

  std::string alpha = dir / "src/Alpha.pas", beta = dir / "src/Beta.pas";
  EXPECT_EQ(test::ReadFile(dir / "gaps.tsv"),
            "unit\tkind\ttopic\tline\tstate\n" +
                alpha + "\tmethod\tTAlphaButton_Stop\t10\tmissing\n" +
                alpha + "\tevent\tTAlphaButton_OnTick\t14\tmissing\n" +
                alpha + "\tproperty\tTAlphaButton_Speed\t13\tmissing\n" +
                beta + "\tunit\tBeta_Unit\t1\tmissing\n" +
                beta + "\tclass\tTBeta_Component\t4\tmissing\n");
}

// The report on the standard output stays the report alone: what the site's
// compilation says goes to the error output like every other line.
TEST_F(CliTest, ReportOnStandardOutputStaysCleanWhileTheSiteIsWritten) {
  WriteUnits();
  // --report - sends the report to the standard output while --html compiles a site in the same
  // run.
  TRun run = Run({"--project", dir / "help/Lib.hpj", "--standard-dir", dir / "lists", "--report", "-", "--html",
                  dir / "site", dir / "src/Alpha.pas", dir / "src/Beta.pas"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  // A second run into another project writes the same report to a file, so the two texts can be
  // compared byte for byte.
  ASSERT_EQ(Run({"--project", dir / "other/Lib.hpj", "--standard-dir", dir / "lists", "--report", dir / "gaps.tsv",
                 dir / "src/Alpha.pas", dir / "src/Beta.pas"}).Exit, 0);
  EXPECT_EQ(run.Out, test::ReadFile(dir / "gaps.tsv"));
  // The site, project and compiler lines all reach stderr, so stdout held nothing but report rows.
  EXPECT_NE(run.Err.find("site -> " + (dir / "site/index.html")), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("project -> "), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("0 warnings while compiling the help\n"), std::string::npos) << run.Err;
  EXPECT_TRUE(fs::is_regular_file(dir / "site/index.html"));
}

TEST_F(CliTest, FailUnderExitsWithThreeWhenTooFewTopicsAreDescribed) {
  WriteUnits();
  std::vector<std::string> base = {"--project", dir / "help/Lib.hpj", "--standard-dir", dir / "lists",
                                   dir / "src/Alpha.pas"};
  auto with = [&](const std::string& percent) {
    std::vector<std::string> args = base;
    args.insert(args.begin(), {"--fail-under", percent});
    return Run(args);
  };
  // Alpha is exactly 50.0% described: a threshold of 50 passes because only a coverage below it
  // fails, while 50.1 exits with 3 and says the threshold.
  EXPECT_EQ(with("50").Exit, 0);
  TRun low = with("50.1");
  EXPECT_EQ(low.Exit, 3);
  EXPECT_NE(low.Err.find("below 50.1%"), std::string::npos);
  EXPECT_TRUE(test::FileExists(dir / "help/Alpha.rtf"));  // the output is written all the same
}

TEST_F(CliTest, AFailedUnitIsReportedAndTheOthersAreStillDone) {
  WriteUnits();
  std::string missing = dir / "src/Missing.pas";
  // Through the real program, so the error carries the system's message for the missing file.
  TRun run = RunProgram({"--project", dir / "help/Lib.hpj", "--standard-dir", dir / "lists", missing,
                  dir / "src/Beta.pas"});
  EXPECT_EQ(run.Exit, 1);
  // The missing unit is the only error line; Beta is still scanned and is the project's sole
  // entry.
  EXPECT_EQ(run.Err, "error: Cannot open file \"" + missing + "\". No such file or directory\n");
  EXPECT_TRUE(test::FileExists(dir / "help/Beta.rtf"));
  EXPECT_NE(test::ReadFile(dir / "help/Lib.hpj").find("[FILES]\r\nBeta.rtf\r\n\r\n"), std::string::npos);
}

TEST_F(CliTest, ProjectOptionsAppendTemplateAndNoSave) {
  WriteUnits();
  std::string project = dir / "help/Lib.hpj";
  // The first run creates the project with Beta alone, so the appended run below has an existing
  // list to extend.
  ASSERT_EQ(Run({"--project", project, "--standard-dir", dir / "lists", dir / "src/Beta.pas"}).Exit, 0);
  // Alpha is named twice on purpose, to check the duplicate warning and a single scan.
  TRun run = Run({"--project", project, "--append", "--template", "--standard-dir", dir / "lists",
                  dir / "src/Alpha.pas", dir / "src/Alpha.pas"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  // With --template the arrow line names both the topic file and the link template.
  EXPECT_NE(run.Out.find(" -> " + (dir / "help/Alpha.rtf") + ", " + (dir / "help/Alpha.txt") + "\n"),
            std::string::npos);
  // Named twice: scanned once, listed once.
  EXPECT_EQ(run.Err, "warning: " + (dir / "src/Alpha.pas") + ": named more than once, scanned once\n");
  // --append keeps Beta first and adds Alpha after it, once.
  EXPECT_NE(test::ReadFile(project).find("[FILES]\r\nBeta.rtf\r\nAlpha.rtf\r\n\r\n"), std::string::npos);
  // Scanned again into the same project: still listed once.
  ASSERT_EQ(Run({"--project", project, "--append", "--standard-dir", dir / "lists", dir / "src/Beta.pas"}).Exit, 0);
  EXPECT_NE(test::ReadFile(project).find("[FILES]\r\nBeta.rtf\r\nAlpha.rtf\r\n\r\n"), std::string::npos);
  // The template maps each member with a topic to its topic id in the project's help file; Caption
  // is absent because the standard list covers it.
  EXPECT_EQ(test::ReadFile(dir / "help/Alpha.txt"),
            "Speed=TAlphaButton_Speed@Lib.hlp\r\nStart=TAlphaButton_Start@Lib.hlp\r\n"
            "Stop=TAlphaButton_Stop@Lib.hlp\r\nOnTick=TAlphaButton_OnTick@Lib.hlp\r\n");

  std::string before = test::ReadFile(project);
  // --no-save scans but leaves the project's bytes exactly as they were.
  ASSERT_EQ(Run({"--project", project, "--no-save", "--standard-dir", dir / "lists", dir / "src/Beta.pas"}).Exit, 0);
  EXPECT_EQ(test::ReadFile(project), before);
}

TEST_F(CliTest, MissingStandardListIsAWarningAndEveryMemberGetsATopic) {
  WriteUnits();
  // --delphi 6 looks for standard6.txt, which the lists folder lacks; that is a warning with exit
  // 0, not an error.
  TRun run = Run({"--project", dir / "help/Lib.hpj", "--delphi", "6", "--standard-dir", dir / "lists",
                  dir / "src/Alpha.pas"});
  ASSERT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Err, "warning: Cannot open file \"" + (dir / "lists/standard6.txt") +
                         "\". No such file or directory (going on without standard members)\n");
  // Without a standard list Caption gets its own topic footnote in the topic file.
  EXPECT_NE(test::ReadFile(dir / "help/Alpha.rtf").find("{\\super #} TAlphaButton_Caption}}"), std::string::npos);
}

// A unit of today's syntax scanned in the default mode gets one note that
// names the mode that reads it fully; --quiet leaves it out.
TEST_F(CliTest, UnitOfTodaysSyntaxGetsOneNoteTowardDelphi12) {
  WriteUnits();
  // A generic class with strict private, syntax the default mode only notes.
  test::WriteFile(dir / "src/Lists.pas", test::Crlf("unit Lists;\ninterface\ntype\n  TItems<T> = class\n"
                                                    "  strict private\n  end;\nimplementation\nend.\n"));
  const std::vector<std::string> args = {"--project", dir / "help/Lib.hpj", "--standard-dir", dir / "lists",
                                         dir / "src/Beta.pas", dir / "src/Lists.pas"};
  TRun run = Run(args);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  // Exactly one note and nothing else on stderr: Beta produces no line of its own.
  EXPECT_EQ(run.Err, "note: " + (dir / "src/Lists.pas") + " uses generics; --delphi 12 reads it fully\n");
  std::vector<std::string> quiet = args;
  quiet.insert(quiet.begin(), "--quiet");
  EXPECT_EQ(Run(quiet).Err, "");
  std::vector<std::string> modern = args;
  modern.insert(modern.begin(), {"--delphi", "12"});
  // In the Delphi 12 mode the unit is read fully, so no note is written.
  EXPECT_EQ(Run(modern).Err.find("note:"), std::string::npos);
}

TEST_F(CliTest, StrayBracketMessagesAreCappedPerUnit) {
  WriteUnits();
  std::string body = "unit Noisy;\ninterface\nconst\n";
  // Forty constants, each with a closing bracket that has no opening one, so each line triggers
  // the same warning.
  for (int i = 0; i < 40; ++i) body += "  C" + std::to_string(i) + " = 1);\n";
  body += "implementation\n";
  test::WriteFile(dir / "src/Noisy.pas", test::Crlf(body));
  TRun run = Run({"--project", dir / "help/Lib.hpj", "--standard-dir", dir / "lists", dir / "src/Noisy.pas"});
  ASSERT_EQ(run.Exit, 0);
  std::string unit = dir / "src/Noisy.pas";
  std::string line = "warning: " + unit + ": Found \")\" without \"(\": text is not corrected\n";
  std::string expected;
  // The first five warnings appear in full; everything after them is the one line that counts the
  // rest.
  for (int i = 0; i < 5; ++i) expected += line;
  EXPECT_EQ(run.Err.substr(0, expected.size()), expected);
  EXPECT_TRUE(std::regex_match(run.Err.substr(expected.size()),
                               std::regex("warning: .*Noisy.pas: [0-9]+ more messages like these\n")))
      << run.Err;
}

TEST_F(CliTest, RecursiveFindsUnitsInSubfolders) {
  WriteUnits();
  // --recursive reaches src/sub, which the plain folder scan left out; --no-save keeps this run
  // from writing the project.
  TRun run = Run({"--project", dir / "help/Lib.hpj", "--recursive", "--no-save", "--standard-dir", dir / "lists",
                  dir / "src"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_TRUE(test::FileExists(dir / "help/Gamma.rtf"));
}

TEST_F(CliTest, AProjectFolderThatIsAFileFailsOnceAndClearly) {
  WriteUnits();
  test::WriteFile(dir / "plain", "x");
  // The project's folder is a path through an existing file, so it cannot be created.
  TRun run = Run({"--project", dir / "plain/Lib.hpj", "--standard-dir", dir / "lists", dir / "src/Beta.pas",
                  dir / "src/Alpha.pas"});
  EXPECT_EQ(run.Exit, 1);
  // The folder error is reported once for the run, not once per unit, and stdout stays empty.
  EXPECT_EQ(run.Err, "error: Cannot create folder \"" + (dir / "plain") + "\". Not a directory\n");
  EXPECT_EQ(run.Out, "");
}

TEST_F(CliTest, AMissingProjectFolderIsCreatedAndSaidOnce) {
  WriteUnits();
  TRun run = Run({"--project", dir / "out/help/Lib.hpj", "--standard-dir", dir / "lists", dir / "src/Beta.pas",
                  dir / "src/Alpha.pas"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  // The creation line must open the output, and searching from position 1 finds no second one.
  EXPECT_EQ(run.Out.rfind("created folder " + (dir / "out/help") + "\n", 0), 0u) << run.Out;
  EXPECT_EQ(run.Out.find("created folder", 1), std::string::npos);
  EXPECT_TRUE(test::FileExists(dir / "out/help/Lib.hpj"));
  EXPECT_TRUE(test::FileExists(dir / "out/help/Alpha.rtf"));
}

TEST_F(CliTest, NoUnitScannedWritesNoProjectAndSaysSo) {
  WriteUnits();
  fs::create_directory(dir / "empty");
  // An empty folder and a missing file both leave nothing scanned: exit 1, the one coverage line,
  // and no project written.
  for (const std::vector<std::string>& units :
       {std::vector<std::string>{dir / "empty"}, std::vector<std::string>{dir / "src/Missing.pas"}}) {
    TRun run = Run({"--project", dir / "help/Lib.hpj", "--standard-dir", dir / "lists", units[0]});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out, "Description coverage: no unit scanned\n");
    EXPECT_FALSE(test::FileExists(dir / "help/Lib.hpj"));
  }
}

// Demo folders of a library repeat file names; the first unit's topic file
// stands, every later one is an error naming both, and --exclude leaves the
// demos out altogether.
TEST_F(CliTest, UnitsWritingTheSameTopicFileAndExcludedFolders) {
  WriteUnits();
  // Three units named Main.pas: core sorts before demos, so core's is scanned first and its
  // Main.rtf stands.
  for (const char* folder : {"lib/core", "lib/demos/one", "lib/demos/two"}) {
    fs::create_directories(dir / folder);
    test::WriteFile(dir / (std::string(folder) + "/Main.pas"),
                    test::Crlf(std::string("{ ") + folder + " }\nunit Main;\ninterface\nimplementation\n"));
  }
  test::WriteFile(dir / "lib/core/Tools.pas", test::Crlf("unit Tools;\ninterface\nimplementation\n"));
  const std::string project = dir / "help/Lib.hpj";

  TRun clash = Run({"--project", project, "--standard-dir", dir / "lists", "-r", dir / "lib"});
  EXPECT_EQ(clash.Exit, 1);
  const std::string first = dir / "lib/core/Main.pas";
  // Each later Main.pas is an error naming the unit that wrote Main.rtf first, and its topic file
  // is not written.
  EXPECT_EQ(clash.Err, "error: " + (dir / "lib/demos/one/Main.pas") + ": would write Main.rtf as " + first +
                           " did; left out\n" + "error: " + (dir / "lib/demos/two/Main.pas") +
                           ": would write Main.rtf as " + first + " did; left out\n");
  // The written Main.rtf carries core's unit comment, which is the folder name written into its
  // header comment.
  EXPECT_NE(test::ReadFile(dir / "help/Main.rtf").find("lib/core"), std::string::npos);
  EXPECT_NE(test::ReadFile(project).find("[FILES]\r\nMain.rtf\r\nTools.rtf\r\n\r\n"), std::string::npos);

  for (const char* pattern : {"demos", "demos/*", "*/one"}) {
    SCOPED_TRACE(pattern);
    // Uses the "=" forms and the combined short flags -qr; with quiet on, an empty stderr means no
    // clash remained.
    std::vector<std::string> args = {"--project=" + project, "--standard-dir=" + (dir / "lists"), "-qr",
                                     "--exclude", pattern, dir / "lib"};
    if (std::string(pattern) == "*/one") args.insert(args.end() - 1, "--exclude=*/two");
    TRun run = Run(args);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_NE(test::ReadFile(project).find("[FILES]\r\nMain.rtf\r\nTools.rtf\r\n\r\n"), std::string::npos);
  }
}

// The new forms once through the real program: short and "=" forms, an
// exclusion, a clash of topic files, a missing project folder, a JSON report.
TEST_F(CliTest, DailyOptionsThroughTheProgram) {
  WriteUnits();
  fs::create_directories(dir / "src/demos");
  fs::create_directories(dir / "src/more");
  test::WriteFile(dir / "src/demos/Alpha.pas", test::Crlf("unit Alpha;\ninterface\nimplementation\n"));
  test::WriteFile(dir / "src/more/Beta.pas", test::Crlf("unit Beta;\ninterface\nimplementation\n"));
  // --exclude=demos removes src/demos/Alpha.pas, recursion adds src/sub/Gamma.pas, and
  // src/more/Beta.pas clashes with src/Beta.pas.
  TRun run = RunProgram({"-qr", "--project=" + (dir / "new/help/Lib.hpj"), "--standard-dir=" + (dir / "lists"),
                         "--exclude=demos", "--report=" + (dir / "gaps.JSON"), dir / "src"});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Err, "error: " + (dir / "src/more/Beta.pas") + ": would write Beta.rtf as " + (dir / "src/Beta.pas") +
                         " did; left out\n");
  // Quiet leaves one line on stdout, the coverage total: no arrow lines and no line for the new
  // project folder.
  EXPECT_EQ(run.Out.rfind("Description coverage: ", 0), 0u) << run.Out;
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << run.Out;
  EXPECT_NE(test::ReadFile(dir / "new/help/Lib.hpj").find("[FILES]\r\nAlpha.rtf\r\nBeta.rtf\r\nGamma.rtf\r\n\r\n"),
            std::string::npos);
  // A report whose name ends in upper-case .JSON is still written as a JSON array.
  EXPECT_TRUE(nlohmann::json::parse(test::ReadFile(dir / "gaps.JSON")).is_array());
}

TEST_F(CliTest, QuietPrintsTheTotalAloneAndReportsCanBeJson) {
  WriteUnits();
  TRun run = Run({"--project", dir / "help/Lib.hpj", "--standard-dir", dir / "lists", "--quiet", "--report",
                  dir / "gaps.json", dir / "src/Alpha.pas", dir / "src/Beta.pas", dir / "src/Missing.pas"});
  // Quiet still reports the missing unit's error on stderr and exits 1; stdout is the total alone.
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Out, "Description coverage: 3 of 8 topics described (37.5%), 5 with \"!!! ENTER DESCRIPTION HERE\"\n");
  EXPECT_EQ(run.Err, "error: Cannot open file \"" + (dir / "src/Missing.pas") + "\". No such file or directory\n");

  ASSERT_EQ(Run({"--project", dir / "help/Lib.hpj", "--standard-dir", dir / "lists", "--report", dir / "gaps.tsv",
                 dir / "src/Alpha.pas", dir / "src/Beta.pas"}).Exit, 0);
  // The same rows in both forms.
  std::string fromJson = "unit\tkind\ttopic\tline\tstate\n";
  // Rebuilds the TSV text from the JSON rows: a null line becomes an empty field and a number is
  // written by dump, so both forms must hold the same rows in the same order.
  for (const auto& row : nlohmann::json::parse(test::ReadFile(dir / "gaps.json")))
    fromJson += row["unit"].get<std::string>() + "\t" + row["kind"].get<std::string>() + "\t" +
                row["topic"].get<std::string>() + "\t" + (row["line"].is_null() ? "" : row["line"].dump()) + "\t" +
                row["state"].get<std::string>() + "\n";
  EXPECT_EQ(fromJson, test::ReadFile(dir / "gaps.tsv"));
  EXPECT_NE(fromJson.find("TAlphaButton_Stop\t10\tmissing\n"), std::string::npos);
}

TEST_F(CliTest, ARescanSaysWhatItKeptOfTheTopicFileAndFreshKeepsNothing) {
  WriteUnits();
  const std::vector<std::string> scan = {"--project", dir / "help/Lib.hpj", "--standard-dir", dir / "lists",
                                         dir / "src/Alpha.pas"};
  ASSERT_EQ(Run(scan).Exit, 0);
  const std::string rtf = dir / "help/Alpha.rtf";
  std::string text = test::ReadFile(rtf);
  // Stop's placeholder filled in, Start's topic renamed away.
  text.replace(text.find("!!! ENTER DESCRIPTION HERE", text.find("#} TAlphaButton_Stop}}")), 26, "Stops {\\b it}.");
  // Start's description is edited in the topic file, 12 being the length of the text replaced, and
  // the unit then renames Start to Run, so that description has no topic left.
  text.replace(text.find(" Starts it. "), 12, "Starts it now.");
  std::string unit = test::ReadFile(dir / "src/Alpha.pas");
  test::WriteFile(dir / "src/Alpha.pas", unit.replace(unit.find("Start;"), 5, "Run"));
  test::WriteFile(rtf, text);

  std::vector<std::string> rescan = scan;
  // The report goes to stdout, inserted before the unit argument so the unit stays last.
  rescan.insert(rescan.end() - 1, {"--report", "-"});
  TRun run = Run(rescan);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  // The rescan carries Stop's filled-in description over, orphans Start's, and keeps the earlier
  // file as the .bak beside it.
  EXPECT_NE(run.Err.find("  descriptions written in the topic file: 1 carried over, 1 orphaned; the earlier file is " +
                         rtf + ".bak\n"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("warning: " + (dir / "src/Alpha.pas") + ": topic TAlphaButton_Start is gone; the "
                         "description written for it is kept in " + (dir / "help/Alpha.orphans.rtf") + "\n"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Out.find("\tmethod\tTAlphaButton_Stop\t10\tcarried\n"), std::string::npos) << run.Out;
  // The orphaned row has an empty line field, since the unit no longer declares that topic.
  EXPECT_NE(run.Out.find("\tmethod\tTAlphaButton_Start\t\torphaned\n"), std::string::npos) << run.Out;
  // The carried description is written back with the bold closed explicitly, not in the braces the
  // edit used.
  EXPECT_NE(test::ReadFile(rtf).find("Stops \\b it\\b0 ."), std::string::npos);
  EXPECT_NE(test::ReadFile(dir / "help/Alpha.orphans.rtf").find("Starts it now."), std::string::npos);

  // --fresh: from the unit alone, the edited file kept as the backup.
  const std::string edited = test::ReadFile(rtf);
  std::vector<std::string> fresh = scan;
  fresh.insert(fresh.begin(), "--fresh");
  run = Run(fresh);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_NE(run.Out.find("  from the unit alone; the earlier file is " + rtf + ".bak\n"), std::string::npos) << run.Out;
  // --fresh writes the topic file from the unit alone, so Stop's description is gone, and the
  // edited file becomes the backup unchanged.
  EXPECT_EQ(test::ReadFile(rtf + ".bak"), edited);
  EXPECT_EQ(test::ReadFile(rtf).find("Stops"), std::string::npos);

  // A damaged topic file fails its unit and is left as it is.
  test::WriteFile(rtf, "{\\rtf1 cut");
  run = Run(scan);
  EXPECT_EQ(run.Exit, 1);
  EXPECT_NE(run.Err.find("error: Cannot keep the descriptions written in \"" + rtf + "\""), std::string::npos) << run.Err;
  EXPECT_EQ(test::ReadFile(rtf), "{\\rtf1 cut");
}

}  // namespace
}  // namespace qm
