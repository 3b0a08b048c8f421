#include "CliRun.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "Coverage.h"
#include "HelpSite.h"
#include "driver/UnitList.h"
#include "driver/ProjectFiles.h"
#include "driver/ProjectMerge.h"
#include "driver/Scan.h"
#include "driver/UnitText.h"
#include "settings/IniStore.h"
#include "text/Ascii.h"
#include "text/Errors.h"
#include "text/FileStream.h"
#include "text/Paths.h"
#include "text/StringList.h"

#ifndef QM_VERSION
#define QM_VERSION "unknown"
#endif

namespace qm::cli {
namespace {

namespace fs = std::filesystem;

// Messages of one unit printed in full before the rest are only counted, so a
// unit full of stray brackets cannot flood the terminal.
constexpr int kMessagesInFull = 5;

std::string Absolute(const std::string& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

std::string JoinMessageLines(const std::string& text) {
  std::string out;
  for (const std::string& line : SplitLines(text)) out += (out.empty() ? "" : ": ") + line;
  return out;
}

// The stray bracket messages of one unit: the first few in full, the rest counted.
class TUnitMessages : public IMessageSink {
 public:
  TUnitMessages(TPrinter& printer, const std::string& unit) : FPrinter(printer), FUnit(unit) {}
  void ShowInformation(const std::string& text) override {
    if (++FCount <= kMessagesInFull) FPrinter.Warning(FUnit + ": " + JoinMessageLines(text));
  }
  ~TUnitMessages() override {
    if (FCount > kMessagesInFull)
      FPrinter.Warning(FUnit + ": " + std::to_string(FCount - kMessagesInFull) + " more messages like these");
  }

 private:
  TPrinter& FPrinter;
  const std::string& FUnit;
  int FCount = 0;
};

}  // namespace

int Run(const TCliOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  // With the report on the standard output ("--report -"), the other lines go
  // to the error output, so the report can be piped on as it is.
  const bool reportToStdout = options.ReportFile && *options.ReportFile == "-";
  TPrinter printer(out, err, options.Quiet, errIsTerminal, reportToStdout);
  // With no units, the project on disk is compiled as it is and left untouched.
  if (options.Units.empty() && options.HtmlDir) return CompileHelp(options, Absolute(options.Project), printer);
  TFileSink sink;
  // A missing list is not fatal here: every member then gets its own topic.
  TStandardList standard;
  const TDelphiMode mode = DelphiModeOf(options.DelphiVersion);
  const std::string standardFolder =
      options.StandardDir ? IncludeTrailingPathDelimiter(Absolute(*options.StandardDir)) : ExecutableFolder();
  try {
    standard.LoadFromFile(standardFolder + mode.StandardListFile);
  } catch (const std::exception& e) {
    printer.Warning(std::string(e.what()) + " (going on without standard members)");
  }

  std::vector<std::string> warnings;
  const std::vector<std::string> units = ExpandUnits(options.Units, options.Recursive, options.Excludes, warnings);
  for (const std::string& warning : warnings) printer.Warning(warning);

  TScanOptions scan;
  scan.ProjectFile = Absolute(options.Project);
  scan.Template = options.Template;
  scan.DelphiVersion = options.DelphiVersion;
  scan.Standard = &standard;
  scan.Fresh = options.Fresh;
  TProjectSymbols symbols;
  if (mode.TodaysSyntax) {
    AddProjectSymbols(symbols, units);
    scan.Symbols = &symbols;
  }

  // A new project's folder is made as "mkdir -p" would, once, not failed on per unit.
  const fs::path projectFolder = fs::path(scan.ProjectFile).parent_path();
  std::error_code folderError;
  if (!options.Append && !units.empty() && !fs::is_directory(projectFolder, folderError)) {
    if (!fs::create_directories(projectFolder, folderError) && folderError) {
      printer.Error("Cannot create folder \"" + projectFolder.string() + "\". " + folderError.message());
      return 1;
    }
    printer.Done("created folder " + projectFolder.string());
  }

  // The project's file list: read from the project when appending. Either
  // way a file there that is no help project is refused before any scan.
  std::vector<std::string> files, opened;
  try {
    opened = ReadProjectList(scan.ProjectFile);
    if (options.Append) files = opened;
  } catch (const std::exception& e) {
    printer.Error(e.what());
    return 1;
  }

  bool failed = false;
  std::vector<TUnitCoverage> coverage;
  std::set<std::string> seenUnits;
  TTopicFiles topicFiles;

  for (size_t i = 0; i < units.size(); ++i) {
    const std::string& unit = units[i];
    std::error_code ignored;
    if (!seenUnits.insert(fs::weakly_canonical(Absolute(unit), ignored).string()).second) {
      printer.Warning(unit + ": named more than once, scanned once");
      continue;
    }
    if (std::optional<std::string> first = topicFiles.WrittenBy(unit)) {
      printer.Error(unit + ": would write " + TopicFileOf(unit) + " as " + *first + " did; left out");
      failed = true;
      continue;
    }
    printer.Progress(i, units.size(), unit);
    TScanResult result;
    try {
      TUnitMessages messages(printer, unit);
      TScanHooks hooks;
      hooks.Messages = &messages;
      // Listed once its topic file is complete: a failed one is not saved in the project.
      hooks.Completed = [&](const std::string& rtfFile) { files.push_back(ExtractFileName(rtfFile)); };
      const std::string path = Absolute(unit);
      std::string bytes = ReadFileBytes(path);
      // A file named as a unit that is none (notes, a picture) is refused, not counted as described.
      if (const std::string why = NotAUnitReason(bytes); !why.empty()) throw EAppError(NotAUnitError(unit, why));
      result = ScanUnit(path, std::move(bytes), scan, sink, hooks);
    } catch (const std::exception& e) {
      printer.Error(e.what());
      failed = true;
      continue;
    }
    topicFiles.Written(unit);
    if (!result.TodaysSyntax.empty())
      printer.Detail("note: " + TodaysSyntaxHint(unit, result.TodaysSyntax, "--delphi 12"));
    const TKeptText& kept = result.Kept;
    for (const TOrphan& orphan : kept.Orphans)
      printer.Warning(unit + ": topic " + orphan.Id + " is gone; the description written for it is kept in " +
                      kept.OrphansFile);
    printer.Done(unit + " -> " + result.RtfFile + (result.TemplateFile.empty() ? "" : ", " + result.TemplateFile));
    if (kept.Carried > 0 || !kept.Orphans.empty())
      printer.Done("  descriptions written in the topic file: " + std::to_string(kept.Carried) + " carried over, " +
                   std::to_string(kept.Orphans.size()) + " orphaned; the earlier file is " + kept.BackupFile);
    else if (!kept.BackupFile.empty())
      printer.Done("  from the unit alone; the earlier file is " + kept.BackupFile);
    coverage.push_back({unit, std::move(result.Report), std::move(result.Kept.Orphans)});
  }
  printer.ClearProgress();

  if (coverage.empty()) {
    // Nothing new to list: the project stays as it was, or unwritten.
    failed = true;
  } else if (!options.NoSave) {
    // A unit scanned again (--append) is listed once. Runs appending to one
    // project at once take turns here, each keeping what the others added.
    try {
      SaveProjectFile(scan.ProjectFile, WithoutRepeats(files), options.Append ? &opened : nullptr, &sink);
      printer.Done("project -> " + scan.ProjectFile);
    } catch (const std::exception& e) {
      printer.Error(e.what());
      failed = true;
    }
  }

  printer.Summary() << (options.Quiet ? CoverageTotal(coverage) : CoverageSummary(coverage));
  if (options.ReportFile) {
    const bool json = AsciiEndsWithText(*options.ReportFile, ".json");
    try {
      if (reportToStdout)
        printer.Report() << CoverageReport(coverage);
      else
        sink.WriteWhole(Absolute(*options.ReportFile), json ? CoverageReportJson(coverage) : CoverageReport(coverage));
    } catch (const std::exception& e) {
      printer.Error(e.what());
      failed = true;
    }
  }
  if (options.HtmlDir && !coverage.empty() && CompileHelp(options, scan.ProjectFile, printer) != 0) failed = true;
  if (failed) return 1;
  if (options.FailUnder && DescribedPercent(coverage) < *options.FailUnder) {
    std::ostringstream percent;
    percent << *options.FailUnder;
    printer.Error("description coverage is below " + percent.str() + "%");
    return 3;
  }
  return 0;
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  TCliOptions options;
  try {
    options = ParseCommandLine(args);
  } catch (const TUsageError& e) {
    // The error and where to look, not the whole help: it would scroll the error away.
    err << "quillmark-cli: " << e.Message << "\nTry \"quillmark-cli --help\" for the options.\n";
    return 2;
  }
  if (options.Help) {
    out << UsageText();
    return 0;
  }
  if (options.Version) {
    out << "quillmark-cli " << QM_VERSION << "\n";
    return 0;
  }
  int code = 1;
  TPrinter printer(out, err, options.Quiet, errIsTerminal);
  try {
    code = Run(options, out, err, errIsTerminal);
  } catch (const std::exception& e) {
    printer.Error(e.what());
  }
  // What could not reach the standard output (a full disk, a closed pipe) is
  // a failure, not a success with lost lines.
  if (!out.flush()) {
    printer.Error("Cannot write to the standard output.");
    return 1;
  }
  return code;
}

}  // namespace qm::cli
