#pragma once
#include <string>
#include <vector>

#include "text/FileStream.h"  // SpawnProgram

namespace qm {

// Opening a file with the program the system associates with it. The path
// may come from a project file written by anyone, so it is passed to the
// opener as one argument and never through a shell command line.

// The opener's argument vector: {"xdg-open", path}. A path that begins with
// "-" gets "./" in front so that it cannot be taken for an option.
std::vector<std::string> OpenerArguments(const std::string& path);

// Starts the opener on Path and returns at once; a background thread reaps
// it so that no zombie is left. Whether it starts or succeeds is not reported.
void LaunchOpener(const std::string& path);

}  // namespace qm
