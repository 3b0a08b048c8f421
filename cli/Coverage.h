#pragma once
#include <string>
#include <vector>

#include "driver/CarryOver.h"
#include "rtf/TopicWriter.h"

namespace qm::cli {

// The topics of one scanned unit, as its scan reported them.
struct TUnitCoverage {
  std::string Unit;  // the unit as named on the command line
  TScanReport Report;
  // Descriptions of topics the unit no longer has, kept in its orphans file.
  std::vector<TOrphan> Orphans;

  int TotalTopics() const { return static_cast<int>(Report.Topics.size()); }
  int Missing() const { return Report.Undescribed(); }
};

// The summary: a line per unit, the total and the missing ones by kind;
// "Description coverage: no unit scanned" when there are no units.
std::string CoverageSummary(const std::vector<TUnitCoverage>& units);
// The total alone in one line (what --quiet prints).
std::string CoverageTotal(const std::vector<TUnitCoverage>& units);
// The topics written with the placeholder ("missing"), those whose text was
// carried from the earlier topic file ("carried") and the descriptions kept
// in an orphans file ("orphaned"), a row each: unit, kind, topic id, the line
// of the declaration and that state.
std::string CoverageReport(const std::vector<TUnitCoverage>& units);  // TSV
std::string CoverageReportJson(const std::vector<TUnitCoverage>& units);
// Share of described topics in percent; 100 when there are none.
double DescribedPercent(const std::vector<TUnitCoverage>& units);

}  // namespace qm::cli
