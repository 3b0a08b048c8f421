#include <gtest/gtest.h>

#include "text/Ascii.h"

namespace qm {
namespace {

TEST(Ascii, TrimTakesControlCharactersAndBlanksOffTheEnds) {
  struct {
    const char* Text;
    const char* Both;
    const char* Left;
  } cases[] = {
      {"", "", ""},
      {" \t\r\n\x01 ", "", ""},
      {"\x1f a b \x7f", "a b \x7f", "a b \x7f"},  // DEL is no blank
      {" \xA0x\xA0 ", "\xA0x\xA0", "\xA0x\xA0 "},  // nor the no-break space
      {"x", "x", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Trim(c.Text), c.Both) << c.Text;
    EXPECT_EQ(TrimLeft(c.Text), c.Left) << c.Text;
  }
  EXPECT_EQ(TrimOf("  \tab \t", " "), "\tab \t");
  EXPECT_EQ(TrimOf("\r\n", " \t\r\n"), "");
}

TEST(Ascii, CaseChangesOnlyAsciiLetters) {
  EXPECT_EQ(AsciiLowerCase("AbZ@[\xC9"), "abz@[\xC9");
  EXPECT_EQ(AsciiUpperCase("abz`{\xE9"), "ABZ`{\xE9");
  EXPECT_TRUE(AsciiEndsWithText("Lib.Core.PAS", ".pas"));
  EXPECT_FALSE(AsciiEndsWithText("pas", ".pas"));
  EXPECT_FALSE(AsciiEndsWithText("X.p\xC1s", ".p\xE1s"));
}

TEST(Ascii, HashesFoldCaseOnlyWhenAsked) {
  EXPECT_EQ(Fnv1a(""), kFnvOffset);
  EXPECT_EQ(Fnv1a("a"), 0xaf63dc4c8601ec8cull);  // the published FNV-1a 64 value
  EXPECT_EQ(Fnv1a("b", Fnv1a("a")), Fnv1a("ab"));
  EXPECT_EQ(AsciiFoldedFnv1a("TWidget.Size"), AsciiFoldedFnv1a("twidget.SIZE"));
  EXPECT_EQ(AsciiFoldedFnv1a("ABC"), Fnv1a("ABC"));
  EXPECT_NE(AsciiFoldedFnv1a("\xE9"), AsciiFoldedFnv1a("\xC9"));
}

}  // namespace
}  // namespace qm
