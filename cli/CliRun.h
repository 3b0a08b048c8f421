#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "CliOptions.h"

namespace qm::cli {

// The whole command line: parses Args and runs it, writing what the program
// shows to Out and Err; returns the exit code. ErrIsTerminal: whether Err is
// a terminal (a progress display may go there).
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal);

// Runs parsed options.
int Run(const TCliOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal);

}  // namespace qm::cli
