#include <gtest/gtest.h>

#include "text/Ascii.h"
#include "text/Locale.h"

namespace qm {
namespace {

TEST(Locale, UpperCaseKeepsLengthAndMapsWindows1252Letters) {
  EXPECT_EQ(AnsiUpperCase("abcXYZ_1"), "ABCXYZ_1");
  // e acute, o diaeresis, s caron, oe, z caron, y diaeresis; division sign stays.
  EXPECT_EQ(AnsiUpperCase("\xE9\xF6\x9A\x9C\x9E\xFF\xF7"), "\xC9\xD6\x8A\x8C\x8E\x9F\xF7");
  EXPECT_EQ(AsciiUpperCase("ab\xE9"), "AB\xE9");
}

TEST(Locale, SameTextIgnoresCase) {
  EXPECT_TRUE(AnsiSameText("Caption", "CAPTION"));
  EXPECT_TRUE(AnsiSameText("\xE9t\xE9", "\xC9T\xC9"));
  EXPECT_FALSE(AnsiSameText("Caption", "Captio"));
  EXPECT_FALSE(AsciiSameText("\xE9", "\xC9"));
}

TEST(Locale, OrderingPutsPunctuationBeforeDigitsBeforeLetters) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"_Internal", "Alpha", -1}, {"Add", "ADD", 0},   {"9", "A", -1},      {"_", "0", -1},
      {"Ab", "Abc", -1},          {"b", "A", 1},       {"Zeta", "alpha", 1}, {"", "", 0},
      {"Item2", "Item10", 1},     {"On_X", "OnX", -1},
  };
  for (const Case& c : cases) {
    int r = AnsiCompareText(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    int back = AnsiCompareText(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
  }
}

}  // namespace
}  // namespace qm
