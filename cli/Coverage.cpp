#include "Coverage.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>

namespace qm::cli {

namespace {

constexpr TTopicKind kKinds[] = {TTopicKind::Unit, TTopicKind::Class, TTopicKind::Method, TTopicKind::Event,
                                 TTopicKind::Property};

std::string Percent(int described, int total) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f%%", total == 0 ? 100.0 : 100.0 * described / total);
  return buffer;
}

std::string Line(const std::string& name, int missing, int total) {
  return "  " + name + ": " + std::to_string(total - missing) + " of " + std::to_string(total) +
         " topics described (" + Percent(total - missing, total) + "), " + std::to_string(missing) + " with \"" +
         std::string(kNoDescription) + "\"\n";
}

constexpr const char* kNoUnit = "Description coverage: no unit scanned\n";

}  // namespace

std::string CoverageSummary(const std::vector<TUnitCoverage>& units) {
  if (units.empty()) return kNoUnit;
  std::string out = "Description coverage:\n";
  int allMissing = 0, allTotal = 0;
  int kindMissing[std::size(kKinds)] = {}, kindTotal[std::size(kKinds)] = {};
  for (const TUnitCoverage& unit : units) {
    out += Line(unit.Unit, unit.Missing(), unit.TotalTopics());
    allMissing += unit.Missing();
    allTotal += unit.TotalTopics();
    for (const TTopicRecord& topic : unit.Report.Topics) {
      ++kindTotal[static_cast<size_t>(topic.Kind)];
      kindMissing[static_cast<size_t>(topic.Kind)] += !topic.Described;
    }
  }
  out += Line("total", allMissing, allTotal);
  out += "  without description, by kind:";
  const char* separator = " ";
  for (TTopicKind kind : kKinds) {
    const auto k = static_cast<size_t>(kind);
    out += separator + std::string(TopicKindName(kind)) + " " + std::to_string(kindMissing[k]) + " of " +
           std::to_string(kindTotal[k]);
    separator = ", ";
  }
  out += "\n";
  return out;
}

std::string CoverageTotal(const std::vector<TUnitCoverage>& units) {
  if (units.empty()) return kNoUnit;
  int missing = 0, total = 0;
  for (const TUnitCoverage& unit : units) {
    missing += unit.Missing();
    total += unit.TotalTopics();
  }
  // The summary's total line with the heading in place of its indent and name.
  return "Description coverage:" + Line("", missing, total).substr(3);
}

namespace {

// A row of the report.
struct TReportRow {
  const std::string& Unit;
  std::string Kind;
  const std::string& Topic;
  std::int32_t Line;
  const char* State;
};

template <typename TVisit>
void ForEachReportRow(const std::vector<TUnitCoverage>& units, TVisit visit) {
  for (const TUnitCoverage& unit : units) {
    for (const TTopicRecord& topic : unit.Report.Topics)
      if (!topic.Described || topic.Carried)
        visit(TReportRow{unit.Unit, std::string(TopicKindName(topic.Kind)), topic.Id, topic.Line,
                         topic.Carried ? "carried" : "missing"});
    for (const TOrphan& orphan : unit.Orphans) visit(TReportRow{unit.Unit, orphan.Kind, orphan.Id, 0, "orphaned"});
  }
}

}  // namespace

std::string CoverageReport(const std::vector<TUnitCoverage>& units) {
  std::string out = "unit\tkind\ttopic\tline\tstate\n";
  ForEachReportRow(units, [&](const TReportRow& row) {
    out.append(row.Unit).append("\t").append(row.Kind).append("\t").append(row.Topic);
    out.append("\t").append(row.Line > 0 ? std::to_string(row.Line) : std::string());
    out.append("\t").append(row.State).append("\n");
  });
  return out;
}

std::string CoverageReportJson(const std::vector<TUnitCoverage>& units) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  ForEachReportRow(units, [&](const TReportRow& row) {
    nlohmann::ordered_json item;
    item["unit"] = row.Unit;
    item["kind"] = row.Kind;
    item["topic"] = row.Topic;
    item["line"] = row.Line > 0 ? nlohmann::ordered_json(row.Line) : nlohmann::ordered_json(nullptr);
    item["state"] = row.State;
    rows.push_back(std::move(item));
  });
  // Paths need not be UTF-8; a byte that is not becomes U+FFFD rather than
  // making the report invalid JSON.
  return rows.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

double DescribedPercent(const std::vector<TUnitCoverage>& units) {
  int missing = 0, total = 0;
  for (const TUnitCoverage& unit : units) {
    missing += unit.Missing();
    total += unit.TotalTopics();
  }
  return total == 0 ? 100.0 : 100.0 * (total - missing) / total;
}

}  // namespace qm::cli
