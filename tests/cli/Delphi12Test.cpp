// The Delphi 12 mode through the command line: a whole generated library in
// one project, and units in each text encoding.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <set>
#include <sstream>

#include "CliRun.h"
#include "support/ModernUnitGenerator.h"
#include "support/TestSupport.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Every "#" footnote's id, and every jump's target without its window.
std::vector<std::string> Between(const std::string& rtf, const std::string& open, const std::string& stop) {
  std::vector<std::string> found;
  for (std::size_t at = rtf.find(open); at != std::string::npos; at = rtf.find(open, at + 1)) {
    const std::size_t from = at + open.size();
    found.push_back(rtf.substr(from, rtf.find_first_of(stop, from) - from));
  }
  return found;
}

bool IsContextString(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  });
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class Delphi12Test : public testing::Test {
 protected:
  int Run(const std::vector<std::string>& args) {
    std::ostringstream out;
    const int exit = cli::RunCommandLine(args, out, err, false);
    return exit;
  }
  test::TTempDir dir;
  std::ostringstream err;
};

TEST_F(Delphi12Test, TwoHundredUnitsMakeOneProjectOfUniqueIds) {
  constexpr int kUnits = 200;
  fs::create_directories(dir / "src");
  std::vector<test::TGeneratedUnit> units;
  int undocumented = 0;
  for (int i = 0; i < kUnits; ++i) {
    units.push_back(test::GenerateModernUnit(i));
    test::WriteFile(dir / ("src/" + units.back().Name + ".pas"), units.back().Text);
    undocumented += units.back().Undocumented;
  }
  ASSERT_EQ(Run({"--project", dir / "help/Acme.hpj", "--delphi", "12", "--standard-dir", QM_BIN_DIR, "--template",
                 "--report", dir / "gaps.json", "-q", dir / "src"}),
            0)
      << err.str();

  std::set<std::string> ids;
  std::vector<std::string> jumps;
  for (const test::TGeneratedUnit& unit : units) {
    SCOPED_TRACE(unit.Name);
    const std::string rtf = test::ReadFile(dir / ("help/" + unit.Name + ".rtf"));
    ASSERT_FALSE(rtf.empty());
    for (const std::string& id : Between(rtf, "{\\super #} ", "}")) {
      EXPECT_TRUE(IsContextString(id)) << id;
      EXPECT_TRUE(ids.insert(Upper(id)).second) << "twice in the project: " << id;
    }
    for (const std::string& target : Between(rtf, "{\\v ", "}>")) jumps.push_back(target);
    for (const std::string& doc : unit.DocTexts) EXPECT_NE(rtf.find(doc), std::string::npos) << doc;
    // The template names each member topic by the same id.
    const std::string lines = test::ReadFile(dir / ("help/" + unit.Name + ".txt"));
    EXPECT_NE(lines.find("Add=" + unit.Name + ".TNode.Add@Acme.hlp\r\n"), std::string::npos);
  }
  EXPECT_TRUE(ids.count(Upper(test::GeneratedUnitName(5))));
  EXPECT_TRUE(ids.count(Upper(test::GeneratedUnitName(5) + ".TNode.TEntry.Key")));
  // Jumps land in the project, a cross-unit <seealso> too, or in the library's help.
  EXPECT_NE(std::find(jumps.begin(), jumps.end(), test::GeneratedUnitName(8) + ".TNode"), jumps.end());
  for (const std::string& target : jumps)
    EXPECT_TRUE(ids.count(Upper(target)) || target.find("@vcl12.hlp") != std::string::npos) << target;
  // Coverage counts the comments: the only gaps are the members left without one.
  const auto gaps = nlohmann::json::parse(test::ReadFile(dir / "gaps.json"));
  EXPECT_EQ(static_cast<int>(gaps.size()), undocumented);
  for (const auto& gap : gaps) EXPECT_NE(gap["topic"].get<std::string>().find("Undocumented"), std::string::npos);
  const std::string project = test::ReadFile(dir / "help/Acme.hpj");
  EXPECT_NE(project.find(test::GeneratedUnitName(199) + ".rtf"), std::string::npos);
}

TEST_F(Delphi12Test, EveryTextEncodingReadsRight) {
  // "Größe – © 日本語" in a comment and a constant, in four encodings.
  const std::string utf8 = "Gr\xC3\xB6\xC3\x9F" "e \xE2\x80\x93 \xC2\xA9 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
  auto unitText = [](const std::string& name, const std::string& text) {
    return "unit " + name + ";\r\ninterface\r\ntype\r\n  /// <summary>" + text + "</summary>\r\n  TThing = class\r\n  end;\r\n"
           "implementation\r\nend.\r\n";
  };
  auto utf16 = [](const std::string& ascii, const std::u16string& wide, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    std::u16string all;
    for (char c : ascii.substr(0, ascii.find('#'))) all += static_cast<char16_t>(c);
    all += wide;
    for (char c : ascii.substr(ascii.find('#') + 1)) all += static_cast<char16_t>(c);
    for (char16_t u : all) {
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      out += bigEndian ? hi : lo;
      out += bigEndian ? lo : hi;
    }
    return out;
  };
  const std::u16string wide = u"Gr\u00F6\u00DFe \u2013 \u00A9 \u65E5\u672C\u8A9E";
  fs::create_directories(dir / "src");
  test::WriteFile(dir / "src/Plain8.pas", unitText("Plain8", utf8));
  test::WriteFile(dir / "src/Marked8.pas", "\xEF\xBB\xBF" + unitText("Marked8", utf8));
  test::WriteFile(dir / "src/Wide.pas", utf16(unitText("Wide", "#"), wide, false));
  test::WriteFile(dir / "src/WideBig.pas", utf16(unitText("WideBig", "#"), wide, true));
  // Not valid UTF-8: Windows-1252, as before ("Hörz").
  test::WriteFile(dir / "src/Old.pas", unitText("Old", "H\xF6rz"));
  ASSERT_EQ(Run({"--project", dir / "help/T.hpj", "--delphi", "12", "-q", dir / "src"}), 0) << err.str();
  for (const char* name : {"Plain8", "Marked8", "Wide", "WideBig"})
    EXPECT_NE(test::ReadFile(dir / ("help/" + std::string(name) + ".rtf"))
                  .find("Gr\xF6\xDF" "e \x96 \xA9 \\u26085?\\u26412?\\u-30050?"),
              std::string::npos)
        << name;
  EXPECT_NE(test::ReadFile(dir / "help/Old.rtf").find("H\xF6rz"), std::string::npos);
}

}  // namespace
}  // namespace qm
