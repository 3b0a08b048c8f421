// Broken and hostile units, each scanned through the core and through the
// real command line: the scan ends normally with a well-formed topic file,
// the same bytes either way, and the messages a user can read.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "robustness/RobustSupport.h"
#include "support/TestSupport.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using robust::TopicMark;

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  out.reserve(piece.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct THostileUnit {
  const char* Name;  // the unit file is Name.pas
  std::string Bytes;
  std::vector<std::string> Topics;     // topic IDs the file must hold
  std::vector<std::string> Contains;   // further texts the file must hold
};

std::vector<THostileUnit> HostileUnits() {
  const std::string head = "unit U;\r\ninterface\r\ntype\r\n";
  return {
      {"Empty", "", {"Empty_Unit"}, {"!!! ENTER DESCRIPTION HERE"}},
      {"Binary", robust::RandomBytes(64 * 1024, 7), {"Binary_Unit"}, {}},
      // The scanner's text ends at a NUL; the description after one is still found.
      {"NulBytes",
       head + "  { Before the NUL. }\r\n  TA = class procedure A; end;\r\n" + std::string("\0\0", 2) +
           "\r\n  { After the NUL. }\r\n  TB = class procedure B; end;\r\nimplementation\r\n",
       {"TA_Component", "TA_A", "TB_Component", "TB_B"},
       {" Before the NUL. ", " After the NUL. "}},
      {"DeepParens", head + "  TDeep = class\r\n    procedure Go" + Repeat("(", 100000) + "\r\n  end;\r\n",
       {"TDeep_Component", "TDeep_Go"}, {}},
      {"DeepBrackets",
       "unit U;\r\ninterface\r\nconst\r\n  C = " + Repeat("[", 100000) + ";\r\ntype\r\n  TAfter = class\r\n"
           "    property Items" + Repeat("[", 100000) + ": Integer;\r\n  end;\r\n",
       {"TAfter_Component", "TAfter_Items"}, {}},
      {"OpenParenComment", head + "  TA = class procedure A; end;\r\n(* never closed\r\n end;", {"TA_A"}, {}},
      {"OpenBraceComment", head + "  TA = class procedure A; end;\r\n{ never closed\r\n end;", {"TA_A"}, {}},
      {"OpenLiteral", head + "  TA = class procedure A; end;\r\nconst S = 'never closed", {"TA_A"}, {}},
      {"LineCommentAtEnd", head + "  TA = class procedure A; end; // no line end", {"TA_A"}, {}},
      {"OpenClassAtEnd", head + "  TA = class\r\n    procedure A;\r\n    property P", {"TA_A", "TA_P"}, {}},
      // Keywords as names: the scanner never finds them, so no description,
      // but every topic is written.
      {"KeywordNames",
       head + "  Begin = class\r\n    procedure Begin;\r\n    property Type: Integer;\r\n"
              "    function Class: Boolean;\r\n    property Property: Integer;\r\n  end;\r\nimplementation\r\n",
       {"Begin_Component", "Begin_Begin", "Begin_Type", "Begin_Class", "Begin_Property"}, {}},
  };
}

class HostileUnitTest : public testing::Test {
 protected:
  test::TTempDir dir;
};

TEST_F(HostileUnitTest, EachScansToAWellFormedTopicFileThroughCoreAndCommandLine) {
  for (const THostileUnit& c : HostileUnits()) {
    SCOPED_TRACE(c.Name);
    const std::string unitFile = std::string(c.Name) + ".pas";
    const std::string rtfFile = std::string(c.Name) + ".rtf";

    robust::TCoreScan core = robust::ScanThroughCore(dir / "core", unitFile, c.Bytes, QM_BIN_DIR);
    EXPECT_EQ(core.Error, "");
    EXPECT_EQ(core.Finished, 1u);
    EXPECT_TRUE(core.ActionsEnabled);
    EXPECT_EQ(core.List, std::vector<std::string>{rtfFile});
    const std::string& rtf = core.Rtf;
    ASSERT_FALSE(rtf.empty());
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(rtf.back(), '}');
    EXPECT_EQ(robust::RtfGroupProblem(rtf), "");
    for (const std::string& topic : c.Topics) EXPECT_NE(rtf.find(TopicMark(topic)), std::string::npos) << topic;
    for (const std::string& text : c.Contains) EXPECT_NE(rtf.find(text), std::string::npos) << text;

    fs::create_directories(dir / "cli/help");
    const std::string unit = dir / ("cli/" + unitFile);
    test::WriteFile(unit, c.Bytes);
    robust::TCliRun run = robust::RunCli({"--project", dir / "cli/help/Lib.hpj", "--template", unit}, dir.Path());
    EXPECT_EQ(run.Signal, 0);
    if (c.Bytes.find("unit U;") != 0) {
      // No unit header: the command line, which takes whatever it is given, refuses it.
      EXPECT_EQ(run.Exit, 1);
      EXPECT_NE(run.Err.find("error: File \"" + unit + "\" is not a Delphi unit ("), std::string::npos) << run.Err;
      EXPECT_FALSE(test::FileExists(dir / ("cli/help/" + rtfFile)));
      continue;
    }
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_NE(run.Out.find(unit + " -> " + (dir / ("cli/help/" + rtfFile))), std::string::npos) << run.Out;
    // Only warnings about this unit's brackets, never an error.
    EXPECT_TRUE(std::regex_match(run.Err, std::regex("(warning: " + unit + ": [^\n]*\n)*"))) << run.Err;
    EXPECT_EQ(robust::Difference(rtf, test::ReadFile(dir / ("cli/help/" + rtfFile))), "")
        << "the command line wrote other bytes";
    EXPECT_NE(test::ReadFile(dir / "cli/help/Lib.hpj").find("[FILES]\r\n" + rtfFile + "\r\n"), std::string::npos);
  }
}

TEST_F(HostileUnitTest, ThousandsOfStrayClosersAreEachShownAndCountedByTheCommandLine) {
  std::string body = "unit Stray;\r\ninterface\r\nconst\r\n";
  for (int i = 0; i < 2000; ++i) body += "  C" + std::to_string(i) + " = 1);\r\n";
  body += "type\r\n  TS = class\r\n" + Repeat("    procedure A); property P]: Integer;\r\n", 300) + "  end;\r\n";
  body += "implementation\r\n";

  robust::TCoreScan core = robust::ScanThroughCore(dir / "core", "Stray.pas", body);
  EXPECT_EQ(core.Error, "");
  // Every stray closer is met at least once; some are passed over twice.
  EXPECT_GE(core.Messages, 2600u);
  EXPECT_EQ(robust::RtfGroupProblem(core.Rtf), "");

  const std::string unit = dir / "Stray.pas";
  test::WriteFile(unit, body);
  fs::create_directory(dir / "help");
  robust::TCliRun run = robust::RunCli({"--project", dir / "help/Lib.hpj", "--no-save", unit}, dir.Path());
  ASSERT_EQ(run.Exit, 0) << run.Err;
  std::string expected;
  for (int i = 0; i < 5; ++i) expected += "warning: " + unit + ": Found \")\" without \"(\": text is not corrected\n";
  expected += "warning: " + unit + ": " + std::to_string(core.Messages - 5) + " more messages like these\n";
  EXPECT_EQ(run.Err, expected);
}

// The same unit with CR LF, LF and CR line ends, and without its
// implementation section, gives the same topic file byte for byte.
TEST_F(HostileUnitTest, LineEndFormsAndAMissingImplementationGiveTheSameTopicFile) {
  const std::string crlf =
      "{ Lines: a unit written with every line end form.\r\n  Second line of the unit's text. }\r\n"
      "unit Lines;\r\ninterface\r\nuses Classes; // the only use\r\n"
      "const Limit = 10; (* paren\r\n comment *)\r\n"
      "type\r\n"
      "  { The first class,\r\n    over two lines. }\r\n"
      "  TFirst = class(TComponent)\r\n"
      "  private\r\n    FCount: Integer;\r\n"
      "  public\r\n"
      "    { Runs it. }\r\n    procedure Run(Times: Integer); virtual;\r\n"
      "    // line comment, not a description\r\n    function Count: Integer;\r\n"
      "  published\r\n    { How many. }\r\n    property Total: Integer read FCount;\r\n"
      "    property OnDone: TNotifyEvent read FOnDone;\r\n  end;\r\n"
      "  TSecond = class\r\n    procedure Stop;\r\n  end;\r\n";
  const std::string tail = "implementation\r\n\r\nend.\r\n";
  const auto convert = [](std::string text, const std::string& lineEnd) {
    return std::regex_replace(text, std::regex("\r\n"), lineEnd);
  };

  const std::string reference = robust::ScanThroughCore(dir / "crlf", "Lines.pas", crlf + tail, QM_BIN_DIR).Rtf;
  ASSERT_NE(reference.find(TopicMark("TFirst_Run")), std::string::npos);
  ASSERT_NE(reference.find(" Runs it. "), std::string::npos);
  ASSERT_NE(reference.find(" How many. "), std::string::npos);
  const struct {
    const char* Name;
    std::string Bytes;
  } variants[] = {{"lf", convert(crlf + tail, "\n")},
                  {"cr", convert(crlf + tail, "\r")},
                  {"no implementation", crlf},
                  {"lf, no implementation", convert(crlf, "\n")}};
  for (const auto& v : variants) {
    SCOPED_TRACE(v.Name);
    robust::TCoreScan scan = robust::ScanThroughCore(dir / v.Name, "Lines.pas", v.Bytes, QM_BIN_DIR);
    EXPECT_EQ(scan.Error, "");
    EXPECT_EQ(robust::Difference(reference, scan.Rtf), "");
  }

  fs::create_directory(dir / "help");
  test::WriteFile(dir / "Lines.pas", convert(crlf, "\r"));
  robust::TCliRun run = robust::RunCli({"--project", dir / "help/Lib.hpj", dir / "Lines.pas"}, dir.Path());
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(robust::Difference(reference, test::ReadFile(dir / "help/Lines.rtf")), "");
}

// Member names are cut out of the source at blanks and "(:;[" only, so a
// stray "}" or a backslash can be part of one; the topic file stays balanced
// and each topic is still reached by its link.
TEST_F(HostileUnitTest, BracesAndBackslashesInMemberNamesAreEscapedAndMappedInIds) {
  const std::string unit =
      "unit Odd;\r\ninterface\r\ntype\r\n  TOdd = class\r\n    procedure A}B;\r\n    procedure C\\D;\r\n"
      "    procedure E'{'F;\r\n  end;\r\nimplementation\r\n";
  robust::TCoreScan scan = robust::ScanThroughCore(dir.Path(), "Odd.pas", unit);
  ASSERT_EQ(scan.Error, "");
  EXPECT_EQ(robust::RtfGroupProblem(scan.Rtf), "");
  // Shown escaped; in the topic id and the links to it, mapped alike to a
  // context string, so the two still match.
  const struct {
    std::string Shown, Id;
  } names[] = {{"A\\}B", "TOdd_A_B"}, {"C\\\\D", "TOdd_C_D"}, {"E'\\{'F", "TOdd_E___F"}};
  for (const auto& n : names) {
    EXPECT_NE(scan.Rtf.find(TopicMark(n.Id)), std::string::npos) << n.Id;
    EXPECT_NE(scan.Rtf.find("{\\f0\\fs20\\uldb " + n.Shown + "}{\\v " + n.Id + ">main}"), std::string::npos) << n.Id;
  }
}

}  // namespace
}  // namespace qm
