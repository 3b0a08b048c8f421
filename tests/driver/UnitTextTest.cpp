#include <gtest/gtest.h>

#include "driver/UnitText.h"

namespace qm {
namespace {

TEST(UnitText, EveryLineEndsInCrlfWhateverTheFileHad) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"", ""},
      {"unit A;", "unit A;\r\n"},
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\nb", "a\r\nb\r\n"},
      {"a\rb\r", "a\r\nb\r\n"},
      {"a\n\r\nb", "a\r\n\r\nb\r\n"},
      {std::string("a\0b\n", 4), "a b\r\n"},  // a NUL would end the scanner's text
      // Files already in CR LF, and ones that are so but for one byte.
      {"\r\n", "\r\n"},
      {"a\r\nb", "a\r\nb\r\n"},
      {"a\r\nb\r", "a\r\nb\r\n"},
      {"\na\r\n", "\r\na\r\n"},
      {"a\r\nb\rc\r\n", "a\r\nb\r\nc\r\n"},
      {"a\r\nb\nc\r\n", "a\r\nb\r\nc\r\n"},
      {std::string("a\r\nb\r\n\0", 7), "a\r\nb\r\n \r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinLinesCrlf(c.bytes), c.text) << testing::PrintToString(c.bytes);
}

TEST(UnitText, LineOfOffsetCountsLineFeedsBefore) {
  const std::string text = "unit A;\r\ninterface\r\ntype\r\n";
  EXPECT_EQ(LineOfOffset(text, 0), 1);
  EXPECT_EQ(LineOfOffset(text, 9), 2);
  EXPECT_EQ(LineOfOffset(text, 20), 3);
  EXPECT_EQ(LineOfOffset(text, 1000), 4);
  EXPECT_EQ(LineOfOffset(text, -5), 1);
}

// UTF-16 units, with or without their byte order mark, are told from ANSI
// and UTF-8 ones, also ones that hold a few NUL bytes.
TEST(UnitText, Utf16IsToldFromAnsiText) {
  const struct {
    std::string Bytes;
    bool Utf16;
  } cases[] = {
      {std::string("\xFF\xFEu\0n\0", 6), true},
      {std::string("\xFE\xFF\0u\0n", 6), true},
      {std::string("u\0n\0i\0t\0 \0W\0;\0\r\0\n\0", 18), true},
      {std::string("\0u\0n\0i\0t\0 \0W\0;", 14), true},
      {"unit W;\r\ninterface\r\n", false},
      {"\xEF\xBB\xBFunit W;", false},
      {std::string("unit\0W;\0\0 interface", 20), false},
      {"", false},
      {"\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsUtf16Text(c.Bytes), c.Utf16) << testing::PrintToString(c.Bytes);
}

}  // namespace
}  // namespace qm
