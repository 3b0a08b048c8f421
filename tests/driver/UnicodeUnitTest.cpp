// Units in a Unicode encoding scanned in the Delphi 5 to 7 modes, and the
// hint toward the Delphi 12 mode for units of today's syntax.
#include <gtest/gtest.h>

#include "driver/Scan.h"
#include "driver/UnitText.h"
#include "support/TestSupport.h"
#include "text/Errors.h"
#include "text/FileStream.h"

namespace qm {
namespace {

// UTF-8 text in UTF-16, each code unit in the given byte order, BOM first.
std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
  return out;
}

struct TScanned {
  std::string Rtf;
  std::string TodaysSyntax;
};

TScanned Scan(const std::string& bytes, const std::string& name = "Lamps.pas", int version = 5) {
  test::TTempDir dir;
  test::WriteFile(dir / name, bytes);
  TScanOptions options;
  options.ProjectFile = dir / "Help.hpj";
  options.DelphiVersion = version;
  TFileSink sink;
  const TScanResult result = ScanUnit(dir / name, ReadFileBytes(dir / name), options, sink);
  return {test::ReadFile(result.RtfFile), result.TodaysSyntax};
}

// A unit whose header, class description and constant hold the characters
// ë, ö and € (all in Windows-1252), in the encoding under test.
const std::u16string kUnit16 =
    u"{ Lamps by Ma\u00EBl H\u00F6rz }\r\nunit Lamps;\r\ninterface\r\ntype\r\n  { Costs 5 \u20AC }\r\n"
    u"  TLamp = class\r\n  end;\r\nconst\r\n  Sign = '\u00EB';\r\nimplementation\r\nend.\r\n";
const std::string kUnit8 =
    "{ Lamps by Ma\xC3\xABl H\xC3\xB6rz }\r\nunit Lamps;\r\ninterface\r\ntype\r\n  { Costs 5 \xE2\x82\xAC }\r\n"
    "  TLamp = class\r\n  end;\r\nconst\r\n  Sign = '\xC3\xAB';\r\nimplementation\r\nend.\r\n";
const std::string kUnit1252 =
    "{ Lamps by Ma\xEBl H\xF6rz }\r\nunit Lamps;\r\ninterface\r\ntype\r\n  { Costs 5 \x80 }\r\n"
    "  TLamp = class\r\n  end;\r\nconst\r\n  Sign = '\xEB';\r\nimplementation\r\nend.\r\n";

// Every Unicode encoding of a unit writes the very bytes its Windows-1252
// form writes: the characters, never their UTF-8 or UTF-16 bytes.
TEST(UnicodeUnitTest, EveryEncodingWritesTheWindows1252Text) {
  const TScanned ansi = Scan(kUnit1252);
  EXPECT_NE(ansi.Rtf.find(" Lamps by Ma\xEBl H\xF6rz "), std::string::npos);
  EXPECT_NE(ansi.Rtf.find(" Costs 5 \x80 "), std::string::npos);
  EXPECT_NE(ansi.Rtf.find("Sign = '\xEB';"), std::string::npos);
  EXPECT_EQ(ansi.TodaysSyntax, "");
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"UTF-8", kUnit8},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + kUnit8},
      {"UTF-16 LE", Utf16(kUnit16, false)},
      {"UTF-16 BE", Utf16(kUnit16, true)},
  };
  for (const auto& c : cases) {
    const TScanned unicode = Scan(c.Bytes);
    EXPECT_EQ(unicode.Rtf, ansi.Rtf) << c.Name;
    EXPECT_EQ(unicode.TodaysSyntax, "a Unicode encoding") << c.Name;
  }
}

// A character Windows-1252 lacks is written as RTF's Unicode escape, one per
// UTF-16 code unit; pure 8-bit units keep their bytes.
TEST(UnicodeUnitTest, OtherCharactersAsUnicodeEscapesEightBitBytesAsTheyAre) {
  const struct {
    const char* Name;
    std::string Comment;  // the class's description as the unit holds it
    std::string Written;  // as the topic file holds it
  } cases[] = {
      {"Greek", "\xCE\xA9 ohm", "\\u937? ohm"},
      {"beyond the first plane", "smile \xF0\x9F\x98\x80", "smile \\u-10179?\\u-8704?"},
      {"Windows-1252 bytes that are no UTF-8", "caf\xE9 \xC3", "caf\xE9 \xC3"},
      {"ASCII", "plain", "plain"},
  };
  for (const auto& c : cases) {
    const TScanned scan =
        Scan("unit Lamps;\r\ninterface\r\ntype\r\n  {" + c.Comment + "}\r\n  TLamp = class\r\n  end;\r\n");
    const std::string expected = "\\inaut " + c.Written + "}\\par";
    EXPECT_NE(scan.Rtf.find(expected), std::string::npos) << c.Name;
  }
}

TEST(UnicodeUnitTest, UnmarkedUtf16IsRefusedWithItsName) {
  const std::string bytes("u\0n\0i\0t\0 \0W\0;\0\r\0\n\0", 18);
  try {
    Scan(bytes, "Wide.pas");
    ADD_FAILURE() << "not refused";
  } catch (const EAppError& e) {
    EXPECT_NE(std::string(e.what()).find("Wide.pas\": it is UTF-16 text without a byte order mark"),
              std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(IsUnmarkedUtf16(bytes));
  EXPECT_FALSE(IsUnmarkedUtf16(Utf16(u"unit W;", false)));
  EXPECT_TRUE(IsUnicodeUnit(Utf16(u"unit W;", true)));
  EXPECT_TRUE(IsUnicodeUnit("\xEF\xBB\xBFunit W;"));
  EXPECT_FALSE(IsUnicodeUnit("unit W; // ASCII only"));
  EXPECT_FALSE(IsUnicodeUnit("unit W; // caf\xE9"));
}

// The first of today's syntax in a unit, or nothing; only in the text that
// the scanner sees as code or as a "///" comment.
TEST(UnicodeUnitTest, TodaysSyntaxIsFoundWhereItIsCode) {
  const struct {
    const char* Text;
    const char* Syntax;
  } cases[] = {
      {"unit A;\r\ntype TList = class(TObject) end;\r\n", ""},
      {"unit Lib.Core;\r\n", "a dotted unit name"},
      {"unit A;\r\ntype TList<T> = class end;\r\n", "generics"},
      {"unit A;\r\ntype TMap = TDictionary<string, TItem>;\r\n", "generics"},
      {"unit A;\r\nconst B = C < D;\r\nE = F<G;\r\n", ""},
      {"unit A;\r\ntype TX = class\r\n  strict private\r\n  end;\r\n", "strict visibility"},
      {"unit A;\r\nvar strict: Boolean;\r\n", ""},
      // The quick look before the token pass folds case and reaches the last byte.
      {"unit A;\r\ntype TX = class\r\n  STRICT Protected\r\n  end;\r\n", "strict visibility"},
      {"unit A;\r\ntype TX = class\r\n  Strict private", "strict visibility"},
      {"unit A;\r\n/// <summary>Doc</summary>\r\n", "/// comments"},
      {"unit A;\r\n// TList<T> and unit A.B in a comment\r\n{ strict private }\r\nconst S = 'TList<T>';\r\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TodaysSyntaxIn(c.Text), c.Syntax) << c.Text;
  EXPECT_EQ(TodaysSyntaxHint("Grid.pas", "generics", "--delphi 12"),
            "Grid.pas uses generics; --delphi 12 reads it fully");
}

// The hint comes with the scan in the Delphi 5 to 7 modes only.
TEST(UnicodeUnitTest, ScanResultNamesTodaysSyntaxInTheDefaultModeOnly) {
  const std::string unit = "unit Grid;\r\ninterface\r\ntype\r\n  TGrid<T> = class\r\n  end;\r\nimplementation\r\nend.\r\n";
  EXPECT_EQ(Scan(unit, "Grid.pas").TodaysSyntax, "generics");
  EXPECT_EQ(Scan(unit, "Grid.pas", 12).TodaysSyntax, "");
  EXPECT_EQ(Scan(kUnit1252, "Lamps.pas").TodaysSyntax, "");
}

}  // namespace
}  // namespace qm
