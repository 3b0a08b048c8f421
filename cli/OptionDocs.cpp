#include "OptionDocs.h"

#include "CliOptions.h"

namespace qm::cli {

namespace {

// Text for roff: backslashes escaped, a line never starting as a request,
// lines of the help texts joined into one paragraph.
std::string Roff(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    lineStart = false;
    if (c == '\\') {
      out += "\\e";
    } else if (c == '\n') {
      out += '\n';
      lineStart = true;
    } else {
      out += c;
    }
  }
  return out;
}

// An option's name as roff draws it: minus signs, not hyphens.
std::string RoffOption(const std::string& option) {
  std::string out;
  for (char c : option) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

std::string OptionHead(const TOptionRow& row) {
  std::string head;
  if (row.Short != 0) head += "\\fB" + RoffOption(std::string("-") + row.Short) + "\\fR, ";
  head += "\\fB" + RoffOption(std::string("--") + row.Name) + "\\fR";
  if (row.Value != nullptr) head += " \\fI" + Roff(row.Value) + "\\fR";
  return head;
}

// The shell-quoted words of a bash "case" pattern or compgen word list.
std::string Words(const std::string& text) { return "'" + text + "'"; }

}  // namespace

std::string ManualPage(const std::string& version) {
  std::string out;
  out += ".TH QUILLMARK\\-CLI 1 \"\" \"quillmark-cli " + Roff(version) + "\" \"User Commands\"\n.nh\n";
  out += ".SH NAME\nquillmark\\-cli \\- WinHelp topic files and help projects from Delphi units\n";
  out += ".SH SYNOPSIS\n.B quillmark\\-cli\n" + RoffOption(kSynopsis) + "\n";
  out += ".SH DESCRIPTION\n" + Roff(kDescription) + "\n.PP\n" + Roff(kUnitNotes) + "\n";
  out += ".SH OPTIONS\nAn option's value follows as the next word or after \"=\", as in\n"
         "\\fB\\-\\-delphi=7\\fR.\n";
  for (const TOptionRow& row : OptionTable()) out += ".TP\n" + OptionHead(row) + "\n" + Roff(row.Help) + "\n";
  out += ".SH EXIT STATUS\n";
  for (const TExitCode& exit : ExitCodes())
    out += ".TP\n.B " + std::to_string(exit.Code) + "\n" + Roff(exit.Meaning) + "\n";
  out += ".SH EXAMPLES\n.nf\n"
         "quillmark\\-cli \\-\\-project help/Lib.hpj \\-r \\-\\-exclude demos \\-\\-report gaps.json src/\n"
         ".fi\n";
  out += ".SH SEE ALSO\n\\fBquillmark\\fR, the desktop window over the same core.\n";
  return out;
}

std::string BashCompletion() {
  std::string longs, shorts, valueCases;
  for (const TOptionRow& row : OptionTable()) {
    longs += std::string(longs.empty() ? "" : " ") + "--" + row.Name;
    if (row.Short != 0) shorts += std::string(" -") + row.Short;
    if (row.Value == nullptr) continue;
    std::string names = std::string("--") + row.Name;
    if (row.Short != 0) names += std::string("|-") + row.Short;
    std::string action;
    switch (row.Kind) {
      case TValueKind::File:
        action = row.Complete != nullptr ? "_quillmark_cli_files " + Words(row.Complete) : "_quillmark_cli_files";
        break;
      case TValueKind::Folder:
        action = "compopt -o filenames; COMPREPLY=($(compgen -d -- \"$cur\"))";
        break;
      case TValueKind::Choice:
        action = "COMPREPLY=($(compgen -W " + Words(row.Complete != nullptr ? row.Complete : "") + " -- \"$cur\"))";
        break;
      case TValueKind::None:
      case TValueKind::Text:
        action = "COMPREPLY=()";
        break;
    }
    valueCases += "    " + names + ") " + action + "; return ;;\n";
  }
  return "# bash completion for quillmark-cli, made from its option table.\n"
         "\n"
         "# Files matching the pattern (all files without one) and folders.\n"
         "_quillmark_cli_files() {\n"
         "  local IFS=$'\\n'\n"
         "  compopt -o filenames\n"
         "  if [[ -n $1 ]]; then\n"
         "    COMPREPLY=($(compgen -f -X \"!$1\" -- \"$cur\") $(compgen -d -- \"$cur\"))\n"
         "  else\n"
         "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "  fi\n"
         "}\n"
         "\n"
         "_quillmark_cli() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  # \"--option=value\": bash splits the word at \"=\" (COMP_WORDBREAKS).\n"
         "  if [[ $cur == = && $COMP_CWORD -ge 2 ]]; then\n"
         "    prev=${COMP_WORDS[COMP_CWORD-1]}; cur=\n"
         "  elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then\n"
         "    prev=${COMP_WORDS[COMP_CWORD-2]}\n"
         "  fi\n"
         "  case $prev in\n" +
         valueCases +
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W '" + longs + shorts + "' -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  _quillmark_cli_files '*.pas'\n"
         "}\n"
         "complete -F _quillmark_cli quillmark-cli\n";
}

}  // namespace qm::cli
