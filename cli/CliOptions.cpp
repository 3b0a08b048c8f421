#include "CliOptions.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>

namespace qm::cli {

const char* const kSynopsis = "--project FILE.hpj [options] UNIT|FOLDER...";

const char* const kDescription =
    "Writes a WinHelp topic file (UNIT.rtf) for each Delphi unit into the project's\n"
    "folder, adds it to the help project and saves the project file.";

const char* const kUnitNotes =
    "A folder stands for the *.pas files in it, in order of name. --exclude leaves\n"
    "out what lies below a named folder where the path below it matches the pattern\n"
    "(*, ? and [...] as in the shell, * stopping at \"/\"); a pattern without \"/\"\n"
    "is matched against each file and folder name alone. A unit named twice is\n"
    "scanned once. Units in different folders that would write the same topic file:\n"
    "the first is written, every later one is an error.";

namespace {

void ApplyDelphi(TCliOptions& options, const std::string& v) {
  if (v != "5" && v != "6" && v != "7" && v != "12")
    throw TUsageError{"--delphi takes 5, 6, 7 or 12, not \"" + v + "\""};
  options.DelphiVersion = std::atoi(v.c_str());
}

// A project named without extension is that name with ".hpj", every time:
// otherwise the first run writes a file the next one cannot take for a project.
void ApplyProject(TCliOptions& options, const std::string& v) {
  const std::filesystem::path path(v);
  options.Project = path.has_filename() && !path.has_extension() ? v + ".hpj" : v;
}

void ApplyFailUnder(TCliOptions& options, const std::string& v) {
  char* end = nullptr;
  double percent = std::strtod(v.c_str(), &end);
  if (v.empty() || *end != '\0' || !(percent >= 0 && percent <= 100))
    throw TUsageError{"--fail-under takes a percentage from 0 to 100, not \"" + v + "\""};
  options.FailUnder = percent;
}

void ApplyChmTimeLimit(TCliOptions& options, const std::string& v) {
  char* end = nullptr;
  const long seconds = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || *end != '\0' || seconds < 1 || seconds > 86400)
    throw TUsageError{"--chm-timeout takes whole seconds from 1 to 86400, not \"" + v + "\""};
  options.ChmTimeLimit = static_cast<int>(seconds);
}

using K = TValueKind;

// Help lines start in the column after the longest option; keep texts short.
const TOptionRow kOptions[] = {
    {"project", 0, "FILE.hpj", K::File, "*.hpj",
     "the help project (required; .hpj is added to a name\nwithout extension); a missing folder is created",
     ApplyProject},
    {"append", 0, nullptr, K::None, nullptr,
     "open the existing project and add to its file list\n(default: start a new, empty list)",
     [](TCliOptions& o, const std::string&) { o.Append = true; }},
    {"template", 0, nullptr, K::None, nullptr, "also write the link template UNIT.txt beside each\nRTF file",
     [](TCliOptions& o, const std::string&) { o.Template = true; }},
    {"delphi", 0, "5|6|7|12", K::Choice, "5 6 7 12",
     "which standard member list to use (default 5); 12\nalso reads today's syntax, comments and Unicode", ApplyDelphi},
    {"standard-dir", 0, "DIR", K::Folder, nullptr,
     "where standard5.txt ... standard12.txt are\n(default: the program's folder)",
     [](TCliOptions& o, const std::string& v) { o.StandardDir = v; }},
    {"fresh", 0, nullptr, K::None, nullptr,
     "write topic files from the units alone, not keeping\nthe descriptions written into them (UNIT.rtf.bak\nkeeps the earlier file)",
     [](TCliOptions& o, const std::string&) { o.Fresh = true; }},
    {"no-save", 0, nullptr, K::None, nullptr, "do not write the project file",
     [](TCliOptions& o, const std::string&) { o.NoSave = true; }},
    {"recursive", 'r', nullptr, K::None, nullptr, "search folders for *.pas in subfolders too",
     [](TCliOptions& o, const std::string&) { o.Recursive = true; }},
    {"exclude", 0, "PATTERN", K::Text, nullptr, "leave out matching files and folders (repeatable)",
     [](TCliOptions& o, const std::string& v) { o.Excludes.push_back(v); }},
    {"quiet", 'q', nullptr, K::None, nullptr, "print only errors, warnings and the one-line total",
     [](TCliOptions& o, const std::string&) { o.Quiet = true; }},
    {"report", 0, "FILE", K::File, nullptr,
     "write the topics lacking a description and those\nwhose text was kept: JSON when FILE ends in .json,\nelse a TSV table",
     [](TCliOptions& o, const std::string& v) { o.ReportFile = v; }},
    {"fail-under", 0, "PERCENT", K::Text, nullptr, "exit with 3 when a smaller share of topics is\ndescribed",
     ApplyFailUnder},
    {"html", 0, "DIR", K::Folder, nullptr, "compile the project into an HTML help site in DIR\n(DIR/index.html); with no units, the project alone",
     [](TCliOptions& o, const std::string& v) { o.HtmlDir = v; }},
    {"chm", 0, nullptr, K::None, nullptr, "with --html: also write the HTML Help project there\nand compile it with chmcmd when installed",
     [](TCliOptions& o, const std::string&) { o.Chm = true; }},
    {"chm-timeout", 0, "SEC", K::Text, nullptr, "stop chmcmd after this long (default 600)", ApplyChmTimeLimit},
    {"allow-outside", 0, "DIR", K::Folder, nullptr,
     "with --html: also read topic files, contents and\npictures from DIR, outside the project's folder\n(repeatable)",
     [](TCliOptions& o, const std::string& v) { o.AllowOutside.push_back(v); }},
    {"ref-url", 0, "URL", K::Text, nullptr, "where jumps into the VCL help go (default: the\nonline library reference; empty: plain text)",
     [](TCliOptions& o, const std::string& v) { o.ReferenceUrl = v; }},
    {"help", 'h', nullptr, K::None, nullptr, "show this text", [](TCliOptions& o, const std::string&) { o.Help = true; }},
    {"version", 'V', nullptr, K::None, nullptr, "show the version",
     [](TCliOptions& o, const std::string&) { o.Version = true; }},
};

const TExitCode kExitCodes[] = {
    {0, "success"},
    {1, "a unit or the project failed (the other units are still done),\nor no unit was scanned, or --html met a file of the help it\ncould not read or output it could not write"},
    {2, "usage error"},
    {3, "description coverage below --fail-under"},
};

const TOptionRow* FindLong(const std::string& name) {
  for (const TOptionRow& row : kOptions)
    if (name == row.Name) return &row;
  return nullptr;
}

const TOptionRow* FindShort(char letter) {
  for (const TOptionRow& row : kOptions)
    if (row.Short != 0 && row.Short == letter) return &row;
  return nullptr;
}

std::string NextValue(const std::vector<std::string>& args, size_t& i, const std::string& option) {
  if (i + 1 >= args.size()) throw TUsageError{"option " + option + " needs a value"};
  return args[++i];
}

}  // namespace

std::span<const TOptionRow> OptionTable() { return kOptions; }

std::span<const TExitCode> ExitCodes() { return kExitCodes; }

TCliOptions ParseCommandLine(const std::vector<std::string>& args) {
  TCliOptions options;
  bool onlyUnits = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (onlyUnits || arg.empty() || arg[0] != '-' || arg == "-") {
      options.Units.push_back(arg);
    } else if (arg == "--") {
      onlyUnits = true;
    } else if (arg.compare(0, 2, "--") == 0) {
      const size_t equals = arg.find('=');
      const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      const TOptionRow* row = FindLong(name);
      if (row == nullptr) throw TUsageError{"unknown option --" + name};
      std::string value;
      if (row->Value == nullptr) {
        if (equals != std::string::npos) throw TUsageError{"option --" + name + " takes no value"};
      } else {
        value = equals != std::string::npos ? arg.substr(equals + 1) : NextValue(args, i, arg);
      }
      row->Apply(options, value);
    } else {
      // Short forms, bundled as in "-qr"; a value follows its letter or is the next word.
      for (size_t at = 1; at < arg.size(); ++at) {
        const TOptionRow* row = FindShort(arg[at]);
        if (row == nullptr) throw TUsageError{"unknown option -" + std::string(1, arg[at])};
        std::string value;
        if (row->Value != nullptr) {
          value = at + 1 < arg.size() ? arg.substr(at + 1) : NextValue(args, i, "-" + std::string(1, arg[at]));
          at = arg.size();
        }
        row->Apply(options, value);
      }
    }
  }
  if (options.Help || options.Version) return options;
  if (options.Project.empty()) throw TUsageError{"--project is required"};
  if (options.Chm && !options.HtmlDir) throw TUsageError{"--chm needs --html DIR"};
  if (options.Units.empty() && !options.HtmlDir) throw TUsageError{"no unit given"};
  return options;
}

std::string UsageText() {
  auto left = [](const TOptionRow& row) {
    std::string text = row.Short != 0 ? std::string("  -") + row.Short + ", " : std::string("      ");
    text += std::string("--") + row.Name;
    if (row.Value != nullptr) text += std::string(" ") + row.Value;
    return text;
  };
  size_t column = 0;
  for (const TOptionRow& row : kOptions) column = std::max(column, left(row).size() + 2);

  std::string out = std::string("usage: quillmark-cli ") + kSynopsis + "\n\n" + kDescription + "\n\noptions:\n";
  for (const TOptionRow& row : kOptions) {
    std::string line = left(row);
    line.resize(column, ' ');
    for (const char* c = row.Help; *c != '\0'; ++c) {
      line += *c;
      if (*c == '\n') line.append(column, ' ');
    }
    out += line + "\n";
  }
  out += std::string("\n") + kUnitNotes + "\n\nexit codes:\n";
  for (const TExitCode& exit : kExitCodes) {
    out += "  " + std::to_string(exit.Code) + "  ";
    for (const char* c = exit.Meaning; *c != '\0'; ++c) out += *c == '\n' ? std::string("\n     ") : std::string(1, *c);
    out += "\n";
  }
  return out;
}

}  // namespace qm::cli
