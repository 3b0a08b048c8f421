#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "driver/HelpGenerator.h"

namespace qm::cli {

// Topic kinds in report order.
inline const char* const kTopicKinds[] = {"unit", "class", "method", "event", "property"};

// The topics of one scanned unit and which of them carry the placeholder.
struct TUnitCoverage {
  std::string Unit;                       // the unit as named on the command line
  std::string UnitPath;                   // its full path
  std::map<std::string, int> Topics;      // kind -> topics written
  std::vector<TPlaceholderNote> Missing;  // topics written with the placeholder
  std::vector<int> Lines;                 // declaration line per missing topic, 0 = unknown

  int TotalTopics() const;
};

// Counts the unit, class and member topics of a written topic file by their
// "$" footnotes (the title's last word tells the kind; popups have none).
// Fed piece by piece, so a large topic file is never held whole.
class TTopicCounter {
 public:
  TTopicCounter();
  void Feed(std::string_view chunk);
  const std::map<std::string, int>& Counts() const { return FCounts; }

 private:
  std::string FPending;  // an unfinished title at the end of the last chunk
  std::map<std::string, int> FCounts;
};

std::map<std::string, int> CountTopics(const std::string& rtf);
std::map<std::string, int> CountTopicsInFile(const std::string& path);

// Finds the 1-based line of each missing topic's declaration in the unit.
void LocateDeclarations(TUnitCoverage& unit);

// The summary: a line per unit, the total and the missing ones by kind;
// "Description coverage: no unit scanned" when there are no units.
std::string CoverageSummary(const std::vector<TUnitCoverage>& units);
// The total alone in one line (what --quiet prints).
std::string CoverageTotal(const std::vector<TUnitCoverage>& units);
// The topics lacking a description, a row each: unit, kind, topic id, line.
std::string CoverageReport(const std::vector<TUnitCoverage>& units);  // TSV
std::string CoverageReportJson(const std::vector<TUnitCoverage>& units);
// Share of described topics in percent; 100 when there are none.
double DescribedPercent(const std::vector<TUnitCoverage>& units);

}  // namespace qm::cli
