#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/StringList.h"

namespace qm {

// The standard member list: lines "name=jump target". Lookup answers as a
// walk from the first line would (first matching name, case ignored by the
// locale, value untrimmed), from an index built on the first lookup after a
// change, since the member writers ask twice per member.
class TStandardList : public TStringList {
 public:
  std::string Lookup(std::string_view memberName) const;

 protected:
  void Changed() override { FIndexValid = false; }

 private:
  void BuildIndex() const;
  std::size_t SlotOf(std::string_view name, std::uint64_t hash) const;

  // A small open-addressed table kept in a few contiguous blocks, so that it
  // stays in the cache while megabytes of topics stream past it: per name
  // its hash and first line, the names themselves upper-cased by the locale
  // in one string.
  struct TEntry {
    std::uint64_t Hash;
    std::uint32_t NameStart;
    std::uint32_t NameLength;
    int Line;
  };
  mutable std::vector<TEntry> FEntries;
  mutable std::vector<std::uint32_t> FSlots;  // number in FEntries + 1; 0 is free
  mutable std::string FNames;
  mutable bool FIndexValid = false;
};

}  // namespace qm
