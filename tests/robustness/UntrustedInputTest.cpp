// A third party's unit and hostile file names, through the real command
// line, one table per family: descriptions are formatted, never executed;
// names are data; outputs are never written through links or onto devices
// and are complete or absent; projects are merged, not replaced; inputs must
// be regular files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <regex>
#include <set>

#include "robustness/RobustSupport.h"
#include "support/TestSupport.h"
#include "text/StringList.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using robust::TopicMark;

// The "#" footnotes and the jump targets of a topic file.
std::set<std::string> TopicIds(const std::string& rtf) {
  std::set<std::string> ids;
  static const std::regex mark(R"(\{\\super #\} ([^}]*)\})");
  for (std::sregex_iterator it(rtf.begin(), rtf.end(), mark), end; it != end; ++it) ids.insert((*it)[1]);
  return ids;
}
std::vector<std::string> JumpTargets(const std::string& rtf) {
  std::vector<std::string> targets;
  static const std::regex jump(R"(\{\\v ([^}>]*)[>}])");
  for (std::sregex_iterator it(rtf.begin(), rtf.end(), jump), end; it != end; ++it) targets.push_back((*it)[1]);
  return targets;
}
bool IsContextString(const std::string& id) {
  return !id.empty() && std::regex_match(id, std::regex("[A-Za-z0-9_.]+"));
}

const std::string kUnit =
    "unit U;\r\ninterface\r\ntype\r\n  { The widget. }\r\n  TWidget = class\r\n  public\r\n"
    "    { Runs it. }\r\n    procedure Run;\r\n    property Size: Integer;\r\n  end;\r\nimplementation\r\nend.\r\n";

class UntrustedInputTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "src");
    fs::create_directories(dir / "help");
    fs::create_directories(dir / "nolists");
    test::WriteFile(dir / "nolists/standard5.txt", "");
  }
  // With an empty standard list, every jump of a topic file leads into it.
  robust::TCliRun Run(std::vector<std::string> args, int seconds = 60) {
    args.insert(args.begin(), {"--standard-dir", dir / "nolists"});
    robust::TCliRunOptions options;
    options.Seconds = seconds;
    return robust::RunCli(args, dir.Path(), options);
  }
  std::string Unit(const std::string& name, const std::string& bytes = kUnit) {
    const std::string path = dir / ("src/" + name);
    test::WriteFile(path, bytes);
    return path;
  }
  test::TTempDir dir;
  const std::string project = dir / "help/Lib.hpj";
};

// The issue's injections: "\bin" turning an escape into data, a "\bin" that
// swallows the rest, a field that fetches a remote picture. Every topic
// after them is still there, and the text shows as typed.
TEST_F(UntrustedInputTest, DescriptionsAreFormattedNeverExecuted) {
  const std::string unit = Unit(
      "Inject.pas",
      "unit Inject;\r\ninterface\r\ntype\r\n"
      "  { \\bin1 \\{ opens a group }\r\n  TA = class procedure A; end;\r\n"
      "  { \\bin100000 swallows the rest }\r\n  TB = class procedure B; end;\r\n"
      // (A brace comment ends at its first "}": these groups are left open.)
      "  { see \\field{\\*\\fldinst INCLUDEPICTURE \"\\\\\\\\host\\\\pic\" here }\r\n  TC = class procedure C; end;\r\n"
      "  { \\object\\objdata 01 and {\\pict ff here }\r\n  TD = class procedure D; end;\r\n"
      "  { \\b Bold\\b0, \\i italic\\i0, \\fs24 big\\cf9 red\\cf0\\par next }\r\n  TE = class procedure E; end;\r\n"
      "implementation\r\nend.\r\n");
  const robust::TCliRun run = Run({"--project", project, unit});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const std::string rtf = test::ReadFile(dir / "help/Inject.rtf");
  EXPECT_EQ(robust::RtfGroupProblem(rtf), "");
  for (const char* id : {"TA_Component", "TB_Component", "TC_Component", "TD_Component", "TE_Component", "TE_E"})
    EXPECT_NE(rtf.find(TopicMark(id)), std::string::npos) << id;
  for (const char* shown : {"\\\\bin1 \\{ opens", "\\\\bin100000 swallows",
                            "\\\\field\\{\\\\*\\\\fldinst INCLUDEPICTURE", "\\\\object\\\\objdata 01 and \\{\\\\pict ff here",
                            "\\b Bold\\b0, \\i italic\\i0, \\fs24 big\\cf9 red\\cf0\\par next"})
    EXPECT_NE(rtf.find(shown), std::string::npos) << shown;
}

// A unit's file name reaches the topic file as escaped text and as topic
// ids of letters, digits, "_" and "." only; a name that would change the
// project's meaning is refused with its name, and nothing of it is written.
TEST_F(UntrustedInputTest, UnitNamesAreDataOrRefused) {
  const struct {
    std::string Name;  // the unit file's name without ".pas"
    std::string Title; // how the unit topic's title shows it
  } sound[] = {
      {"x}y", "x\\}y"},
      {"back\\slash", "back\\\\slash"},
      {"{\\field{\\*\\fldinst INCLUDEPICTURE pic}}", "\\{\\\\field\\{\\\\*\\\\fldinst INCLUDEPICTURE pic\\}\\}"},
      {"with blank", "with blank"},
  };
  for (const auto& c : sound) {
    SCOPED_TRACE(c.Name);
    const std::string unit = Unit(c.Name + ".pas");
    const robust::TCliRun run = Run({"--project", project, "--template", unit});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    const std::string rtf = test::ReadFile(dir / ("help/" + c.Name + ".rtf"));
    EXPECT_EQ(robust::RtfGroupProblem(rtf), "");
    EXPECT_NE(rtf.find("{\\super $} " + c.Title + " Unit}"), std::string::npos);
    const std::set<std::string> ids = TopicIds(rtf);
    EXPECT_EQ(ids.size(), 6u);  // unit, class, two member lists, two members
    for (const std::string& id : ids) EXPECT_TRUE(IsContextString(id)) << id;
    for (const std::string& target : JumpTargets(rtf)) EXPECT_TRUE(ids.count(target)) << "jump to nowhere: " << target;
    // The link template uses the same ids.
    for (const std::string& line : SplitLines(test::ReadFile(dir / ("help/" + c.Name + ".txt")))) {
      const std::string id = line.substr(line.find('=') + 1, line.find('@') - line.find('=') - 1);
      EXPECT_TRUE(ids.count(id)) << line;
    }
    EXPECT_NE(test::ReadFile(project).find("[FILES]\r\n" + c.Name + ".rtf\r\n"), std::string::npos);
  }

  const struct {
    std::string Name, Shown, Problem;
  } refused[] = {
      {"a\r\n[CONFIG]\r\nExecProgram(x)", "a\\x0D\\x0A[CONFIG]\\x0D\\x0AExecProgram(x)", "a control character"},
      {"%helpfile", "%helpfile", "\"%\""},
      {"a;comment", "a;comment", "\";\""},
      {"key=value", "key=value", "\"=\""},
      {"[WINDOWS]", "[WINDOWS]", "\"[\" at its start"},
  };
  const std::string good = Unit("Good.pas");
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Shown);
    const std::string unit = Unit(c.Name + ".pas");
    const robust::TCliRun run = Run({"--project", project, unit, good});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err, "error: Cannot list \"" + c.Shown + ".rtf\" in the help project: its name holds " +
                           c.Problem + ".\n");
    EXPECT_FALSE(fs::exists(dir / ("help/" + c.Name + ".rtf")));
    const std::string text = test::ReadFile(project);
    EXPECT_NE(text.find("[FILES]\r\nGood.rtf\r\n\r\n\r\n[WINDOWS]"), std::string::npos) << text;
    EXPECT_EQ(text.find("ExecProgram"), std::string::npos);
  }
}

// Outputs go through a new temporary file renamed over the target: a link
// is followed and kept with its file's permission bits, anything that is
// not a regular file is refused untouched; "-" is the standard output.
TEST_F(UntrustedInputTest, OutputsAreNeverWrittenThroughLinksOrOntoDevices) {
  const std::string unit = Unit("Widgets.pas");
  fs::create_directories(dir / "shared");
  test::WriteFile(dir / "shared/Lib.hpj", "TITLE=Shared\r\n[FILES]\r\n");
  ::chmod((dir / "shared/Lib.hpj").c_str(), 0640);
  fs::create_symlink("../shared/Lib.hpj", project);
  test::WriteFile(dir / "shared/Widgets.rtf", "{\\rtf1 old}");
  fs::create_symlink("../shared/Widgets.rtf", dir / "help/Widgets.rtf");
  robust::TCliRun run = Run({"--project", project, "--append", unit});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_TRUE(fs::is_symlink(project));
  EXPECT_TRUE(fs::is_symlink(dir / "help/Widgets.rtf"));
  EXPECT_EQ(test::ReadFile(dir / "shared/Lib.hpj"), "TITLE=Shared\r\n[FILES]\r\nWidgets.rtf\r\n");
  EXPECT_EQ(test::ReadFile(dir / "shared/Widgets.rtf").rfind("{\\rtf1", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "shared/Lib.hpj").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // FIFOs stand in for devices: nothing may be written onto them.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_symlink(dir / "fifo", dir / "report.tsv");
  fs::create_symlink(dir / "fifo", dir / "help/Fifo.hpj");
  run = Run({"--project", project, "--report", dir / "report.tsv", unit}, 20);
  EXPECT_EQ(run.Exit, 1);
  EXPECT_NE(run.Err.find("error: Cannot create file \"" + dir / "report.tsv" + "\". It is not a regular file\n"),
            std::string::npos) << run.Err;
  run = Run({"--project", dir / "help/Fifo.hpj", unit}, 20);
  EXPECT_EQ(run.Exit, 1);
  EXPECT_NE(run.Err.find("It is not a regular file"), std::string::npos) << run.Err;
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));

  // "-" is the standard output, which then holds the report alone.
  run = Run({"--project", project, "--report", "-", unit});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, "unit\tkind\ttopic\tline\tstate\n" + unit + "\tunit\tWidgets_Unit\t1\tmissing\n" + unit +
                        "\tproperty\tTWidget_Size\t9\tmissing\n");
  EXPECT_NE(run.Err.find(unit + " -> "), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "-"));

  // A standard output that cannot take the text is a failure.
  const std::string command = std::string(QM_BIN_DIR) + "/quillmark-cli --standard-dir " + dir / "nolists" +
                              " --project " + project + " " + unit + " >/dev/full 2>" + dir / "full.err";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(test::ReadFile(dir / "full.err").find("standard output"), std::string::npos);
}

// An author's project keeps everything but its file list; a file that is
// not a help project is refused, not overwritten; a unit whose topic file
// was not completed is not listed; runs appending at once lose nothing.
TEST_F(UntrustedInputTest, ProjectsAreMergedNotReplaced) {
  const std::string authored =
      "; kept comment\r\n[OPTIONS]\r\nTITLE=Widget Help\r\nCOPYRIGHT=Me\r\nHLP=Lib.hlp\r\n\r\n[FILES]\r\nold.rtf\r\n\r\n"
      "[MAP]\r\nIDH_RUN=100\r\n[ALIAS]\r\nIDH_GO=IDH_RUN\r\n[MINE]\r\nkey = value\r\n";
  test::WriteFile(project, authored);
  const std::string unit = Unit("Widgets.pas");
  fs::create_directory(dir / "help/Broken.rtf");  // its topic file cannot be written
  const std::string broken = Unit("Broken.pas");
  for (int round = 0; round < 2; ++round) {
    const robust::TCliRun run = Run({"--project", project, "--append", unit, broken});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(test::ReadFile(project),
              "; kept comment\r\n[OPTIONS]\r\nTITLE=Widget Help\r\nCOPYRIGHT=Me\r\nHLP=Lib.hlp\r\n\r\n[FILES]\r\n"
              "old.rtf\r\nWidgets.rtf\r\n\r\n[MAP]\r\nIDH_RUN=100\r\n[ALIAS]\r\nIDH_GO=IDH_RUN\r\n[MINE]\r\n"
              "key = value\r\n");
  }

  const std::string binary("\x7F" "ELF\x02\x01\x01\0\0\0", 10);
  test::WriteFile(dir / "help/Bin.hpj", binary);
  const struct {
    std::string Project, Error;
  } refused[] = {
      {dir / "help/Bin.hpj", "it has no [FILES] section"},
      {unit, "its name does not end in \".hpj\""},
  };
  for (const auto& c : refused) {
    const std::string before = test::ReadFile(c.Project);
    const robust::TCliRun run = Run({"--project", c.Project, "--append", unit});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err, "error: Cannot use \"" + c.Project + "\" as a help project: " + c.Error + ".\n");
    EXPECT_EQ(test::ReadFile(c.Project), before);
  }

  // Eight runs append to one project at the same time.
  const std::string shared = dir / "help/Shared.hpj";
  test::WriteFile(shared, "[FILES]\r\n");
  std::vector<std::future<robust::TCliRun>> runs;
  for (int i = 0; i < 8; ++i) {
    const std::string name = "U" + std::to_string(i);
    const std::string path = Unit(name + ".pas");
    fs::create_directories(dir / ("scratch" + name));
    runs.push_back(std::async(std::launch::async, [this, path, name, shared] {
      return robust::RunCli({"--standard-dir", dir / "nolists", "--project", shared, "--append", path},
                            dir / ("scratch" + name));
    }));
  }
  for (auto& r : runs) EXPECT_EQ(r.get().Exit, 0);
  const std::string text = test::ReadFile(shared);
  for (int i = 0; i < 8; ++i)
    EXPECT_NE(text.find("\r\nU" + std::to_string(i) + ".rtf\r\n"), std::string::npos) << i << "\n" << text;
}

// Units, standard lists and projects must be regular files: a FIFO without
// a writer, a device or a huge file is refused at once, never waited on.
TEST_F(UntrustedInputTest, InputsMustBeRegularFiles) {
  ASSERT_EQ(::mkfifo((dir / "src/Fifo.pas").c_str(), 0644), 0);
  {
    // A sparse file: over the limit without using the disk.
    const int fd = ::open((dir / "src/Huge.pas").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 257LL * 1024 * 1024), 0);
    ::close(fd);
  }
  const std::string utf16("u\0n\0i\0t\0 \0W\0;\0", 14);
  const struct {
    std::string Unit, Error;
  } refused[] = {
      {dir / "src/Fifo.pas", "Cannot open file \"" + dir / "src/Fifo.pas" + "\". It is not a regular file"},
      {"/dev/zero", "Cannot open file \"/dev/zero\". It is not a regular file"},
      {dir / "src/Huge.pas", "Cannot open file \"" + dir / "src/Huge.pas" + "\". It is larger than 256 MB"},
      {Unit("Wide.pas", utf16),
       "Cannot read \"" + dir / "src/Wide.pas" + "\": it is UTF-16 text without a byte order mark"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Unit);
    const robust::TCliRun run = Run({"--project", project, c.Unit}, 20);
    EXPECT_EQ(run.Signal, 0) << "hangs";
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find("error: " + c.Error + "\n"), std::string::npos) << run.Err;
  }

  // A standard list that is a FIFO is passed over with a warning.
  fs::create_directories(dir / "fifolists");
  ASSERT_EQ(::mkfifo((dir / "fifolists/standard5.txt").c_str(), 0644), 0);
  robust::TCliRunOptions options;
  options.Seconds = 20;
  const robust::TCliRun run = robust::RunCli(
      {"--standard-dir", dir / "fifolists", "--project", project, Unit("Widgets.pas")}, dir.Path(), options);
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_NE(run.Err.find("It is not a regular file"), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace qm
