#include <array>
#include <string>

#include "model/StandardList.h"
#include "text/Locale.h"

namespace qm {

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

namespace {

std::uint64_t FoldedHash(std::string_view text) {
  const auto& upper = UpperTable();
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) hash = (hash ^ upper[static_cast<unsigned char>(c)]) * 1099511628211ull;
  return hash;
}

}  // namespace

// The slot holding Name's entry, or the free slot where it would go.
std::size_t TStandardList::SlotOf(std::string_view name, std::uint64_t hash) const {
  const auto& upper = UpperTable();
  const std::size_t mask = FSlots.size() - 1;
  std::size_t slot = hash & mask;
  for (; FSlots[slot] != 0; slot = (slot + 1) & mask) {
    const TEntry& entry = FEntries[FSlots[slot] - 1];
    if (entry.Hash != hash || entry.NameLength != name.size()) continue;
    const char* known = FNames.data() + entry.NameStart;
    size_t k = 0;
    while (k < name.size() && static_cast<unsigned char>(known[k]) == upper[static_cast<unsigned char>(name[k])]) ++k;
    if (k == name.size()) break;
  }
  return slot;
}

void TStandardList::BuildIndex() const {
  const auto& upper = UpperTable();
  FEntries.clear();
  FNames.clear();
  std::size_t slots = 16;
  while (slots < 4 * static_cast<std::size_t>(Count())) slots *= 2;
  FSlots.assign(slots, 0);
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = (*this)[i];
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string_view name(line.data(), eq);
    const std::uint64_t hash = FoldedHash(name);
    const std::size_t slot = SlotOf(name, hash);
    if (FSlots[slot] != 0) continue;  // the first line with the name answers
    FEntries.push_back({hash, static_cast<std::uint32_t>(FNames.size()),
                        static_cast<std::uint32_t>(name.size()), i});
    for (char c : name) FNames += static_cast<char>(upper[static_cast<unsigned char>(c)]);
    FSlots[slot] = static_cast<std::uint32_t>(FEntries.size());
  }
  FIndexValid = true;
}

std::string TStandardList::Lookup(std::string_view memberName) const {
  if (!FIndexValid) BuildIndex();
  const std::uint32_t entry = FSlots[SlotOf(memberName, FoldedHash(memberName))];
  if (entry == 0) return {};
  const std::string& line = (*this)[FEntries[entry - 1].Line];
  return line.substr(line.find('=') + 1);
}

}  // namespace qm
