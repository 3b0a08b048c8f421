#include <string>

#include "driver/HelpGenerator.h"
#include "driver/StandardList.h"
#include "text/Locale.h"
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
  return FStandardList.Lookup(memberName);
}

std::string TStandardList::Lookup(const std::string& memberName) const {
  if (!FIndexValid) {
    FIndex.clear();
    for (int i = 0; i < Count(); ++i) {
      const std::string& line = (*this)[i];
      size_t eq = line.find('=');
      if (eq != std::string::npos) FIndex.emplace(AnsiUpperCase(line.substr(0, eq)), i);  // keeps the first
    }
    FIndexValid = true;
  }
  auto found = FIndex.find(AnsiUpperCase(memberName));
  if (found == FIndex.end()) return {};
  const std::string& line = (*this)[found->second];
  return line.substr(line.find('=') + 1);
}

}  // namespace qm
