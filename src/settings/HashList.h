#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/StringList.h"

namespace qm {

// One entry of a hash chain. The chain owns its entries through NextItem;
// TStringHash unlinks them one by one so that a long chain is never freed by
// recursion.
struct THashItem {
  std::unique_ptr<THashItem> NextItem;
  std::string ItemKey;
  std::int32_t ItemValue = 0;
};

// A chained hash table from string keys to integers. Keys are compared byte
// for byte; callers that want case-insensitive lookups insert and look up
// upper-cased keys. New entries go to the front of their chain, so of several
// equal keys the one inserted last is found.
class TStringHash {
 public:
  // Error: "Invalid hash chain count" when ChainCount is 0.
  explicit TStringHash(std::uint32_t chainCount);
  virtual ~TStringHash();
  TStringHash(const TStringHash&) = delete;
  TStringHash& operator=(const TStringHash&) = delete;

  // Adds an entry without looking for an existing one.
  void Insert(std::string_view key, std::int32_t value);
  // The value of the first entry of the key's chain whose key equals Key; -1 when none.
  std::int32_t Lookup(std::string_view key) const;
  // Frees every entry; the chains stay, empty.
  void RemoveAll();

  // Starting from 0, for each byte: rotate left by 2 bits, then XOR the byte.
  virtual std::uint32_t KeyHash(std::string_view key) const;

  std::uint32_t ChainCount() const { return static_cast<std::uint32_t>(Chains.size()); }
  // The chain a key lands in.
  std::uint32_t ChainOf(std::string_view key) const { return KeyHash(key) % ChainCount(); }

 protected:
  // The link (a chain head or a NextItem) that points at the first entry
  // whose key equals Key, or the empty link at the end of its chain.
  std::unique_ptr<THashItem>* LocateLink(std::string_view key);
  const std::unique_ptr<THashItem>* LocateLink(std::string_view key) const;

  std::vector<std::unique_ptr<THashItem>> Chains;
};

// A string list whose PositionOf and PositionOfName go through hash tables
// of the upper-cased lines and names, rebuilt lazily on the first lookup
// after a change. Matching ignores case by the locale's rules, whatever the
// case of the text; when several lines match, the highest position wins.
// The tables learn of every change through the change notification.
class THashedStringList : public TStringList {
 public:
  THashedStringList() = default;
  ~THashedStringList() override = default;

  int PositionOf(std::string_view text) const override;
  int PositionOfName(std::string_view name) const override;

 protected:
  void Changed() override;

 private:
  void UpdateStringIndex() const;
  void UpdateNameIndex() const;

  // Lookups are const but build the tables on demand.
  mutable std::unique_ptr<TStringHash> StringIndex;
  mutable std::unique_ptr<TStringHash> NameIndex;
  mutable bool StringIndexValid = false;
  mutable bool NameIndexValid = false;
};

}  // namespace qm
