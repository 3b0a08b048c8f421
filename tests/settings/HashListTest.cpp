#include <gtest/gtest.h>

#include <string>

#include "settings/HashList.h"
#include "text/Errors.h"

namespace qm {
namespace {

TEST(StringHash, KeyHashRotatesAndLandsInItsChain) {
  TStringHash hash(256);
  EXPECT_EQ(hash.KeyHash("ABC"), 1371u);
  EXPECT_EQ(hash.ChainOf("ABC"), 91u);
  EXPECT_EQ(hash.KeyHash(""), 0u);
  // Bytes count as unsigned: 0xFF is 255, not a sign-extended -1.
  EXPECT_EQ(hash.KeyHash("\xFF"), 255u);
  // After 16 bytes every bit pair has been filled once; the 17th rotation
  // must bring the top bits back in at the bottom (a plain shift would lose them).
  EXPECT_EQ(hash.KeyHash(std::string(16, '\x01')), 0x55555555u);
  EXPECT_EQ(hash.KeyHash(std::string(17, '\x01')), 0x55555554u);
}

TEST(StringHash, LookupFindsTheLastInsertedOfEqualKeysAndWalksChains) {
  TStringHash hash(256);
  EXPECT_EQ(hash.Lookup("ABC"), -1);

  // A second key in the same chain as "ABC".
  std::string neighbour;
  for (char a = 'A'; a <= 'Z' && neighbour.empty(); ++a)
    for (char b = 'A'; b <= 'Z' && neighbour.empty(); ++b)
      if (hash.ChainOf(std::string{a, b}) == hash.ChainOf("ABC")) neighbour = std::string{a, b};
  ASSERT_FALSE(neighbour.empty());

  hash.Insert("ABC", 1);
  hash.Insert(neighbour, 2);  // now in front of "ABC"
  EXPECT_EQ(hash.Lookup("ABC"), 1);
  EXPECT_EQ(hash.Lookup(neighbour), 2);
  hash.Insert("ABC", 3);
  EXPECT_EQ(hash.Lookup("ABC"), 3);
  EXPECT_EQ(hash.Lookup("abc"), -1) << "keys compare byte for byte";

  hash.RemoveAll();
  EXPECT_EQ(hash.Lookup("ABC"), -1);
  EXPECT_EQ(hash.Lookup(neighbour), -1);
  hash.Insert("ABC", 4);
  EXPECT_EQ(hash.Lookup("ABC"), 4);
}

// Every key in one chain: the table must still tell keys apart, and freeing
// a chain of this length must not recurse through it.
class TOneChainHash : public TStringHash {
 public:
  TOneChainHash() : TStringHash(16) {}
  std::uint32_t KeyHash(std::string_view) const override { return 7; }
};

TEST(StringHash, OverriddenKeyHashAndLongChains) {
  {
    TOneChainHash hash;
    for (int i = 0; i < 1000; ++i) hash.Insert("k" + std::to_string(i), i);
    EXPECT_EQ(hash.ChainOf("anything"), 7u);
    EXPECT_EQ(hash.Lookup("k0"), 0);
    EXPECT_EQ(hash.Lookup("k999"), 999);
    EXPECT_EQ(hash.Lookup("k1000"), -1);
  }
  TStringHash hash(256);
  for (int i = 0; i < 500000; ++i) hash.Insert("same", i);
  EXPECT_EQ(hash.Lookup("same"), 499999);
  // Destruction at scope end frees the 500000-entry chain.
}

TEST(StringHash, RefusesZeroChains) { EXPECT_THROW(TStringHash(0), EAppError); }

TEST(HashedStringList, PositionOfIgnoresCaseAndPrefersTheHighestPosition) {
  THashedStringList list;
  for (const char* line : {"[a]", "B", "b", "\xE9t\xE9"}) list.Add(line);
  struct Case {
    const char* text;
    int position;
  } cases[] = {{"b", 2}, {"B", 2}, {"A", -1}, {"[A]", 0}, {"", -1}, {"\xC9T\xC9", 3}, {"b ", -1}};
  for (const Case& c : cases) EXPECT_EQ(list.PositionOf(c.text), c.position) << c.text;

  // Through the base class as well; a plain list returns the first match.
  const TStringList& asBase = list;
  EXPECT_EQ(asBase.PositionOf("b"), 2);
  TStringList plain;
  plain.Assign(list);
  EXPECT_EQ(plain.PositionOf("b"), 1);
}

TEST(HashedStringList, PositionOfNameUsesTheTextBeforeTheFirstEquals) {
  THashedStringList list;
  for (const char* line : {"Key=1", "key=2", "plain", "=empty name", "a=b=c"}) list.Add(line);
  struct Case {
    const char* name;
    int position;
  } cases[] = {{"KEY", 1}, {"plain", -1}, {"", 3}, {"A", 4}, {"a=b", -1}, {"Key=1", -1}};
  for (const Case& c : cases) EXPECT_EQ(list.PositionOfName(c.name), c.position) << c.name;
}

TEST(HashedStringList, EveryChangeRebuildsTheIndexes) {
  THashedStringList list;
  EXPECT_EQ(list.PositionOf("x"), -1);
  list.Add("x=1");
  list.Add("y=2");
  EXPECT_EQ(list.PositionOf("X=1"), 0);
  EXPECT_EQ(list.PositionOfName("y"), 1);

  list.Add("X=3");
  EXPECT_EQ(list.PositionOfName("x"), 2);
  list.Delete(0);
  EXPECT_EQ(list.PositionOf("x=1"), -1);
  EXPECT_EQ(list.PositionOfName("Y"), 0);
  EXPECT_EQ(list.PositionOfName("x"), 1);

  list.Put(1, "z=4");
  EXPECT_EQ(list.PositionOfName("x"), -1);
  EXPECT_EQ(list.PositionOfName("z"), 1);
  list.Insert(0, "z=0");
  EXPECT_EQ(list.PositionOfName("z"), 2);
  EXPECT_EQ(list.PositionOf("Y=2"), 1);

  list.BeginUpdate();
  list.Clear();
  list.Add("only");
  list.EndUpdate();
  EXPECT_EQ(list.PositionOf("ONLY"), 0);
  EXPECT_EQ(list.PositionOfName("z"), -1);

  list.SetText("a=1\r\nb=2\r\n");
  EXPECT_EQ(list.PositionOfName("b"), 1);
  EXPECT_EQ(list.PositionOf("only"), -1);
}

}  // namespace
}  // namespace qm
