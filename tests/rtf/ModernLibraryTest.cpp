// A whole library in today's style, written as one help project: 200
// generated units with dotted names, generic and nested types, attributes
// and XML documentation, declaring the same type names over and over.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "modern/ModernReader.h"
#include "modern/UnitUnicode.h"
#include "rtf/ModernTopics.h"
#include "rtf/RtfCheck.h"
#include "rtf/TopicId.h"
#include "support/ModernUnitGenerator.h"
#include "support/TestSupport.h"
#include "text/StringList.h"

namespace qm {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(ModernLibrary, TwoHundredUnitsInOneProject) {
  constexpr int kUnits = 200;
  std::map<std::string, std::string> standard;
  TStringList list;
  list.LoadFromFile(std::string(QM_SOURCE_DIR) + "/data/standard12.txt");
  for (const std::string& line : list.Lines())
    if (const std::size_t eq = line.find('='); eq != std::string::npos)
      standard.emplace(Upper(line.substr(0, eq)), line.substr(eq + 1));

  struct TUnit {
    test::TGeneratedUnit Source;
    std::string Text;
    modern::TUnitModel Model;
    TModernIds Ids;
  };
  std::vector<TUnit> units(kUnits);
  TProjectSymbols symbols;
  for (int i = 0; i < kUnits; ++i) {
    TUnit& unit = units[static_cast<std::size_t>(i)];
    unit.Source = test::GenerateModernUnit(i);
    unit.Text = modern::DecodeUnitBytes(unit.Source.Text).Utf8;
    unit.Model = modern::ReadUnitModel(unit.Text);
    unit.Ids = PlanModernIds(unit.Source.Name, unit.Model);
    symbols.AddUnit(unit.Source.Name, unit.Model, unit.Ids);
  }

  std::set<std::string> projectIds;
  std::vector<std::string> jumps;
  int undocumentedTopics = 0, expectedUndocumented = 0;
  for (TUnit& unit : units) {
    SCOPED_TRACE(unit.Source.Name);
    TModernInput input;
    input.UnitName = unit.Source.Name;
    input.Text = unit.Text;
    input.Model = &unit.Model;
    input.Ids = &unit.Ids;
    input.Symbols = &symbols;
    input.Standard = [&](const std::string& name) {
      auto at = standard.find(Upper(name));
      return at == standard.end() ? std::string() : at->second;
    };
    input.HelpFileName = "Acme.hlp";
    TStringStream out;
    const TModernOutput output = WriteModernTopicFile(input, out);
    const std::string& rtf = out.Data();

    const test::TRtfShape shape = test::ReadRtfShape(rtf);
    EXPECT_TRUE(shape.Balanced);
    for (std::size_t at = rtf.find("{\\super #} "); at != std::string::npos; at = rtf.find("{\\super #} ", at + 1)) {
      const std::string id = rtf.substr(at + 11, rtf.find('}', at + 11) - at - 11);
      EXPECT_TRUE(IsTopicId(id)) << id;
      EXPECT_TRUE(projectIds.insert(Upper(id)).second) << "twice in the project: " << id;
    }
    jumps.insert(jumps.end(), shape.JumpTargets.begin(), shape.JumpTargets.end());
    // Every documented declaration has its text in the topic file.
    for (const std::string& doc : unit.Source.DocTexts) EXPECT_NE(rtf.find(doc), std::string::npos) << doc;
    for (const TTopicRecord& topic : output.Report.Topics) undocumentedTopics += topic.Described ? 0 : 1;
    expectedUndocumented += unit.Source.Undocumented;
    // Nested types are their own topics; their members are not the outer type's.
    EXPECT_NE(rtf.find("{\\super #} " + unit.Ids.Unit + ".TNode.TEntry.Key}}"), std::string::npos);
    EXPECT_EQ(rtf.find("{\\super #} " + unit.Ids.Unit + ".TNode.Key}}"), std::string::npos);
    // A standard member without a description of its own links out.
    EXPECT_EQ(rtf.find(".TNode.Align}}"), std::string::npos);
  }
  // The only placeholders are the declarations left without a comment.
  EXPECT_EQ(undocumentedTopics, expectedUndocumented);
  // Every jump lands in the project, or in the library's own help.
  for (const std::string& target : jumps)
    EXPECT_TRUE(projectIds.count(Upper(target)) || target.find("@vcl12.hlp") != std::string::npos) << target;
}

}  // namespace
}  // namespace qm
