#pragma once
#include <string>

#include "CliOptions.h"

namespace qm::cli {

// Compiles the help project into the HTML site of --html (and, with --chm,
// the HTML Help project and the .chm). Prints the warnings and what chmcmd
// said; returns 1 when a file of the help could not be read or the output
// could not be written, else 0. With ErrIsTerminal (and not --quiet) the
// error output shows how far the site is.
int CompileHelp(const TCliOptions& options, const std::string& projectPath, bool errIsTerminal);

}  // namespace qm::cli
