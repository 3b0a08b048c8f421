#include "window/Session.h"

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

TWindowSession::TWindowSession(IWindowServices& window, std::string standardFolder, IOutputSink* sink)
    : FWindow(window), FStandardFolder(std::move(standardFolder)), FSink(sink) {}

IOutputSink& TWindowSession::Output() {
  static TFileSink program;
  return FSink ? *FSink : program;
}

void TWindowSession::Start() { SelectDelphiVersion(5); }

void TWindowSession::SelectDelphiVersion(int version) {
  FMode = DelphiModeOf(version);
  // Emptied first, so a failed load leaves no list of the previous version behind.
  FStandardList.Clear();
  LoadStandardList();
}

void TWindowSession::LoadStandardList() {
  FStandardList.LoadFromFile(IncludeTrailingPathDelimiter(FStandardFolder) + FMode.StandardListFile);
}

void TWindowSession::ListOnce(const std::string& topicFile) {
  // A unit scanned again keeps its one line: its topic file was replaced.
  for (const std::string& line : SplitLines(FWindow.ListText()))
    if (line == topicFile) return;
  FWindow.ListAppend(topicFile);
}

void TWindowSession::WarnOfMixedModes() {
  if (!FProjectTodaysSyntax) {
    // A project that records no version takes the mode of its first scan here.
    FProjectTodaysSyntax = FMode.TodaysSyntax;
    return;
  }
  if (*FProjectTodaysSyntax == FMode.TodaysSyntax) return;
  FWindow.ShowWarning("", "The project's topic files were written " +
                              std::string(*FProjectTodaysSyntax ? "in the Delphi12 mode" : "in a classic mode") +
                              "; this scan in the Delphi" + std::to_string(FMode.Version) +
                              " mode writes topic ids of the other scheme, so jumps between them fail");
}

TScanReport TWindowSession::ScanOne(const std::string& unit, std::string bytes, const TSessionScan& scan) {
  // The standard list is this session's: a version chosen while the scan
  // runs applies from the next member on.
  TScanOptions options;
  options.ProjectFile = FProjectFile;
  options.DelphiVersion = FMode.Version;
  options.Standard = &FStandardList;
  options.Template = FWindow.ProduceTemplateChecked();
  options.Fresh = scan.Fresh;
  if (FMode.TodaysSyntax) {
    AddModernUnitSymbols(FSymbols, unit, bytes);
    options.Symbols = &FSymbols;
  }
  TScanHooks hooks;
  hooks.Messages = &FWindow;
  hooks.Started = [&](const std::string& rtfFile) {
    FLast.RtfFile = rtfFile;
    if (scan.Progress) scan.Progress(TScanProgress{unit, 0, 0});
  };
  // Listed once the topic file is complete: a failed or cancelled one is
  // not saved in the project.
  hooks.Completed = [&](const std::string& rtfFile) { ListOnce(ExtractFileName(rtfFile)); };
  hooks.Progress = scan.Progress;
  hooks.Cancelled = scan.Cancelled;
  // Produce Template counts as it stands when the scan ends: it is read
  // again after every turn of the window's events.
  hooks.Idle = [&] {
    FWindow.ProcessMessages();
    options.Template = FWindow.ProduceTemplateChecked();
  };
  TScanResult result = ScanUnit(unit, std::move(bytes), options, Output(), hooks);
  FLast.TemplateWritten = !result.TemplateFile.empty();
  // A unit of today's syntax says which mode reads it fully.
  std::string hint;
  if (!result.TodaysSyntax.empty()) hint = TodaysSyntaxHint(ExtractFileName(unit), result.TodaysSyntax, "Delphi12");
  FWindow.SetStatusText(hint.empty() ? FProjectFile : hint);
  if (!hint.empty()) {
    // Kept for a batch's summary: the bar shows only the last unit's.
    FLast.Hints.push_back(hint);
    FWindow.ShowWarning(unit, hint);
  }
  FLast.Kept = std::move(result.Kept);
  if (const std::string kept = KeptSummary(FLast.Kept); !kept.empty()) {
    const std::string topicFile = ExtractFileName(result.RtfFile);
    FWindow.SetStatusText(topicFile + ": " + kept);
    FLast.KeptNotes.emplace_back(topicFile, kept);
  }
  if (!FLast.Kept.Orphans.empty()) {
    std::string text = "The descriptions written for these topics, which the unit no longer has, are kept in " +
                       FLast.Kept.OrphansFile + ":";
    for (const TOrphan& orphan : FLast.Kept.Orphans) text += "\n" + orphan.Id;
    FWindow.ShowInformation(text);
  }
  return std::move(result.Report);
}

std::string TWindowSession::ReadUnitBytes(const std::string& unit, const TSessionScan& scan) {
  return scan.ReadUnit ? scan.ReadUnit(unit) : ReadFileBytes(unit);
}

void TWindowSession::Locked(const std::function<void()>& work) {
  for (TAppAction action : kScanLocked) FWindow.SetActionEnabled(action, false);
  FWindow.SetBusyCursor(true);
  FLast = {};
  std::exception_ptr failure;
  try {
    work();
  } catch (const EScanCancelled&) {
    FLast.Cancelled = true;
  } catch (...) {
    failure = std::current_exception();
  }
  for (TAppAction action : kScanLocked) FWindow.SetActionEnabled(action, true);
  FWindow.SetBusyCursor(false);
  if (failure) std::rethrow_exception(failure);
}

void TWindowSession::ScanChosenUnits(const TSessionScan& scan) {
  Locked([&] {
    const std::vector<std::string> units = FWindow.UnitFilesDialog();
    if (!units.empty()) WarnOfMixedModes();
    if (units.size() == 1)
      FLast.Report = ScanOne(units.front(), ReadUnitBytes(units.front(), scan), scan);
    else if (units.size() > 1)
      FLast.Batch = RunBatch(units, scan);
  });
  // A failed scan reports its error in place of "Finished", which would tell
  // the failure as a success; a batch ends with its summary instead.
  if (!FLast.Batch) FWindow.ShowFinished("Finished");
}

TBatchSummary TWindowSession::ScanUnits(const std::vector<std::string>& units, const TSessionScan& scan) {
  Locked([&] {
    WarnOfMixedModes();
    FLast.Batch = RunBatch(units, scan);
  });
  return *FLast.Batch;
}

TBatchSummary TWindowSession::RunBatch(const std::vector<std::string>& given, const TSessionScan& scan) {
  std::vector<std::string> warnings;
  std::vector<std::string> units;
  // Each unit once, however often it was named or reached.
  std::set<std::string> seen;
  for (const std::string& unit : ExpandUnits(given, true, scan.Excludes, warnings)) {
    std::error_code ignored;
    if (seen.insert(std::filesystem::weakly_canonical(unit, ignored).string()).second) units.push_back(unit);
  }
  TBatchSummary summary;
  summary.Units = static_cast<int>(units.size());
  for (const std::string& warning : warnings) summary.Failures.push_back({"", warning});
  if (FMode.TodaysSyntax) AddProjectSymbols(FSymbols, units);
  TTopicFiles topicFiles;
  for (size_t i = 0; i < units.size(); ++i) {
    const std::string& unit = units[i];
    // Esc is also heard between units: a unit without classes never asks.
    FWindow.ProcessMessages();
    if (scan.Cancelled && scan.Cancelled()) {
      summary.Cancelled = FLast.Cancelled = true;
      break;
    }
    if (scan.BatchUnit) scan.BatchUnit(static_cast<int>(i), summary.Units, unit);
    if (std::optional<std::string> first = topicFiles.WrittenBy(unit)) {
      summary.Failures.push_back({unit, "would write " + TopicFileOf(unit) + " as " + *first + " did; left out"});
      continue;
    }
    try {
      std::string bytes = ReadUnitBytes(unit, scan);
      if (const std::string why = NotAUnitReason(bytes); !why.empty()) throw EAppError(NotAUnitError(unit, why));
      TScanReport report = ScanOne(unit, std::move(bytes), scan);
      topicFiles.Written(unit);
      ++summary.Scanned;
      summary.Topics += static_cast<int>(report.Topics.size());
      summary.Described += static_cast<int>(report.Topics.size()) - report.Undescribed();
      FLast.Report = std::move(report);
    } catch (const EScanCancelled&) {
      summary.Cancelled = FLast.Cancelled = true;
      break;
    } catch (const std::exception& error) {
      summary.Failures.push_back({unit, error.what()});
    }
  }
  summary.Hints = static_cast<int>(FLast.Hints.size());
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
  if (Hints > 0)
    text += " " + std::to_string(Hints) + (Hints == 1 ? " unit uses" : " units use") +
            " today's syntax, which the Delphi12 mode reads fully.";
  return text;
}

std::string TWindowSession::KeptSummary(const TKeptText& kept) {
  if (kept.Carried == 0 && kept.Orphans.empty()) return {};
  std::string text =
      std::to_string(kept.Carried) + (kept.Carried == 1 ? " description" : " descriptions") + " carried over";
  if (!kept.Orphans.empty()) text += ", " + std::to_string(kept.Orphans.size()) + " orphaned";
  return text;
}

}  // namespace qm
