#include <gtest/gtest.h>

#include "modern/UnitUnicode.h"

namespace qm::modern {
namespace {

const std::string kSample = "Gr\xC3\xB6\xC3\x9F" "e \xE2\x80\x93 \xC2\xA9 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // "Größe – © 日本語"

std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t u : text) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

TEST(UnitUnicode, EveryEncodingReadsToTheSameText) {
  const std::u16string wide = u"Gr\u00F6\u00DFe \u2013 \u00A9 \u65E5\u672C\u8A9E";
  struct Case {
    const char* Name;
    std::string Bytes;
    TUnitEncoding Encoding;
  } cases[] = {
      {"UTF-8", kSample, TUnitEncoding::Utf8},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + kSample, TUnitEncoding::Utf8Bom},
      {"UTF-16 LE", Utf16(wide, false), TUnitEncoding::Utf16Le},
      {"UTF-16 BE", Utf16(wide, true), TUnitEncoding::Utf16Be},
  };
  for (const Case& c : cases) {
    TDecodedText decoded = DecodeUnitBytes(c.Bytes);
    EXPECT_EQ(decoded.Utf8, kSample) << c.Name;
    EXPECT_EQ(decoded.Encoding, c.Encoding) << c.Name;
  }
}

TEST(UnitUnicode, InvalidUtf8IsReadAsWindows1252) {
  // "Hörz" and a euro sign in Windows-1252: \xF6 cannot start UTF-8 here.
  TDecodedText decoded = DecodeUnitBytes("H\xF6rz \x80 \x81");
  EXPECT_EQ(decoded.Encoding, TUnitEncoding::Ansi);
  EXPECT_EQ(decoded.Utf8, "H\xC3\xB6rz \xE2\x82\xAC \xC2\x81");
}

TEST(UnitUnicode, StrictUtf8) {
  EXPECT_TRUE(IsValidUtf8("plain ascii"));
  EXPECT_TRUE(IsValidUtf8(kSample));
  EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));      // U+1F600
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));             // overlong "/"
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));         // a surrogate
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));     // above U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xE2\x80"));             // cut short at the end
}

TEST(UnitUnicode, BrokenUtf16AndBomUtf8LoseOnlyTheBrokenCharacter) {
  // A lone high surrogate, then "A", then an odd byte at the end.
  EXPECT_EQ(DecodeUnitBytes(std::string("\xFF\xFE\x00\xD8\x41\x00\x42", 7)).Utf8, "\xEF\xBF\xBD" "A\xEF\xBF\xBD");
  // A byte order mark that promises UTF-8 over Windows-1252 bytes.
  EXPECT_EQ(DecodeUnitBytes("\xEF\xBB\xBF\xC3\xB6 \xF6").Utf8, "\xC3\xB6 \xC3\xB6");
}

TEST(UnitUnicode, RtfGetsWindows1252BytesOrUnicodeEscapes) {
  EXPECT_EQ(RtfUnicode(kSample), "Gr\xF6\xDF" "e \x96 \xA9 \\u26085?\\u26412?\\u-30050?");
  // Above U+FFFF: a surrogate pair of escapes.
  EXPECT_EQ(RtfUnicode("\xF0\x9F\x98\x80"), "\\u-10179?\\u-8704?");
  // The euro sign has a byte; U+0080 has none.
  EXPECT_EQ(RtfUnicode("\xE2\x82\xAC\xC2\x80"), "\x80\\u128?");
  // A stray byte is taken as Windows-1252, unchanged.
  EXPECT_EQ(RtfUnicode("a\xF6z"), "a\xF6z");
  // RTF specials are the caller's: they pass through.
  EXPECT_EQ(RtfUnicode("{\\b x}"), "{\\b x}");
}

TEST(UnitUnicode, Windows1252RoundTrips) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(RtfUnicode(Windows1252ToUtf8(one)), one) << byte;
  }
}

}  // namespace
}  // namespace qm::modern
