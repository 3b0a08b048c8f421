#pragma once
#include <string>

#include "CliOptions.h"
#include "Printer.h"

namespace qm::cli {

// Compiles the help project into the HTML site of --html (and, with --chm,
// the HTML Help project and the .chm). Prints the warnings the build returns
// and what chmcmd said, and on a terminal how far the site is; returns 1
// when a file of the help could not be read or the output could not be
// written, else 0.
int CompileHelp(const TCliOptions& options, const std::string& projectPath, TPrinter& printer);

}  // namespace qm::cli
