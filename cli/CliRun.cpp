#include "CliRun.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>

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
// Below this many units a progress display would only flicker.
constexpr size_t kProgressFromUnits = 4;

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

class TProgress {
 public:
  TProgress(std::ostream& err, size_t total, bool enabled)
      : FErr(err), FTotal(total), FEnabled(enabled && total >= kProgressFromUnits) {}
  void Show(size_t index, const std::string& unit) {
    if (!FEnabled) return;
    // Built by appending: GCC 12 warns falsely about chains of operator+.
    std::string line = "[";
    line += std::to_string(index + 1);
    line += '/';
    line += std::to_string(FTotal);
    line += "] ";
    line += unit;
    if (line.size() > 78) {
      line.resize(75);
      line += "...";
    }
    FErr << "\r\033[K" << line << std::flush;
    FShown = true;
  }
  void Clear() {
    if (FShown) FErr << "\r\033[K" << std::flush;
    FShown = false;
  }

 private:
  std::ostream& FErr;
  size_t FTotal;
  bool FEnabled;
  bool FShown = false;
};

// The stray bracket messages of one unit: the first few in full, the rest counted.
class TUnitMessages : public IMessageSink {
 public:
  TUnitMessages(std::ostream& err, TProgress& progress, const std::string& unit)
      : FErr(err), FProgress(progress), FUnit(unit) {}
  void ShowInformation(const std::string& text) override {
    if (++FCount <= kMessagesInFull) {
      FProgress.Clear();
      FErr << "warning: " << FUnit << ": " << JoinMessageLines(text) << "\n";
    }
  }
  ~TUnitMessages() override {
    if (FCount > kMessagesInFull) {
      FProgress.Clear();
      FErr << "warning: " << FUnit << ": " << (FCount - kMessagesInFull) << " more messages like these\n";
    }
  }

 private:
  std::ostream& FErr;
  TProgress& FProgress;
  const std::string& FUnit;
  int FCount = 0;
};

}  // namespace

int Run(const TCliOptions& options, std::ostream& reportOut, std::ostream& err, bool errIsTerminal) {
  // With no units, the project on disk is compiled as it is and left untouched.
  if (options.Units.empty() && options.HtmlDir) return CompileHelp(options, Absolute(options.Project), errIsTerminal);
  // With the report on the standard output ("--report -"), the other lines go
  // to the error output, so the report can be piped on as it is.
  const bool reportToStdout = options.ReportFile && *options.ReportFile == "-";
  std::ostream& out = reportToStdout ? err : reportOut;
  TFileSink sink;
  // A missing list is not fatal here: every member then gets its own topic.
  TStandardList standard;
  const std::string standardFolder =
      options.StandardDir ? IncludeTrailingPathDelimiter(Absolute(*options.StandardDir)) : ExecutableFolder();
  try {
    standard.LoadFromFile(standardFolder + "standard" + std::to_string(options.DelphiVersion) + ".txt");
  } catch (const std::exception& e) {
    err << "warning: " << e.what() << " (going on without standard members)\n";
  }

  std::vector<std::string> warnings;
  const std::vector<std::string> units = ExpandUnits(options.Units, options.Recursive, options.Excludes, warnings);
  for (const std::string& warning : warnings) err << "warning: " << warning << "\n";

  TScanOptions scan;
  scan.ProjectFile = Absolute(options.Project);
  scan.Template = options.Template;
  scan.DelphiVersion = options.DelphiVersion;
  scan.Standard = &standard;
  scan.Fresh = options.Fresh;
  // Delphi 12: every unit's declarations first, so that a <see cref> may
  // jump into a unit scanned later. A unit that cannot be read here is
  // reported by its scan.
  TProjectSymbols symbols;
  if (options.DelphiVersion >= 12) {
    for (const std::string& unit : units) {
      try {
        const std::string path = Absolute(unit);
        AddModernUnitSymbols(symbols, path, ReadFileBytes(path));
      } catch (const std::exception&) {
      }
    }
    scan.Symbols = &symbols;
  }

  // A new project's folder is made as "mkdir -p" would, once, not failed on per unit.
  const fs::path projectFolder = fs::path(scan.ProjectFile).parent_path();
  std::error_code folderError;
  if (!options.Append && !units.empty() && !fs::is_directory(projectFolder, folderError)) {
    if (!fs::create_directories(projectFolder, folderError) && folderError) {
      err << "error: Cannot create folder \"" << projectFolder.string() << "\". " << folderError.message() << "\n";
      return 1;
    }
    if (!options.Quiet) out << "created folder " << projectFolder.string() << "\n";
  }

  // The project's file list: read from the project when appending. Either
  // way a file there that is no help project is refused before any scan.
  std::vector<std::string> files, opened;
  try {
    opened = ReadProjectList(scan.ProjectFile);
    if (options.Append) files = opened;
  } catch (const std::exception& e) {
    err << "error: " << e.what() << "\n";
    return 1;
  }

  bool failed = false;
  std::vector<TUnitCoverage> coverage;
  TProgress progress(err, units.size(), !options.Quiet && errIsTerminal);
  std::set<std::string> seenUnits;
  TTopicFiles topicFiles;

  for (size_t i = 0; i < units.size(); ++i) {
    const std::string& unit = units[i];
    std::error_code ignored;
    if (!seenUnits.insert(fs::weakly_canonical(Absolute(unit), ignored).string()).second) {
      progress.Clear();
      err << "warning: " << unit << ": named more than once, scanned once\n";
      continue;
    }
    if (std::optional<std::string> first = topicFiles.WrittenBy(unit)) {
      progress.Clear();
      err << "error: " << unit << ": would write " << TopicFileOf(unit) << " as " << *first << " did; left out\n";
      failed = true;
      continue;
    }
    progress.Show(i, unit);
    TScanResult result;
    try {
      TUnitMessages messages(err, progress, unit);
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
      progress.Clear();
      err << "error: " << e.what() << "\n";
      failed = true;
      continue;
    }
    topicFiles.Written(unit);
    progress.Clear();
    if (!result.TodaysSyntax.empty() && !options.Quiet)
      err << "note: " << TodaysSyntaxHint(unit, result.TodaysSyntax, "--delphi 12") << "\n";
    const TKeptText& kept = result.Kept;
    for (const TOrphan& orphan : kept.Orphans)
      err << "warning: " << unit << ": topic " << orphan.Id << " is gone; the description written for it is kept in "
          << kept.OrphansFile << "\n";
    if (!options.Quiet) {
      out << unit << " -> " << result.RtfFile;
      if (!result.TemplateFile.empty()) out << ", " << result.TemplateFile;
      out << "\n";
      if (kept.Carried > 0 || !kept.Orphans.empty())
        out << "  descriptions written in the topic file: " << kept.Carried << " carried over, " << kept.Orphans.size()
            << " orphaned; the earlier file is " << kept.BackupFile << "\n";
      else if (!kept.BackupFile.empty())
        out << "  from the unit alone; the earlier file is " << kept.BackupFile << "\n";
    }
    coverage.push_back({unit, std::move(result.Report), std::move(result.Kept.Orphans)});
  }
  progress.Clear();

  if (coverage.empty()) {
    // Nothing new to list: the project stays as it was, or unwritten.
    failed = true;
  } else if (!options.NoSave) {
    // A unit scanned again (--append) is listed once. Runs appending to one
    // project at once take turns here, each keeping what the others added.
    try {
      SaveProjectFile(scan.ProjectFile, WithoutRepeats(files), options.Append ? &opened : nullptr, &sink);
      if (!options.Quiet) out << "project -> " << scan.ProjectFile << "\n";
    } catch (const std::exception& e) {
      err << "error: " << e.what() << "\n";
      failed = true;
    }
  }

  out << (options.Quiet ? CoverageTotal(coverage) : CoverageSummary(coverage));
  if (options.ReportFile) {
    const bool json = AsciiEndsWithText(*options.ReportFile, ".json");
    try {
      if (*options.ReportFile == "-")
        reportOut << CoverageReport(coverage);
      else
        sink.WriteWhole(Absolute(*options.ReportFile), json ? CoverageReportJson(coverage) : CoverageReport(coverage));
    } catch (const std::exception& e) {
      err << "error: " << e.what() << "\n";
      failed = true;
    }
  }
  if (options.HtmlDir && !coverage.empty() && CompileHelp(options, scan.ProjectFile, errIsTerminal) != 0) failed = true;
  if (failed) return 1;
  if (options.FailUnder && DescribedPercent(coverage) < *options.FailUnder) {
    err << "error: description coverage is below " << *options.FailUnder << "%\n";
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
  try {
    code = Run(options, out, err, errIsTerminal);
  } catch (const std::exception& e) {
    err << "error: " << e.what() << "\n";
  }
  // What could not reach the standard output (a full disk, a closed pipe) is
  // a failure, not a success with lost lines.
  if (!out.flush()) {
    err << "error: Cannot write to the standard output.\n";
    return 1;
  }
  return code;
}

}  // namespace qm::cli
