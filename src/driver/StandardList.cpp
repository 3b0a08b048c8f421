#include <string>

#include "driver/HelpGenerator.h"
#include "text/Paths.h"

namespace qm {

void THelpGenerator::FormCreate() {
  FDelphiVersion = 5;
  FStandardList.Clear();
  LoadStandardList();
}

void THelpGenerator::SelectDelphiVersion(int tag) {
  FDelphiVersion = tag;
  // Emptied first, so a failed load leaves no list of the previous version behind.
  FStandardList.Clear();
  LoadStandardList();
}

void THelpGenerator::LoadStandardList() {
  std::string path = IncludeTrailingPathDelimiter(FStandardFolder) + "standard" +
                     std::to_string(FDelphiVersion) + ".txt";
  FStandardList.LoadFromFile(path);
}

std::string THelpGenerator::StandardValue(const std::string& memberName) const {
  return FStandardList.Values(memberName);
}

}  // namespace qm
