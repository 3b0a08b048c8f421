#pragma once
#include <optional>
#include <span>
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
  bool Fresh = false;  // no carrying over of descriptions written into topic files
  bool Recursive = false;
  // Folder entries left out: shell patterns matched below the folder named.
  std::vector<std::string> Excludes;
  // Only errors, warnings and the one-line total.
  bool Quiet = false;
  std::optional<std::string> ReportFile;
  std::optional<double> FailUnder;
  // Compile the project into an HTML site in this folder (and an HTML Help project with Chm).
  std::optional<std::string> HtmlDir;
  bool Chm = false;
  int ChmTimeLimit = 600;
  // Folders besides the project's own that the help compiler may read from.
  std::vector<std::string> AllowOutside;
  std::optional<std::string> ReferenceUrl;
  bool Help = false;
  bool Version = false;
  std::vector<std::string> Units;
};

// Raised for a command line that cannot be understood (exit code 2).
struct TUsageError {
  std::string Message;
};

// What the shell offers to complete an option's value with.
enum class TValueKind { None, File, Folder, Choice, Text };

// One row of the option table. Parsing, --help, the manual page and the bash
// completion all read the table, so they cannot disagree.
struct TOptionRow {
  const char* Name;   // the long form without "--"
  char Short;         // the short form's letter, 0 for none
  const char* Value;  // the value's name in the help ("FILE.hpj"); nullptr for a switch
  TValueKind Kind;
  const char* Complete;  // File: a pattern ("*.hpj"); Choice: the words ("5 6 7")
  const char* Help;      // "\n" starts a further line
  // Stores the option; Value is empty for a switch. May raise TUsageError.
  void (*Apply)(TCliOptions& options, const std::string& value);
};

std::span<const TOptionRow> OptionTable();

TCliOptions ParseCommandLine(const std::vector<std::string>& args);

// The program's fixed texts, shared by --help and the manual page.
extern const char* const kSynopsis;     // "--project FILE.hpj [options] UNIT|FOLDER..."
extern const char* const kDescription;  // what the program does, one paragraph
extern const char* const kUnitNotes;    // how folders and names are treated
struct TExitCode {
  int Code;
  const char* Meaning;
};
std::span<const TExitCode> ExitCodes();

// The text --help prints.
std::string UsageText();

}  // namespace qm::cli
