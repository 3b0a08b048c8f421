#pragma once
#include <string>

namespace qm::cli {

// The manual page (roff, man(7) macros) and the bash completion script, made
// from the option table and texts that --help prints; the build writes them
// with quillmark-cli-docs.
std::string ManualPage(const std::string& version);
std::string BashCompletion();

}  // namespace qm::cli
