/*
 * Loads the standard member list for the chosen Delphi version and looks up a member's value in
 * it, ignoring case as the locale folds it. Its lines read "Name=Value". A lookup that finds
 * FIndexValid false first builds an open-addressing hash index over the names, keyed by a hash of
 * their upper-cased bytes. Later lookups probe that index. A lookup returns the text after the
 * first "=" of the first line whose name matches, or an empty string.
 */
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
  // For version 7, this is FStandardFolder with a delimiter, followed by "standard7.txt".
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
  // Built once on the first call, then shared by the hashing and every comparison.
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
  // This is 64-bit FNV-1a over upper-cased bytes, so names that differ only in case hash alike.
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) hash = (hash ^ upper[static_cast<unsigned char>(c)]) * 1099511628211ull;
  return hash;
}

}  // namespace

void TStandardList::BuildIndex() const {
  const auto& upper = UpperTable();
  FEntries.clear();
  FNames.clear();
  // The slot count is a power of two, at least 16 and at least four times the line count, so the
  // mask works and the table stays at most a quarter full. For example, 100 lines give 512 slots.
  std::size_t slots = 16;
  while (slots < 4 * static_cast<std::size_t>(Count())) slots *= 2;
  // Zero marks an empty slot, so FSlots holds entry indexes plus one.
  FSlots.assign(slots, 0);
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = (*this)[i];
    const size_t eq = line.find('=');
    // A line without "=" is not indexed and can never be found.
    if (eq == std::string::npos) continue;
    const std::string_view name(line.data(), eq);
    const std::uint64_t hash = FoldedHash(name);
    std::size_t slot = hash & (slots - 1);
    bool known = false;
    for (; FSlots[slot] != 0; slot = (slot + 1) & (slots - 1)) {
      const TEntry& entry = FEntries[FSlots[slot] - 1];
      if (entry.Hash == hash && entry.NameLength == name.size() &&
          AnsiSameText(std::string_view(FNames).substr(entry.NameStart, entry.NameLength), name)) {
        known = true;  // the first line with the name answers
        break;
      }
    }
    if (known) continue;
    FEntries.push_back({hash, static_cast<std::uint32_t>(FNames.size()),
                        static_cast<std::uint32_t>(name.size()), i});
    // FNames holds every indexed name upper-cased, back to back; each entry's start and length
    // select its own name.
    for (char c : name) FNames += static_cast<char>(upper[static_cast<unsigned char>(c)]);
    FSlots[slot] = static_cast<std::uint32_t>(FEntries.size());
  }
  FIndexValid = true;
}

std::string TStandardList::Lookup(std::string_view memberName) const {
  // Built lazily inside a const method, on the first lookup while the index is not valid.
  if (!FIndexValid) BuildIndex();
  const auto& upper = UpperTable();
  const std::uint64_t hash = FoldedHash(memberName);
  const std::size_t mask = FSlots.size() - 1;
  for (std::size_t slot = hash & mask; FSlots[slot] != 0; slot = (slot + 1) & mask) {
    const TEntry& entry = FEntries[FSlots[slot] - 1];
    // The hash and length are compared first; bytes are compared only when both agree.
    if (entry.Hash != hash || entry.NameLength != memberName.size()) continue;
    const char* name = FNames.data() + entry.NameStart;
    size_t k = 0;
    while (k < memberName.size() && static_cast<unsigned char>(name[k]) == upper[static_cast<unsigned char>(memberName[k])])
      ++k;
    if (k < memberName.size()) continue;
    const std::string& line = (*this)[entry.Line];
    // Everything after the first "=": "Caption=See TControl" gives "See TControl".
    return line.substr(line.find('=') + 1);
  }
  // An empty result means either no such name or an empty value; callers cannot tell these apart.
  return {};
}

}  // namespace qm
