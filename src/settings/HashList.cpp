#include "settings/HashList.h"

#include "text/Errors.h"
#include "text/Locale.h"

namespace qm {

namespace {
// Both tables of a hashed list have this many chains whatever its size.
constexpr std::uint32_t kIndexChains = 256;
}  // namespace

TStringHash::TStringHash(std::uint32_t chainCount) {
  if (chainCount == 0) throw EAppError("Invalid hash chain count");
  Chains.resize(chainCount);
}

TStringHash::~TStringHash() { RemoveAll(); }

std::uint32_t TStringHash::KeyHash(std::string_view key) const {
  std::uint32_t h = 0;
  for (char c : key) h = ((h << 2) | (h >> 30)) ^ static_cast<unsigned char>(c);
  return h;
}

void TStringHash::Insert(std::string_view key, std::int32_t value) {
  std::unique_ptr<THashItem>& head = Chains[ChainOf(key)];
  auto item = std::make_unique<THashItem>();
  item->NextItem = std::move(head);
  item->ItemKey = std::string(key);
  item->ItemValue = value;
  head = std::move(item);
}

std::unique_ptr<THashItem>* TStringHash::LocateLink(std::string_view key) {
  std::unique_ptr<THashItem>* link = &Chains[ChainOf(key)];
  while (*link && (*link)->ItemKey != key) link = &(*link)->NextItem;
  return link;
}

const std::unique_ptr<THashItem>* TStringHash::LocateLink(std::string_view key) const {
  return const_cast<TStringHash*>(this)->LocateLink(key);
}

std::int32_t TStringHash::Lookup(std::string_view key) const {
  const std::unique_ptr<THashItem>* link = LocateLink(key);
  return *link ? (*link)->ItemValue : -1;
}

void TStringHash::RemoveAll() {
  for (std::unique_ptr<THashItem>& head : Chains) {
    // Unlink before freeing so no entry frees the rest of its chain recursively.
    while (head) head = std::move(head->NextItem);
  }
}

void THashedStringList::UpdateStringIndex() const {
  if (StringIndexValid) return;
  if (StringIndex)
    StringIndex->RemoveAll();
  else
    StringIndex = std::make_unique<TStringHash>(kIndexChains);
  for (int i = 0; i < Count(); ++i) StringIndex->Insert(AnsiUpperCase((*this)[i]), i);
  StringIndexValid = true;
}

void THashedStringList::UpdateNameIndex() const {
  if (NameIndexValid) return;
  if (NameIndex)
    NameIndex->RemoveAll();
  else
    NameIndex = std::make_unique<TStringHash>(kIndexChains);
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = (*this)[i];
    size_t eq = line.find('=');
    if (eq != std::string::npos) NameIndex->Insert(AnsiUpperCase(std::string_view(line).substr(0, eq)), i);
  }
  NameIndexValid = true;
}

int THashedStringList::PositionOf(std::string_view text) const {
  UpdateStringIndex();
  return StringIndex->Lookup(AnsiUpperCase(text));
}

int THashedStringList::PositionOfName(std::string_view name) const {
  UpdateNameIndex();
  return NameIndex->Lookup(AnsiUpperCase(name));
}

void THashedStringList::Changed() {
  TStringList::Changed();
  StringIndexValid = false;
  NameIndexValid = false;
}

}  // namespace qm
