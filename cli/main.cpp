// quillmark-cli: the help generator without a window, for batch builds.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "CliRun.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return qm::cli::RunCommandLine(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0);
}
