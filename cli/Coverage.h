#pragma once
#include <string>
#include <vector>

#include "rtf/TopicWriter.h"

namespace qm::cli {

// The topics of one scanned unit, as its scan reported them.
struct TUnitCoverage {
  std::string Unit;  // the unit as named on the command line
  TScanReport Report;

  int TotalTopics() const { return static_cast<int>(Report.Topics.size()); }
  int Missing() const { return Report.Undescribed(); }
};

// The summary: a line per unit, the total and the missing ones by kind;
// "Description coverage: no unit scanned" when there are no units.
std::string CoverageSummary(const std::vector<TUnitCoverage>& units);
// The total alone in one line (what --quiet prints).
std::string CoverageTotal(const std::vector<TUnitCoverage>& units);
// The topics written with the placeholder, a row each: unit, kind, topic id
// and the line of the declaration.
std::string CoverageReport(const std::vector<TUnitCoverage>& units);  // TSV
std::string CoverageReportJson(const std::vector<TUnitCoverage>& units);
// Share of described topics in percent; 100 when there are none.
double DescribedPercent(const std::vector<TUnitCoverage>& units);

}  // namespace qm::cli
