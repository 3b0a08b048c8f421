#include "Coverage.h"

#include <cstdio>

#include "driver/UnitText.h"
#include "scanner/PasScanner.h"
#include "text/Paths.h"
#include "text/StringList.h"

namespace qm::cli {

int TUnitCoverage::TotalTopics() const {
  int total = 0;
  for (const auto& [kind, count] : Topics) total += count;
  return total;
}

std::map<std::string, int> CountTopics(const std::string& rtf) {
  static const std::string marker = "{\\footnote \\plain {\\super $} ";
  static const std::map<std::string, std::string> kindOfWord = {
      {"Unit", "unit"}, {"Component", "class"}, {"Method", "method"},
      {"Event", "event"}, {"Property", "property"}};
  std::map<std::string, int> counts;
  for (const char* kind : kTopicKinds) counts[kind] = 0;
  size_t at = 0;
  while ((at = rtf.find(marker, at)) != std::string::npos) {
    at += marker.size();
    size_t end = rtf.find("}}", at);
    if (end == std::string::npos) break;
    std::string title = rtf.substr(at, end - at);
    size_t blank = title.rfind(' ');
    if (blank == std::string::npos) continue;  // a member list popup
    auto kind = kindOfWord.find(title.substr(blank + 1));
    if (kind != kindOfWord.end()) ++counts[kind->second];
  }
  return counts;
}

void LocateDeclarations(TUnitCoverage& unit) {
  unit.Lines.assign(unit.Missing.size(), 0);
  std::string text;
  try {
    text = JoinLinesCrlf(ReadFileBytes(unit.UnitPath));
  } catch (const std::exception&) {
    return;  // lines stay unknown
  }
  for (size_t i = 0; i < unit.Missing.size(); ++i) {
    const TPlaceholderNote& note = unit.Missing[i];
    TPasScanner scanner;
    scanner.SetSource(text.c_str());
    scanner.SetRunPos(0);
    bool found = false;
    if (note.Kind == "unit") {
      while (scanner.Token.Kind != tkEndOfText && scanner.Token.Kind != tkUnit) scanner.NextToken();
      found = scanner.Token.Kind == tkUnit;
    } else if (note.Kind == "class") {
      found = scanner.FindTypeDecl(note.ClassName) >= 0;
    } else {
      found = scanner.FindMember(note.ClassName, note.MemberName) >= 0;
    }
    if (found) unit.Lines[i] = LineOfOffset(text, scanner.Token.Position);
  }
}

namespace {

std::string Percent(int described, int total) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f%%", total == 0 ? 100.0 : 100.0 * described / total);
  return buffer;
}

std::string Line(const std::string& name, int missing, int total) {
  return "  " + name + ": " + std::to_string(total - missing) + " of " + std::to_string(total) +
         " topics described (" + Percent(total - missing, total) + "), " + std::to_string(missing) +
         " with \"" + kNoDescription + "\"\n";
}

std::map<std::string, int> MissingByKind(const TUnitCoverage& unit) {
  std::map<std::string, int> missing;
  for (const char* kind : kTopicKinds) missing[kind] = 0;
  for (const TPlaceholderNote& note : unit.Missing) ++missing[note.Kind];
  return missing;
}

}  // namespace

std::string CoverageSummary(const std::vector<TUnitCoverage>& units) {
  std::string out = "Description coverage:\n";
  int allMissing = 0, allTotal = 0;
  std::map<std::string, int> kindMissing, kindTotal;
  for (const TUnitCoverage& unit : units) {
    int missing = static_cast<int>(unit.Missing.size());
    out += Line(unit.Unit, missing, unit.TotalTopics());
    allMissing += missing;
    allTotal += unit.TotalTopics();
    for (const auto& [kind, count] : MissingByKind(unit)) kindMissing[kind] += count;
    for (const auto& [kind, count] : unit.Topics) kindTotal[kind] += count;
  }
  out += Line("total", allMissing, allTotal);
  out += "  without description, by kind:";
  const char* separator = " ";
  for (const char* kind : kTopicKinds) {
    out += separator + std::string(kind) + " " + std::to_string(kindMissing[kind]) + " of " +
           std::to_string(kindTotal[kind]);
    separator = ", ";
  }
  out += "\n";
  return out;
}

std::string CoverageReport(const std::vector<TUnitCoverage>& units) {
  std::string out = "unit\tkind\ttopic\tline\n";
  for (const TUnitCoverage& unit : units)
    for (size_t i = 0; i < unit.Missing.size(); ++i) {
      const TPlaceholderNote& note = unit.Missing[i];
      int line = i < unit.Lines.size() ? unit.Lines[i] : 0;
      out += unit.Unit + "\t" + note.Kind + "\t" + note.TopicId + "\t" +
             (line > 0 ? std::to_string(line) : std::string()) + "\n";
    }
  return out;
}

double DescribedPercent(const std::vector<TUnitCoverage>& units) {
  int missing = 0, total = 0;
  for (const TUnitCoverage& unit : units) {
    missing += static_cast<int>(unit.Missing.size());
    total += unit.TotalTopics();
  }
  return total == 0 ? 100.0 : 100.0 * (total - missing) / total;
}

}  // namespace qm::cli
