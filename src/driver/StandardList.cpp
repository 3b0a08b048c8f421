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

std::size_t TStandardList::TFoldedHash::operator()(std::string_view text) const {
  std::size_t hash = 14695981039346656037ull;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(AnsiUpperChar(c))) * 1099511628211ull;
  return hash;
}

bool TStandardList::TFoldedEqual::operator()(std::string_view a, std::string_view b) const {
  return AnsiSameText(a, b);
}

std::string TStandardList::Lookup(std::string_view memberName) const {
  if (!FIndexValid) {
    FIndex.clear();
    for (int i = 0; i < Count(); ++i) {
      const std::string& line = (*this)[i];
      size_t eq = line.find('=');
      if (eq != std::string::npos) FIndex.emplace(line.substr(0, eq), i);  // keeps the first
    }
    FIndexValid = true;
  }
  auto found = FIndex.find(memberName);
  if (found == FIndex.end()) return {};
  const std::string& line = (*this)[found->second];
  return line.substr(line.find('=') + 1);
}

}  // namespace qm
