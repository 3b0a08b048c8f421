#include "window/HelpGenerator.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>

#include "driver/UnitList.h"
#include "driver/UnitText.h"
#include "text/Errors.h"
#include "text/FileStream.h"
#include "text/Paths.h"
#include "text/StringList.h"

namespace qm {

namespace {

// The actions a scan switches off, in the order it switches them.
constexpr TAppAction kScanLocked[] = {TAppAction::ScanUnit, TAppAction::SaveProject, TAppAction::NewProject,
                                      TAppAction::Exit, TAppAction::OpenProject};

}  // namespace

void THelpGenerator::ListOnce(const std::string& topicFile) {
  // A unit scanned again keeps its one line: its topic file was replaced.
  for (const std::string& line : SplitLines(FWindow.ListText()))
    if (line == topicFile) return;
  FWindow.ListAppend(topicFile);
}

IOutputSink& THelpGenerator::Output() {
  static TFileSink program;
  return Sink ? *Sink : program;
}

THelpGenerator::THelpGenerator(IWindowServices& window, std::string standardFolder)
    : FStandardFolder(std::move(standardFolder)), FWindow(window) {}

void THelpGenerator::FormCreate() {
  FDelphiVersion = 5;
  FStandardList.Clear();
  LoadStandardList();
}

void THelpGenerator::SelectDelphiVersion(int tag) {
  FDelphiVersion = tag;
  // Emptied first, so a failed load leaves no list of the previous version behind.
  FStandardList.Clear();
  LoadStandardList();
}

void THelpGenerator::LoadStandardList() {
  FStandardList.LoadFromFile(IncludeTrailingPathDelimiter(FStandardFolder) + "standard" +
                             std::to_string(FDelphiVersion) + ".txt");
}

std::string THelpGenerator::StandardValue(const std::string& memberName) const {
  return FStandardList.Lookup(memberName);
}

TScanReport THelpGenerator::ScanOne(const std::string& unit, std::string bytes) {
  // The standard list is this generator's: a version chosen while the
  // scan runs applies from the next member on.
  TScanOptions options;
  options.ProjectFile = FProjectFileName;
  options.DelphiVersion = FDelphiVersion;
  options.Standard = &FStandardList;
  options.Template = FWindow.ProduceTemplateChecked();
  options.Fresh = Fresh;
  if (FDelphiVersion >= 12) {
    AddModernUnitSymbols(FSymbols, unit, bytes);
    options.Symbols = &FSymbols;
  }
  TScanHooks hooks;
  hooks.Messages = &FWindow;
  hooks.Started = [&](const std::string& rtfFile) {
    FRtfFileName = rtfFile;
    if (OnProgress) OnProgress(TScanProgress{unit, 0, 0});
  };
  // Listed once the topic file is complete: a failed or cancelled one is
  // not saved in the project.
  hooks.Completed = [&](const std::string& rtfFile) { ListOnce(ExtractFileName(rtfFile)); };
  hooks.Progress = OnProgress;
  hooks.Cancelled = CancelRequested;
  // Produce Template counts as it stands when the scan ends: it is read
  // again after every turn of the window's events.
  hooks.Idle = [&] {
    FWindow.ProcessMessages();
    options.Template = FWindow.ProduceTemplateChecked();
  };
  TScanResult result = ScanUnit(unit, std::move(bytes), options, Output(), hooks);
  FTemplateWritten = !result.TemplateFile.empty();
  // A unit of today's syntax says which mode reads it fully.
  FWindow.SetStatusText(result.TodaysSyntax.empty()
                            ? FProjectFileName
                            : TodaysSyntaxHint(ExtractFileName(unit), result.TodaysSyntax, "Delphi12"));
  LastKept = std::move(result.Kept);
  if (const std::string kept = KeptSummary(LastKept); !kept.empty()) {
    const std::string topicFile = ExtractFileName(result.RtfFile);
    FWindow.SetStatusText(topicFile + ": " + kept);
    KeptNotes.emplace_back(topicFile, kept);
  }
  if (!LastKept.Orphans.empty()) {
    std::string text = "The descriptions written for these topics, which the unit no longer has, are kept in " +
                       LastKept.OrphansFile + ":";
    for (const TOrphan& orphan : LastKept.Orphans) text += "\n" + orphan.Id;
    FWindow.ShowInformation(text);
  }
  return std::move(result.Report);
}

void THelpGenerator::actScanUnitExecute() {
  for (TAppAction action : kScanLocked) FWindow.SetActionEnabled(action, false);
  FWindow.SetBusyCursor(true);

  std::exception_ptr failure;
  FTemplateWritten = false;
  LastScanCancelled = false;
  LastBatch.reset();
  LastKept = {};
  KeptNotes.clear();
  try {
    const std::vector<std::string> units = FWindow.UnitFilesDialog();
    if (units.size() == 1)
      LastReport = ScanOne(units.front(), ReadFileBytes(units.front()));
    else if (units.size() > 1)
      LastBatch = RunBatch(units);
  } catch (const EScanCancelled&) {
    LastScanCancelled = true;
  } catch (...) {
    failure = std::current_exception();
  }

  for (TAppAction action : kScanLocked) FWindow.SetActionEnabled(action, true);
  FWindow.SetBusyCursor(false);
  // A failed scan reports its error in place of "Finished", which would tell
  // the failure as a success; a batch ends with its summary instead.
  if (failure) std::rethrow_exception(failure);
  if (!LastBatch) FWindow.ShowFinished("Finished");
}

TBatchSummary THelpGenerator::ScanUnits(const std::vector<std::string>& units) {
  for (TAppAction action : kScanLocked) FWindow.SetActionEnabled(action, false);
  FWindow.SetBusyCursor(true);
  LastScanCancelled = false;
  LastBatch.reset();
  LastKept = {};
  KeptNotes.clear();
  std::exception_ptr failure;
  try {
    LastBatch = RunBatch(units);
  } catch (...) {
    failure = std::current_exception();
  }
  for (TAppAction action : kScanLocked) FWindow.SetActionEnabled(action, true);
  FWindow.SetBusyCursor(false);
  if (failure) std::rethrow_exception(failure);
  return *LastBatch;
}

TBatchSummary THelpGenerator::RunBatch(const std::vector<std::string>& given) {
  std::vector<std::string> warnings;
  std::vector<std::string> units;
  // Each unit once, however often it was named or reached.
  std::set<std::string> seen;
  for (const std::string& unit : ExpandUnits(given, true, Excludes, warnings)) {
    std::error_code ignored;
    if (seen.insert(std::filesystem::weakly_canonical(unit, ignored).string()).second) units.push_back(unit);
  }
  TBatchSummary summary;
  summary.Units = static_cast<int>(units.size());
  for (const std::string& warning : warnings) summary.Failures.push_back({"", warning});
  // Delphi 12: every unit's declarations first, so that a <see cref> may
  // jump into a unit scanned later.
  if (FDelphiVersion >= 12) {
    for (const std::string& unit : units) {
      try {
        AddModernUnitSymbols(FSymbols, unit, ReadFileBytes(unit));
      } catch (const std::exception&) {
        // Reported by its scan.
      }
    }
  }
  TTopicFiles topicFiles;
  for (size_t i = 0; i < units.size(); ++i) {
    const std::string& unit = units[i];
    // Esc is also heard between units: a unit without classes never asks.
    FWindow.ProcessMessages();
    if (CancelRequested && CancelRequested()) {
      summary.Cancelled = LastScanCancelled = true;
      break;
    }
    if (OnBatchUnit) OnBatchUnit(static_cast<int>(i), summary.Units, unit);
    if (std::optional<std::string> first = topicFiles.WrittenBy(unit)) {
      summary.Failures.push_back({unit, "would write " + TopicFileOf(unit) + " as " + *first + " did; left out"});
      continue;
    }
    try {
      std::string bytes = ReadFileBytes(unit);
      if (const std::string why = NotAUnitReason(bytes); !why.empty()) throw EAppError(NotAUnitError(unit, why));
      const TScanReport report = ScanOne(unit, std::move(bytes));
      topicFiles.Written(unit);
      ++summary.Scanned;
      summary.Topics += static_cast<int>(report.Topics.size());
      summary.Described += static_cast<int>(report.Topics.size()) - report.Undescribed();
      LastReport = report;
    } catch (const EScanCancelled&) {
      summary.Cancelled = LastScanCancelled = true;
      break;
    } catch (const std::exception& error) {
      summary.Failures.push_back({unit, error.what()});
    }
  }
  return summary;
}

std::string TBatchSummary::Text() const {
  char percent[16];
  std::snprintf(percent, sizeof percent, "%.1f%%", Topics == 0 ? 100.0 : 100.0 * Described / Topics);
  std::string text = Cancelled ? "Cancelled. " : "";
  text += "Scanned " + std::to_string(Scanned) + " of " + std::to_string(Units) + (Units == 1 ? " unit: " : " units: ") +
          std::to_string(Topics) + (Topics == 1 ? " topic, " : " topics, ") + std::to_string(Described) +
          " described (" + percent + ").";
  if (!Failures.empty())
    text += " " + std::to_string(Failures.size()) + (Failures.size() == 1 ? " failure" : " failures") +
            ", listed under Messages.";
  return text;
}

std::string THelpGenerator::KeptSummary(const TKeptText& kept) {
  if (kept.Carried == 0 && kept.Orphans.empty()) return {};
  std::string text =
      std::to_string(kept.Carried) + (kept.Carried == 1 ? " description" : " descriptions") + " carried over";
  if (!kept.Orphans.empty()) text += ", " + std::to_string(kept.Orphans.size()) + " orphaned";
  return text;
}

}  // namespace qm
