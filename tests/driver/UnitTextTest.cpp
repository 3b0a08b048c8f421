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

}  // namespace
}  // namespace qm
