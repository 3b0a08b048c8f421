// Inputs far larger than any real one: the command line gets through them in
// memory proportional to what it reads, and loses nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "robustness/RobustSupport.h"
#include "support/TestSupport.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// About 12 kB of unit text: notes in a comment, constants, a class, a record,
// a variable of an anonymous record type and routines.
std::string UnitBlock() {
  std::string block = "{ Notes\r\n";
  for (int i = 0; i < 90; ++i)
    block += "    Line " + std::to_string(i) +
             " of the notes: what the following declarations are for, and how to use them.\r\n";
  block += "}\r\nconst\r\n";
  for (int i = 0; i < 60; ++i) {
    std::string n = std::to_string(i);
    block += "  Limit" + n + " = " + n + "; Caption" + n + " = 'A caption (" + n + ")';\r\n";
  }
  block +=
      "type\r\n  { A described shape. }\r\n  TShape = class(TGraphicControl)\r\n  private\r\n    FPen: TPen;\r\n"
      "  public\r\n    procedure Paint; override;\r\n    function HitTest(X, Y: Integer): Boolean; virtual;\r\n"
      "  published\r\n    property Pen: TPen read FPen write SetPen;\r\n"
      "    property OnPaint: TNotifyEvent read FOnPaint;\r\n  end;\r\n"
      "  TRange = record Low, High: Integer; end;\r\nvar\r\n  Ranges: array[0..9] of record A, B: Integer; end;\r\n";
  for (int i = 0; i < 15; ++i)
    block += "function Convert" + std::to_string(i) + "(Value: Integer; const Name: string): Integer; stdcall;\r\n";
  return block;
}

TEST(HugeInput, AHundredMegabyteUnitIsScannedInMemoryBoundedByItsSize) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "under AddressSanitizer the resident size holds shadow memory and the allocator's "
                    "quarantine (0.9 GB here against 0.34 GB without), so the bound says nothing; the same "
                    "code paths run under it in the smaller tests";
  test::TTempDir dir;
  const std::string head = "unit Big;\r\ninterface\r\nuses Classes;\r\n";
  const std::string block = UnitBlock();
  const size_t blocks = (100u * 1024 * 1024 - head.size()) / block.size();
  {
    std::string unit = head;
    unit.reserve(head.size() + blocks * block.size() + 32);
    for (size_t i = 0; i < blocks; ++i) unit += block;
    unit += "implementation\r\nend.\r\n";
    test::WriteFile(dir / "Big.pas", unit);
  }
  const auto unitSize = static_cast<long>(fs::file_size(dir / "Big.pas"));
  ASSERT_GE(unitSize, 100L * 1000 * 1000);
  fs::create_directory(dir / "help");

  robust::TCliRunOptions limits;
  limits.Seconds = 600;
  robust::TCliRun run =
      robust::RunCli({"--project", dir / "help/Big.hpj", "--template", dir / "Big.pas"}, dir.Path(), limits);
  ASSERT_EQ(run.Signal, 0);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  // The unit text, its prepared copy, the scanner's copy and the lists are
  // each about as large as the unit; the topic file is written as it grows.
  EXPECT_LT(run.MaxRssKb * 1024, 8 * unitSize) << "peak " << run.MaxRssKb / 1024 << " MB";

  const std::string rtf = test::ReadFile(dir / "help/Big.rtf");
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_EQ(rtf.back(), '}');
  EXPECT_EQ(robust::RtfGroupProblem(rtf), "");
  size_t classTopics = 0;
  for (size_t at = 0; (at = rtf.find(robust::TopicMark("TShape_Component"), at)) != std::string::npos; ++at)
    ++classTopics;
  EXPECT_EQ(classTopics, blocks);
  // The last constant of the last block made it into the unit topic.
  EXPECT_NE(rtf.rfind("Caption59 = 'A caption (59)';\\par"), std::string::npos);
  const std::string links = test::ReadFile(dir / "help/Big.txt");
  EXPECT_EQ(links.size(), blocks * std::string("HitTest=TShape_HitTest@Big.hlp\r\n"
                                               "Pen=TShape_Pen@Big.hlp\r\nOnPaint=TShape_OnPaint@Big.hlp\r\n").size());
}

TEST(HugeInput, AFiftyMegabyteProjectIsOpenedAppendedToAndSavedWhole) {
  test::TTempDir dir;
  std::string files;
  {
    std::string project = "; a project grown out of all proportion\r\n[OPTIONS]\r\n";
    for (int i = 0; i < 560000; ++i)
      project += "Key" + std::to_string(i) + " = a value that nobody reads, kept only to make the file large\r\n";
    project += "[FILES]\r\n";
    for (int i = 0; i < 600000; ++i) files += "unit" + std::to_string(i) + ".rtf\r\n";
    project += files + "[WINDOWS]\r\nmain=x\r\n";
    ASSERT_GE(project.size(), 50u * 1000 * 1000);
    test::WriteFile(dir / "Lib.hpj", project);
  }
  test::WriteFile(dir / "Small.pas", "unit Small;\r\ninterface\r\ntype TS = class procedure A; end;\r\nimplementation\r\n");

  robust::TCliRun run = robust::RunCli({"--project", dir / "Lib.hpj", "--append", dir / "Small.pas"}, dir.Path());
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const std::string saved = test::ReadFile(dir / "Lib.hpj");
  // Every listed file, in order, then the new one; the rest of the project
  // as it was.
  EXPECT_NE(saved.find("\r\n[FILES]\r\n" + files + "Small.rtf\r\n[WINDOWS]\r\nmain=x\r\n"), std::string::npos);
  EXPECT_NE(saved.find("Key559999 = a value that nobody reads"), std::string::npos);
  EXPECT_TRUE(test::FileExists(dir / "Small.rtf"));
}

}  // namespace
}  // namespace qm
