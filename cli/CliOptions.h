#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qm::cli {

struct TCliOptions {
  std::string Project;
  bool Append = false;
  bool Template = false;
  int DelphiVersion = 5;
  std::optional<std::string> StandardDir;
  bool NoSave = false;
  bool Recursive = false;
  bool Quiet = false;
  std::optional<std::string> ReportFile;
  std::optional<double> FailUnder;
  bool Help = false;
  bool Version = false;
  std::vector<std::string> Units;
};

// Raised for a command line that cannot be understood (exit code 2).
struct TUsageError {
  std::string Message;
};

TCliOptions ParseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace qm::cli
