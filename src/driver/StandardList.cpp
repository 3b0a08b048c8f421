#include <array>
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

namespace {

// The locale's upper case of every byte, looked up rather than worked out
// for each character of each name.
const std::array<unsigned char, 256>& UpperTable() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> upper{};
    for (int c = 0; c < 256; ++c)
      upper[static_cast<size_t>(c)] = static_cast<unsigned char>(AnsiUpperChar(static_cast<char>(c)));
    return upper;
  }();
  return table;
}

}  // namespace

std::size_t TStandardList::TFoldedHash::operator()(std::string_view text) const {
  const auto& upper = UpperTable();
  std::size_t hash = 14695981039346656037ull;
  for (char c : text) hash = (hash ^ upper[static_cast<unsigned char>(c)]) * 1099511628211ull;
  return hash;
}

bool TStandardList::TFoldedEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  const auto& upper = UpperTable();
  for (size_t i = 0; i < a.size(); ++i)
    if (upper[static_cast<unsigned char>(a[i])] != upper[static_cast<unsigned char>(b[i])]) return false;
  return true;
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
