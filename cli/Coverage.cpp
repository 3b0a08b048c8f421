#include "Coverage.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "driver/UnitText.h"
#include "scanner/PasScanner.h"
#include "text/Errors.h"
#include "text/Paths.h"
#include "text/StringList.h"

namespace qm::cli {

int TUnitCoverage::TotalTopics() const {
  int total = 0;
  for (const auto& [kind, count] : Topics) total += count;
  return total;
}

namespace {

const std::string kTitleMarker = "{\\footnote \\plain {\\super $} ";
// A "$" title longer than this is no title of ours; it is not counted.
constexpr size_t kLongestTitle = 64 * 1024;

}  // namespace

TTopicCounter::TTopicCounter() {
  for (const char* kind : kTopicKinds) FCounts[kind] = 0;
}

void TTopicCounter::Feed(std::string_view chunk) {
  static const std::map<std::string, std::string, std::less<>> kindOfWord = {
      {"Unit", "unit"}, {"Component", "class"}, {"Method", "method"},
      {"Event", "event"}, {"Property", "property"}};
  FPending.append(chunk);
  size_t at = 0;
  size_t keepFrom = FPending.size() > kTitleMarker.size() ? FPending.size() - kTitleMarker.size() : 0;
  while ((at = FPending.find(kTitleMarker, at)) != std::string::npos) {
    size_t titleStart = at + kTitleMarker.size();
    size_t end = FPending.find("}}", titleStart);
    if (end == std::string::npos) {
      // The title goes on in the next chunk, unless it is far too long.
      if (FPending.size() - at <= kLongestTitle) keepFrom = at;
      break;
    }
    std::string_view title(FPending.data() + titleStart, end - titleStart);
    size_t blank = title.rfind(' ');
    if (blank != std::string_view::npos) {  // popups have no blank in their title
      auto kind = kindOfWord.find(title.substr(blank + 1));
      if (kind != kindOfWord.end()) ++FCounts[kind->second];
    }
    at = end + 2;
    keepFrom = std::max(at, keepFrom);
  }
  FPending.erase(0, std::min(keepFrom, FPending.size()));
}

std::map<std::string, int> CountTopics(const std::string& rtf) {
  TTopicCounter counter;
  counter.Feed(rtf);
  return counter.Counts();
}

std::map<std::string, int> CountTopicsInFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EAppError("Cannot open file \"" + path + "\". " + SystemReason(errno));
  TTopicCounter counter;
  std::vector<char> buffer(1 << 20);
  for (;;) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      throw EAppError("Cannot read file \"" + path + "\". " + SystemReason(error));
    }
    if (n == 0) break;
    counter.Feed(std::string_view(buffer.data(), static_cast<size_t>(n)));
  }
  ::close(fd);
  return counter.Counts();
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

constexpr const char* kNoUnit = "Description coverage: no unit scanned\n";

std::string CoverageSummary(const std::vector<TUnitCoverage>& units) {
  if (units.empty()) return kNoUnit;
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

std::string CoverageTotal(const std::vector<TUnitCoverage>& units) {
  if (units.empty()) return kNoUnit;
  int missing = 0, total = 0;
  for (const TUnitCoverage& unit : units) {
    missing += static_cast<int>(unit.Missing.size());
    total += unit.TotalTopics();
  }
  // The summary's total line with the heading in place of its indent and name.
  return "Description coverage:" + Line("", missing, total).substr(3);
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

namespace qm::cli {

std::string CoverageReportJson(const std::vector<TUnitCoverage>& units) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const TUnitCoverage& unit : units)
    for (size_t i = 0; i < unit.Missing.size(); ++i) {
      const TPlaceholderNote& note = unit.Missing[i];
      const int line = i < unit.Lines.size() ? unit.Lines[i] : 0;
      nlohmann::ordered_json row;
      row["unit"] = unit.Unit;
      row["kind"] = note.Kind;
      row["topic"] = note.TopicId;
      row["line"] = line > 0 ? nlohmann::ordered_json(line) : nlohmann::ordered_json(nullptr);
      rows.push_back(std::move(row));
    }
  // Paths need not be UTF-8; a byte that is not becomes U+FFFD rather than
  // making the report invalid JSON.
  return rows.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace qm::cli
