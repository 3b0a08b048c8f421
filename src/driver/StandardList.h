#pragma once
#include <string>
#include <unordered_map>

#include "text/StringList.h"

namespace qm {

// The standard member list: lines "name=jump target". Lookup answers as a
// walk from the first line would (first matching name, case ignored by the
// locale, value untrimmed), from an index built on the first lookup after a
// change, since the member writers ask twice per member.
class TStandardList : public TStringList {
 public:
  std::string Lookup(const std::string& memberName) const;

 protected:
  void Changed() override { FIndexValid = false; }

 private:
  mutable std::unordered_map<std::string, int> FIndex;  // upper-cased name -> first line
  mutable bool FIndexValid = false;
};

}  // namespace qm
