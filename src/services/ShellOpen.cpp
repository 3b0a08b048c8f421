#include "services/ShellOpen.h"

#include "text/FileStream.h"

namespace qm {

std::vector<std::string> OpenerArguments(const std::string& path) {
  std::string argument = path;
  if (!argument.empty() && argument.front() == '-') argument.insert(0, "./");
  return {"xdg-open", argument};
}

void LaunchOpener(const std::string& path) { ReapInBackground(SpawnProgram(OpenerArguments(path))); }

}  // namespace qm
