#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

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
  // Names hashed and compared as the locale upper-cases them, so a lookup
  // needs no upper-cased copy of the name.
  struct TFoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
  };
  struct TFoldedEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  mutable std::unordered_map<std::string, int, TFoldedHash, TFoldedEqual> FIndex;  // name -> first line
  mutable bool FIndexValid = false;
};

}  // namespace qm
