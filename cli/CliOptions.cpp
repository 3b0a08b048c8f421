#include "CliOptions.h"

#include <cstdlib>

namespace qm::cli {

const char* const kUsage =
    "usage: quillmark-cli --project FILE.hpj [options] UNIT|FOLDER...\n"
    "\n"
    "Writes a WinHelp topic file (UNIT.rtf) for each Delphi unit into the project's\n"
    "folder, adds it to the help project and saves the project file.\n"
    "\n"
    "options:\n"
    "  --project FILE.hpj   the help project (required)\n"
    "  --append             open the existing project and add to its file list\n"
    "                       (default: start a new, empty list)\n"
    "  --template           also write the link template UNIT.txt beside each RTF file\n"
    "  --delphi 5|6|7       which standard member list to use (default 5)\n"
    "  --standard-dir DIR   where standard5.txt ... standard7.txt are\n"
    "                       (default: the program's folder)\n"
    "  --no-save            do not write the project file\n"
    "  --recursive          search folders for *.pas in subfolders too\n"
    "  --quiet              no progress display\n"
    "  --report FILE        write the topics that lack a description as a TSV table\n"
    "  --fail-under PERCENT exit with 3 when fewer topics than this are described\n"
    "  --help               show this text\n"
    "  --version            show the version\n"
    "\n"
    "A folder stands for the *.pas files in it, in order of name. A unit named twice\n"
    "is scanned twice.\n"
    "\n"
    "exit codes:\n"
    "  0  success\n"
    "  1  a unit or the project failed (the other units are still done)\n"
    "  2  usage error\n"
    "  3  description coverage below --fail-under\n";

namespace {

std::string ValueOf(const std::vector<std::string>& args, size_t& i) {
  if (i + 1 >= args.size()) throw TUsageError{"option " + args[i] + " needs a value"};
  return args[++i];
}

}  // namespace

TCliOptions ParseCommandLine(const std::vector<std::string>& args) {
  TCliOptions options;
  bool onlyUnits = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (onlyUnits || arg.empty() || arg[0] != '-' || arg == "-") {
      options.Units.push_back(arg);
    } else if (arg == "--") {
      onlyUnits = true;
    } else if (arg == "--project") {
      options.Project = ValueOf(args, i);
    } else if (arg == "--append") {
      options.Append = true;
    } else if (arg == "--template") {
      options.Template = true;
    } else if (arg == "--delphi") {
      std::string v = ValueOf(args, i);
      if (v != "5" && v != "6" && v != "7") throw TUsageError{"--delphi takes 5, 6 or 7, not \"" + v + "\""};
      options.DelphiVersion = v[0] - '0';
    } else if (arg == "--standard-dir") {
      options.StandardDir = ValueOf(args, i);
    } else if (arg == "--no-save") {
      options.NoSave = true;
    } else if (arg == "--recursive") {
      options.Recursive = true;
    } else if (arg == "--quiet") {
      options.Quiet = true;
    } else if (arg == "--report") {
      options.ReportFile = ValueOf(args, i);
    } else if (arg == "--fail-under") {
      std::string v = ValueOf(args, i);
      char* end = nullptr;
      double percent = std::strtod(v.c_str(), &end);
      if (v.empty() || *end != '\0' || !(percent >= 0 && percent <= 100))
        throw TUsageError{"--fail-under takes a percentage from 0 to 100, not \"" + v + "\""};
      options.FailUnder = percent;
    } else if (arg == "--help" || arg == "-h") {
      options.Help = true;
    } else if (arg == "--version") {
      options.Version = true;
    } else {
      throw TUsageError{"unknown option " + arg};
    }
  }
  if (options.Help || options.Version) return options;
  if (options.Project.empty()) throw TUsageError{"--project is required"};
  if (options.Units.empty()) throw TUsageError{"no unit given"};
  return options;
}

}  // namespace qm::cli
