#include <gtest/gtest.h>

#include "Coverage.h"

namespace qm::cli {
namespace {

TEST(Coverage, SummaryAndReportComeFromTheScanReport) {
  TUnitCoverage unit;
  unit.Unit = "Lamps.pas";
  unit.Report.Topics = {{TTopicKind::Unit, "Lamps_Unit", "", "", true, 1},
                        {TTopicKind::Class, "TLamp_Component", "TLamp", "", true, 5},
                        {TTopicKind::Method, "TLamp_Toggle", "TLamp", "Toggle", false, 12},
                        {TTopicKind::Method, "TLamp_Dim", "TLamp", "Dim", true, 13}};
  std::vector<TUnitCoverage> units = {unit};
  EXPECT_DOUBLE_EQ(DescribedPercent(units), 75.0);
  EXPECT_EQ(CoverageReport(units), "unit\tkind\ttopic\tline\tstate\nLamps.pas\tmethod\tTLamp_Toggle\t12\tmissing\n");

  // A description kept from the topic file counts as described and is listed
  // as carried; one whose topic is gone as orphaned, without a line.
  units[0].Report.Topics[3].Carried = true;
  units[0].Orphans = {{"TLamp_Old", "TLamp Old Method", "method", "Text."}};
  EXPECT_DOUBLE_EQ(DescribedPercent(units), 75.0);
  EXPECT_EQ(CoverageReport(units), "unit\tkind\ttopic\tline\tstate\n"
                                   "Lamps.pas\tmethod\tTLamp_Toggle\t12\tmissing\n"
                                   "Lamps.pas\tmethod\tTLamp_Dim\t13\tcarried\n"
                                   "Lamps.pas\tmethod\tTLamp_Old\t\torphaned\n");
  EXPECT_NE(CoverageReportJson(units).find("\"topic\": \"TLamp_Old\",\n    \"line\": null,\n    \"state\": \"orphaned\""),
            std::string::npos)
      << CoverageReportJson(units);
  const std::string summary = CoverageSummary(units);
  EXPECT_NE(summary.find("  Lamps.pas: 3 of 4 topics described (75.0%), 1 with"), std::string::npos);
  EXPECT_NE(summary.find("by kind: unit 0 of 1, class 0 of 1, method 1 of 2, event 0 of 0, property 0 of 0\n"),
            std::string::npos)
      << summary;
  EXPECT_DOUBLE_EQ(DescribedPercent({}), 100.0);
}

}  // namespace
}  // namespace qm::cli
