#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace qm {

// Opening a file with the program the system associates with it. The path
// may come from a project file written by anyone, so it is passed to the
// opener as one argument and never through a shell command line.

// The opener's argument vector: {"xdg-open", path}. A path that begins with
// "-" gets "./" in front so that it cannot be taken for an option.
std::vector<std::string> OpenerArguments(const std::string& path);

// Starts Argv[0], looked up on PATH, with exactly these arguments and the
// current environment, without a shell. Returns the child's process id, or
// -1 when it could not be started. The caller must reap the child.
pid_t SpawnProgram(const std::vector<std::string>& argv);

// Starts the opener on Path and returns at once; a background thread reaps
// it so that no zombie is left. Whether it starts or succeeds is not reported.
void LaunchOpener(const std::string& path);

}  // namespace qm
