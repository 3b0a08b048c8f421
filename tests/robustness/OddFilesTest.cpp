// Project files and standard member lists with lines no one would write by
// hand, through the core and the command line.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/ProjectMerge.h"
#include "text/Errors.h"
#include "window/Session.h"
#include "robustness/RobustSupport.h"
#include "support/HeadlessWindow.h"
#include "support/TestSupport.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kSmallUnit = "unit Small;\r\ninterface\r\ntype TS = class procedure A; end;\r\nimplementation\r\n";

struct TOddProject {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Files;  // the list Open Project must give
};

std::vector<TOddProject> OddProjects() {
  const std::string megabyte(1024 * 1024, 'x');
  const std::string binary = robust::RandomBytes(256 * 1024, 11);
  return {
      // No [FILES] section anywhere in it.
      {"binary", binary, {}},
      // Binary around a [FILES] section whose entry holds control and high
      // bytes: only the ends are trimmed.
      {"binary entries", binary + "\r\n[Files]\r\n\x01" "a\0b\x7f\xff.rtf \x02\r\n[End]\r\n"s + binary,
       {"a\0b\x7f\xff.rtf"s}},
      {"lines of a megabyte",
       "[OPTIONS]\r\nKey=" + megabyte + "\r\n" + megabyte + "\r\n[FILES]\r\n" + megabyte + ".rtf\r\nb.rtf\r\n",
       {megabyte + ".rtf", "b.rtf"}},
      {"line ends of every kind", "[FILES]\ra.rtf\nb.rtf\r\n\n\r c.rtf\r", {"a.rtf", "b.rtf", "c.rtf"}},
  };
}

TEST(OddFiles, ProjectsOpenWithTheirFilesAndSaveThemBackThroughCoreAndCommandLine) {
  for (const TOddProject& c : OddProjects()) {
    SCOPED_TRACE(c.Name);
    test::TTempDir dir;
    // A file without a [FILES] section is no help project: refused, untouched.
    const bool project = c.Bytes.find("[FILES]") != std::string::npos || c.Bytes.find("[Files]") != std::string::npos;

    // The core: Open Project lists exactly the section's entries, and Save
    // Project writes them back with the rest of the file.
    test::WriteFile(dir / "Core.hpj", c.Bytes);
    THeadlessWindow window;
    TWindowSession session(window, "");
    window.QueueProjectFile(dir / "Core.hpj");
    if (!project) {
      EXPECT_THROW(session.ChooseProjectToOpen(), EAppError);
      EXPECT_EQ(test::ReadFile(dir / "Core.hpj"), c.Bytes);
    } else {
      session.ChooseProjectToOpen();
      EXPECT_EQ(window.List(), c.Files);
      session.SaveProject();
      EXPECT_EQ(ProjectFileList(test::ReadFile(dir / "Core.hpj")), c.Files);
    }

    // The command line appends a unit and saves the list whole.
    test::WriteFile(dir / "Lib.hpj", c.Bytes);
    test::WriteFile(dir / "Small.pas", kSmallUnit);
    robust::TCliRun run = robust::RunCli({"--project", dir / "Lib.hpj", "--append", dir / "Small.pas"}, dir.Path());
    if (!project) {
      EXPECT_EQ(run.Exit, 1);
      EXPECT_EQ(test::ReadFile(dir / "Lib.hpj"), c.Bytes);
      continue;
    }
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    std::vector<std::string> files = c.Files;
    files.push_back("Small.rtf");
    EXPECT_EQ(ProjectFileList(test::ReadFile(dir / "Lib.hpj")), files);
  }
}

// A standard list with a remark, binary, blank, duplicate, unnamed, spaced
// and very long lines: a member links elsewhere exactly when the first line
// whose name equals it (ignoring case) has a non-empty value.
TEST(OddFiles, StandardListWithOddLinesLinksOnlyWhatItNames) {
  test::TTempDir dir;
  const std::string longTarget(1024 * 1024, 'L');
  fs::create_directory(dir / "lists");
  test::WriteFile(dir / "lists/standard5.txt",
                  "remark line without an equals sign\r\n"
                  "\x01\x02\xff\0binary=\0\x7f\r\n"s
                  "NoEquals\r\n"
                  "\r\n   \r\n"
                  "Caption=TFirst_Caption@first.hlp\r\n"
                  "caption=TSecond_Caption@second.hlp\r\n"
                  "Long=" + longTarget + "\r\n"
                  "Empty=\r\n"
                  "Spaced = TSpaced_Spaced@x.hlp\r\n" +
                  std::string(1024 * 1024, 'N') + "\r\n"
                  "=Nameless@x.hlp\rOnTick=TBrace_{OnTick}@x.hlp\n");
  const std::string unit =
      "unit Odd;\r\ninterface\r\ntype\r\n  TOdd = class\r\n  published\r\n"
      "    property Caption;\r\n    property NoEquals: Integer;\r\n    property Long;\r\n"
      "    property Empty: Integer;\r\n    property Spaced: Integer;\r\n    property Own: Integer;\r\n"
      "    property OnTick;\r\n  end;\r\nimplementation\r\n";

  robust::TCoreScan core = robust::ScanThroughCore(dir / "core", "Odd.pas", unit, dir / "lists");
  ASSERT_EQ(core.Error, "");
  const std::string& rtf = core.Rtf;
  EXPECT_EQ(robust::RtfGroupProblem(rtf), "");
  EXPECT_NE(rtf.find("{\\v TFirst_Caption@first.hlp>main}"), std::string::npos);
  EXPECT_NE(rtf.find("{\\v " + longTarget + ">main}"), std::string::npos);
  EXPECT_NE(rtf.find("{\\v TBrace_\\{OnTick\\}@x.hlp>main}"), std::string::npos);
  for (const char* own : {"NoEquals", "Empty", "Spaced", "Own"})
    EXPECT_NE(rtf.find(robust::TopicMark("TOdd_"s + own)), std::string::npos) << own;
  for (const char* linked : {"Caption", "Long", "OnTick"})
    EXPECT_EQ(rtf.find(robust::TopicMark("TOdd_"s + linked)), std::string::npos) << linked;

  test::WriteFile(dir / "Odd.pas", unit);
  robust::TCliRun run =
      robust::RunCli({"--project", dir / "Lib.hpj", "--standard-dir", dir / "lists", dir / "Odd.pas"}, dir.Path());
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(robust::Difference(rtf, test::ReadFile(dir / "Odd.rtf")), "");
}

}  // namespace
}  // namespace qm
