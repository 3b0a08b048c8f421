#include <gtest/gtest.h>

#include "Coverage.h"

namespace qm::cli {
namespace {

TEST(Coverage, TopicsAreCountedByTitleAlsoWhenFedInSmallPieces) {
  const std::string rtf =
      "{\\rtf1{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} Lamps Unit}}\\page\r\n"
      "{\\footnote \\plain {\\super $} TLamp Component}}"
      "{\\footnote \\plain {\\super $} Lamps_TLamp_Methods_Popup}}"
      "{\\footnote \\plain {\\super $} TLamp Toggle Method}}"
      "{\\footnote \\plain {\\super $} TLamp Toggle Method}}"
      "{\\footnote \\plain {\\super $} TLamp OnChange Event}}"
      "{\\footnote \\plain {\\super $} TLamp Lit Property}}}";
  const std::map<std::string, int> expected = {
      {"unit", 1}, {"class", 1}, {"method", 2}, {"event", 1}, {"property", 1}};
  EXPECT_EQ(CountTopics(rtf), expected);
  for (size_t piece : {1u, 2u, 3u, 7u, 29u, 64u}) {
    TTopicCounter counter;
    for (size_t at = 0; at < rtf.size(); at += piece) counter.Feed(std::string_view(rtf).substr(at, piece));
    EXPECT_EQ(counter.Counts(), expected) << "pieces of " << piece;
  }
}

TEST(Coverage, SummaryAndReportAgreeWithTheNotes) {
  TUnitCoverage unit;
  unit.Unit = "Lamps.pas";
  unit.Topics = {{"unit", 1}, {"class", 1}, {"method", 2}, {"event", 0}, {"property", 0}};
  unit.Missing = {{"method", "TLamp_Toggle", "TLamp", "Toggle"}};
  unit.Lines = {12};
  std::vector<TUnitCoverage> units = {unit};
  EXPECT_DOUBLE_EQ(DescribedPercent(units), 75.0);
  EXPECT_EQ(CoverageReport(units), "unit\tkind\ttopic\tline\nLamps.pas\tmethod\tTLamp_Toggle\t12\n");
  EXPECT_NE(CoverageSummary(units).find("  Lamps.pas: 3 of 4 topics described (75.0%), 1 with"),
            std::string::npos);
  EXPECT_DOUBLE_EQ(DescribedPercent({}), 100.0);
}

}  // namespace
}  // namespace qm::cli
