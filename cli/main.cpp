// quillmark-cli: the help generator without a window, for batch builds.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "Coverage.h"
#include "HelpSite.h"
#include "UnitList.h"
#include "driver/HelpGenerator.h"
#include "services/HeadlessWindow.h"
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

bool EndsWithIgnoreCase(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

std::string JoinMessageLines(std::string text) {
  std::string out;
  for (const std::string& line : SplitLines(text)) out += (out.empty() ? "" : ": ") + line;
  return out;
}

class TProgress {
 public:
  TProgress(size_t total, bool enabled) : FTotal(total), FEnabled(enabled && total >= kProgressFromUnits) {}
  void Show(size_t index, const std::string& unit) {
    if (!FEnabled) return;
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
    std::cerr << "\r\033[K" << line << std::flush;
    FShown = true;
  }
  void Clear() {
    if (FShown) std::cerr << "\r\033[K" << std::flush;
    FShown = false;
  }

 private:
  size_t FTotal;
  bool FEnabled;
  bool FShown = false;
};

int Run(const TCliOptions& options) {
  // With no units, the project on disk is compiled as it is and left untouched.
  if (options.Units.empty() && options.HtmlDir) return CompileHelp(options, Absolute(options.Project));
  THeadlessWindow window;
  window.KeepInformations = false;
  window.SetProduceTemplate(options.Template);
  std::string standardFolder =
      options.StandardDir ? IncludeTrailingPathDelimiter(Absolute(*options.StandardDir)) : ExecutableFolder();
  THelpGenerator generator(window, standardFolder);

  // A missing list is not fatal here: every member then gets its own topic.
  generator.FDelphiVersion = options.DelphiVersion;
  try {
    generator.LoadStandardList();
  } catch (const std::exception& e) {
    std::cerr << "warning: " << e.what() << " (going on without standard members)\n";
  }

  std::vector<std::string> warnings;
  std::vector<std::string> units = ExpandUnits(options.Units, options.Recursive, options.Excludes, warnings);
  for (const std::string& warning : warnings) std::cerr << "warning: " << warning << "\n";

  std::string project = Absolute(options.Project);
  // A new project's folder is made as "mkdir -p" would, once, not failed on per unit.
  const fs::path projectFolder = fs::path(project).parent_path();
  std::error_code folderError;
  if (!options.Append && !units.empty() && !fs::is_directory(projectFolder, folderError)) {
    if (!fs::create_directories(projectFolder, folderError) && folderError) {
      std::cerr << "error: Cannot create folder \"" << projectFolder.string() << "\". " << folderError.message() << "\n";
      return 1;
    }
    if (!options.Quiet) std::cout << "created folder " << projectFolder.string() << "\n";
  }
  window.QueueProjectFile(project);
  try {
    if (options.Append)
      generator.actOpenProjectExecute();
    else
      generator.actNewProjectExecute();
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }

  bool failed = false;
  std::vector<TUnitCoverage> coverage;
  TProgress progress(units.size(), !options.Quiet && ::isatty(STDERR_FILENO));
  std::set<std::string> seenUnits;
  TTopicFiles topicFiles;

  for (size_t i = 0; i < units.size(); ++i) {
    const std::string& unit = units[i];
    std::error_code ignored;
    if (!seenUnits.insert(fs::weakly_canonical(Absolute(unit), ignored).string()).second) {
      progress.Clear();
      std::cerr << "warning: " << unit << ": named more than once, scanned once\n";
      continue;
    }
    if (std::optional<std::string> first = topicFiles.WrittenBy(unit)) {
      progress.Clear();
      std::cerr << "error: " << unit << ": would write " << TopicFileOf(unit) << " as " << *first
                << " did; left out\n";
      failed = true;
      continue;
    }
    progress.Show(i, unit);
    int messages = 0;
    window.OnInformation = [&](const std::string& text) {
      if (++messages <= kMessagesInFull) {
        progress.Clear();
        std::cerr << "warning: " << unit << ": " << JoinMessageLines(text) << "\n";
      }
    };
    TUnitCoverage unitCoverage;
    unitCoverage.Unit = unit;
    unitCoverage.UnitPath = Absolute(unit);
    generator.OnPlaceholder = [&](const TPlaceholderNote& note) { unitCoverage.Missing.push_back(note); };

    window.QueueUnitFile(unitCoverage.UnitPath);
    bool ok = true;
    try {
      generator.actScanUnitExecute();
    } catch (const std::exception& e) {
      progress.Clear();
      std::cerr << "error: " << e.what() << "\n";
      failed = true;
      ok = false;
    }
    if (messages > kMessagesInFull) {
      progress.Clear();
      std::cerr << "warning: " << unit << ": " << (messages - kMessagesInFull) << " more messages like these\n";
    }
    if (!ok) continue;
    topicFiles.Written(unit);

    progress.Clear();
    if (!options.Quiet) {
      std::cout << unit << " -> " << generator.FRtfFileName;
      if (generator.FTemplateWritten) std::cout << ", " << ChangeFileExt(generator.FRtfFileName, ".txt");
      std::cout << "\n";
    }
    try {
      unitCoverage.Topics = CountTopicsInFile(generator.FRtfFileName);
    } catch (const std::exception& e) {
      std::cerr << "warning: " << e.what() << "\n";
    }
    coverage.push_back(std::move(unitCoverage));
  }
  progress.Clear();

  // A unit scanned again (--append) is listed once.
  const std::vector<std::string> lines = WithoutRepeats(window.List());
  window.ListClear();
  for (const std::string& line : lines) window.ListAppend(line);

  if (coverage.empty()) {
    // Nothing new to list: the project stays as it was, or unwritten.
    failed = true;
  } else if (!options.NoSave) {
    try {
      generator.actSaveProjectExecute();
      if (!options.Quiet) std::cout << "project -> " << project << "\n";
    } catch (const std::exception& e) {
      std::cerr << "error: " << e.what() << "\n";
      failed = true;
    }
  }

  std::cout << (options.Quiet ? CoverageTotal(coverage) : CoverageSummary(coverage));
  if (options.ReportFile) {
    for (TUnitCoverage& unit : coverage) LocateDeclarations(unit);
    const bool json = EndsWithIgnoreCase(*options.ReportFile, ".json");
    try {
      WriteFileAtomically(Absolute(*options.ReportFile), json ? CoverageReportJson(coverage) : CoverageReport(coverage));
    } catch (const std::exception& e) {
      std::cerr << "error: " << e.what() << "\n";
      failed = true;
    }
  }
  if (options.HtmlDir && !coverage.empty() && CompileHelp(options, project) != 0) failed = true;
  if (failed) return 1;
  if (options.FailUnder && DescribedPercent(coverage) < *options.FailUnder) {
    std::cerr << "error: description coverage is below " << *options.FailUnder << "%\n";
    return 3;
  }
  return 0;
}

}  // namespace
}  // namespace qm::cli

int main(int argc, char** argv) {
  using namespace qm::cli;
  std::vector<std::string> args(argv + 1, argv + argc);
  TCliOptions options;
  try {
    options = ParseCommandLine(args);
  } catch (const TUsageError& e) {
    std::cerr << "quillmark-cli: " << e.Message << "\n\n" << UsageText();
    return 2;
  }
  if (options.Help) {
    std::cout << UsageText();
    return 0;
  }
  if (options.Version) {
    std::cout << "quillmark-cli " << QM_VERSION << "\n";
    return 0;
  }
  try {
    return Run(options);
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
}
