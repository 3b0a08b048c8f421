// quillmark-cli: the help generator without a window, for batch builds.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "Coverage.h"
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

// A folder stands for its *.pas files in order of name; anything else is
// passed on as it is, so a missing unit fails in its scan with a clear error.
std::vector<std::string> ExpandUnits(const std::vector<std::string>& given, bool recursive) {
  std::vector<std::string> units;
  for (const std::string& item : given) {
    std::error_code error;
    if (!fs::is_directory(item, error)) {
      units.push_back(item);
      continue;
    }
    std::vector<std::string> found;
    auto take = [&](const fs::directory_entry& entry) {
      std::error_code ignored;
      if (entry.is_regular_file(ignored) && entry.path().extension() == ".pas")
        found.push_back(entry.path().string());
    };
    if (recursive) {
      for (fs::recursive_directory_iterator it(item, fs::directory_options::skip_permission_denied, error), end;
           !error && it != end; it.increment(error))
        take(*it);
    } else {
      for (fs::directory_iterator it(item, error), end; !error && it != end; it.increment(error)) take(*it);
    }
    std::sort(found.begin(), found.end());
    if (found.empty()) std::cerr << "warning: " << item << ": no *.pas units in this folder\n";
    units.insert(units.end(), found.begin(), found.end());
  }
  return units;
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

  std::string project = Absolute(options.Project);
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
  std::vector<std::string> units = ExpandUnits(options.Units, options.Recursive);
  TProgress progress(units.size(), !options.Quiet && ::isatty(STDERR_FILENO));

  for (size_t i = 0; i < units.size(); ++i) {
    const std::string& unit = units[i];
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

    progress.Clear();
    std::cout << unit << " -> " << generator.FRtfFileName;
    if (generator.FTemplateWritten) std::cout << ", " << ChangeFileExt(generator.FRtfFileName, ".txt");
    std::cout << "\n";
    try {
      unitCoverage.Topics = CountTopicsInFile(generator.FRtfFileName);
    } catch (const std::exception& e) {
      std::cerr << "warning: " << e.what() << "\n";
    }
    coverage.push_back(std::move(unitCoverage));
  }
  progress.Clear();

  if (!options.NoSave) {
    try {
      generator.actSaveProjectExecute();
      std::cout << "project -> " << project << "\n";
    } catch (const std::exception& e) {
      std::cerr << "error: " << e.what() << "\n";
      failed = true;
    }
  }

  std::cout << CoverageSummary(coverage);
  if (options.ReportFile) {
    for (TUnitCoverage& unit : coverage) LocateDeclarations(unit);
    try {
      WriteFileAtomically(Absolute(*options.ReportFile), CoverageReport(coverage));
    } catch (const std::exception& e) {
      std::cerr << "error: " << e.what() << "\n";
      failed = true;
    }
  }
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
    std::cerr << "quillmark-cli: " << e.Message << "\n\n" << kUsage;
    return 2;
  }
  if (options.Help) {
    std::cout << kUsage;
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
