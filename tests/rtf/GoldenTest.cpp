#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "driver/Scan.h"
#include "rtf/RtfCheck.h"
#include "support/TestSupport.h"
#include "text/FileStream.h"
#include "text/StringList.h"

namespace qm {
namespace {

const std::string kFixtures = std::string(QM_TEST_DATA) + "/rtf/";
const std::string kFixtureLists = kFixtures + "std/";
const std::string kShippedLists = std::string(QM_SOURCE_DIR) + "/data/";

// The RTF file of a whole scan of Unit, with the standard list of Version
// from ListFolder, and the topics its report lists with the placeholder.
struct TScanResult {
  std::string Rtf;
  std::vector<TTopicRecord> Notes;
  std::set<std::string> StandardTargets;  // trimmed first-match target of every listed name
};

TScanResult Scan(const std::string& unitPath, const std::string& listFolder, int version = 5) {
  test::TTempDir dir;
  TStandardList standard;
  standard.LoadFromFile(listFolder + "standard" + std::to_string(version) + ".txt");
  TScanOptions options;
  options.ProjectFile = dir / "Help.hpj";
  options.Standard = &standard;
  TFileSink sink;
  qm::TScanResult scan = ScanUnit(unitPath, ReadFileBytes(unitPath), options, sink);
  TScanResult result;
  result.Rtf = test::ReadFile(scan.RtfFile);
  for (const TTopicRecord& topic : scan.Report.Topics)
    if (!topic.Described) result.Notes.push_back(topic);
  for (int i = 0; i < standard.Count(); ++i) {
    std::string name = standard.Names(i);
    if (name != standard[i]) result.StandardTargets.insert(test::Trimmed(standard.Lookup(name)));
  }
  return result;
}

// Every jump leads somewhere: to a topic of the same file or to a standard
// target; the groups balance; the file has its frame.
void ExpectComplete(const TScanResult& scan, const std::string& what) {
  SCOPED_TRACE(what);
  test::TRtfShape shape = test::ReadRtfShape(scan.Rtf);
  EXPECT_TRUE(shape.Balanced) << (shape.Problems.empty() ? "" : shape.Problems[0]);
  for (const std::string& target : shape.JumpTargets) {
    bool known = shape.TopicIds.count(target) > 0 || scan.StandardTargets.count(target) > 0;
    EXPECT_TRUE(known) << "jump to nowhere: \"" << target << "\"";
  }
  ASSERT_GE(scan.Rtf.size(), 467u);
  EXPECT_EQ(scan.Rtf.compare(0, 11, "{\\rtf1\\ansi"), 0);
  EXPECT_EQ(scan.Rtf.compare(464, 2, "\r\n"), 0);
  EXPECT_EQ(scan.Rtf.back(), '}');

  // Each placeholder is reported once, for a topic of this file.
  size_t placeholders = 0;
  for (size_t at = scan.Rtf.find(kNoDescription); at != std::string::npos;
       at = scan.Rtf.find(kNoDescription, at + 1))
    ++placeholders;
  EXPECT_EQ(placeholders, scan.Notes.size());
  for (const TTopicRecord& note : scan.Notes) EXPECT_TRUE(shape.TopicIds.count(note.Id)) << note.Id;
}

// The golden files hold this line in place of the class picture, so that they
// stay readable and don't depend on the picture's pixels; the comparison puts
// the picture text back, so the whole output is still compared byte for byte.
const std::string kPictureMark = "<<PICTFILE>>";

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

size_t FirstDifference(const std::string& a, const std::string& b) {
  auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return static_cast<size_t>(ia - a.begin());
}

bool Regenerating() {
  const char* regen = std::getenv("QM_REGEN_GOLDEN");
  return regen != nullptr && std::string(regen) == "1";
}

// Written against the expected file at GoldenPath, byte for byte; with
// QM_REGEN_GOLDEN=1 the expected file is rewritten instead
// (scripts/regen-golden.sh): read it before committing.
void ExpectGolden(const std::string& written, const std::string& goldenPath) {
  if (Regenerating()) {
    test::WriteFile(goldenPath, ReplaceAll(written, std::string(ClassPictureRtf()), kPictureMark));
    return;
  }
  ASSERT_TRUE(test::FileExists(goldenPath)) << goldenPath;
  const std::string golden =
      ReplaceAll(test::ReadFile(goldenPath), kPictureMark, std::string(ClassPictureRtf()));
  if (written != golden) {
    size_t at = FirstDifference(written, golden);
    size_t from = at < 80 ? 0 : at - 80;
    ADD_FAILURE() << "differs from " << goldenPath << " at byte " << at << "\n  written:  "
                  << written.substr(from, 200) << "\n  expected: " << golden.substr(from, 200);
  }
}

class GoldenTest : public ::testing::TestWithParam<const char*> {};

// The whole output of a scan, byte for byte.
TEST_P(GoldenTest, WholeFileMatchesTheExpectedOne) {
  const std::string name = GetParam();
  TScanResult scan = Scan(kFixtures + name + ".pas", kFixtureLists);
  ExpectGolden(scan.Rtf, kFixtures + name + ".rtf");
  if (Regenerating()) GTEST_SKIP() << "rewrote the expected file of " << name;
  ExpectComplete(scan, name);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenTest, ::testing::Values("Blinkers", "Meters", "EmptyUnit"));

// Today's units: the topic file and the link template of every construct
// fixture, scanned as the command line does, with the shipped list and the
// declarations of all the fixtures as the project's symbols.
const std::string kModernFixtures = std::string(QM_TEST_DATA) + "/modern/";
const char* const kModernUnits[] = {"Lib.Directives", "Lib.Docs",   "Lib.Generics",
                                    "Lib.Nested",     "Lib.Records", "Lib.Visibility"};

class ModernGoldenTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ModernGoldenTest, TopicFileAndTemplateMatchTheExpectedOnes) {
  TProjectSymbols symbols;
  for (const char* unit : kModernUnits) {
    const std::string path = kModernFixtures + unit + ".pas";
    AddModernUnitSymbols(symbols, path, ReadFileBytes(path));
  }
  TStandardList standard;
  standard.LoadFromFile(kShippedLists + "standard12.txt");
  test::TTempDir dir;
  TScanOptions options;
  options.ProjectFile = dir / "Comps.hpj";
  options.DelphiVersion = 12;
  options.Template = true;
  options.Standard = &standard;
  options.Symbols = &symbols;
  const std::string name = GetParam();
  const std::string path = kModernFixtures + name + ".pas";
  TFileSink sink;
  const qm::TScanResult scan = ScanUnit(path, ReadFileBytes(path), options, sink);
  const std::string rtf = test::ReadFile(scan.RtfFile);
  ExpectGolden(rtf, kModernFixtures + name + ".rtf");
  ExpectGolden(scan.TemplateFile.empty() ? std::string() : test::ReadFile(scan.TemplateFile),
               kModernFixtures + name + ".txt");
  if (Regenerating()) GTEST_SKIP() << "rewrote the expected files of " << name;
  EXPECT_TRUE(test::ReadRtfShape(rtf).Balanced);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ModernGoldenTest, ::testing::ValuesIn(kModernUnits));

TEST(CompletenessTest, ExamplesUnderEveryShippedList) {
  std::vector<std::string> units;
  const std::filesystem::path examples = std::string(QM_SOURCE_DIR) + "/examples";
  if (std::filesystem::is_directory(examples))
    for (const auto& entry : std::filesystem::directory_iterator(examples))
      if (entry.path().extension() == ".pas") units.push_back(entry.path().string());
  if (units.empty()) GTEST_SKIP() << "no examples/*.pas yet";
  std::sort(units.begin(), units.end());
  for (const std::string& unit : units)
    for (int version : {5, 6, 7})
      ExpectComplete(Scan(unit, kShippedLists, version), unit + " with list " + std::to_string(version));
}

TEST(CompletenessTest, FixturesUnderTheShippedList) {
  for (const char* name : {"Blinkers", "Meters", "EmptyUnit"})
    ExpectComplete(Scan(kFixtures + name + ".pas", kShippedLists, 7), name);
}

}  // namespace
}  // namespace qm
