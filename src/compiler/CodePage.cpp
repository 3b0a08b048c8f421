/*
 * Decodes RTF 8-bit text into UTF-8 by Windows code page. Each page gets a 256-entry table of code
 * points, built once through iconv and cached, with lead bytes of double-byte pages marked. Select
 * picks the table, and Put falls back to 1252 if none was picked. A lead byte waits in FPending
 * until its trail arrives, and the pair is then converted directly. Pages iconv cannot open are
 * remembered and read as Windows-1252.
 */
#include "compiler/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "text/Unicode.h"

namespace qm::compiler {
namespace {

std::string IconvName(int codePage) {
  switch (codePage) {
    case 10000: return "MACINTOSH";
    case 936: return "GBK";
    case 949: return "UHC";
    case 950: return "BIG5";
    // Pages not listed get iconv's "CP" form; 1251, for example, becomes "CP1251".
    default: return "CP" + std::to_string(codePage);
  }
}

// Converts Bytes with a converter to one code point; kInvalid-like results as
// -1 (invalid) or -2 (incomplete: a lead byte).
long ConvertOne(iconv_t converter, const char* bytes, size_t size) {
  // Clears the shift state, because Table reuses one converter for all 128 high bytes.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char in[4];
  std::memcpy(in, bytes, size);
  char* inPtr = in;
  size_t inLeft = size;
  unsigned char out[16];
  char* outPtr = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof out;
  size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
  // EINVAL means an incomplete sequence, which Table records as kLead.
  if (result == static_cast<size_t>(-1)) return errno == EINVAL ? -2 : -1;
  // Fewer than four output bytes means no whole UTF-32 unit was produced.
  if (sizeof out - outLeft < 4) return -1;
  return static_cast<long>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24);
}

}  // namespace

int CodePageOfCharset(int charset) {
  switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    default: return 0;  // 0 ANSI, 1 default, 2 symbol and the rest: the document's page
  }
}

const TCodePageDecoder::TTable& TCodePageDecoder::Table(int codePage) {
  auto found = FTables.find(codePage);
  if (found != FTables.end()) return found->second;
  TTable table;
  for (unsigned b = 0; b < 0x80; ++b) table[b] = b;
  // The upper half starts as Windows-1252, so an unopenable page still decodes as 1252.
  for (unsigned b = 0x80; b < 0x100; ++b) table[b] = Windows1252Char(static_cast<unsigned char>(b));
  if (codePage != 1252) {
    iconv_t converter = iconv_open("UTF-32LE", IconvName(codePage).c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
      FUnknown.insert(codePage);
      // Caching the unknown page lets later Selects return false without reopening iconv.
      return FTables[codePage] = table;
    }
    for (unsigned b = 0x80; b < 0x100; ++b) {
      char byte = static_cast<char>(b);
      long point = ConvertOne(converter, &byte, 1);
      table[b] = point == -2 ? kLead : point < 0 ? kInvalid : static_cast<std::uint32_t>(point);
    }
    iconv_close(converter);
  }
  return FTables[codePage] = table;
}

bool TCodePageDecoder::Select(int codePage) {
  // Zero, which CodePageOfCharset returns for ANSI and default, selects 1252.
  if (codePage <= 0) codePage = 1252;
  // Reselecting the same page keeps a waiting lead byte, while any change drops it.
  if (FCodePage == codePage && FTable != nullptr) return true;
  FPending = 0;
  FCodePage = codePage;
  FTable = &Table(codePage);
  return FUnknown.count(codePage) == 0;
}

std::uint32_t TCodePageDecoder::DecodePair(unsigned char lead, unsigned char trail) const {
  iconv_t converter = iconv_open("UTF-32LE", IconvName(FCodePage).c_str());
  // An unopenable page or an undecodable pair both yield U+FFFD.
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0xFFFD;
  const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  long point = ConvertOne(converter, pair, 2);
  iconv_close(converter);
  return point < 0 ? 0xFFFD : static_cast<std::uint32_t>(point);
}

void TCodePageDecoder::Put(unsigned char byte, std::string& out) {
  if (FTable == nullptr) Select(1252);
  // The byte after a lead is taken as its trail, whatever its value.
  if (FPending != 0) {
    AppendUtf8(out, DecodePair(FPending, byte));
    FPending = 0;
    return;
  }
  std::uint32_t point = (*FTable)[byte];
  if (point == kLead)
    FPending = byte;
  else
    AppendUtf8(out, point == kInvalid ? 0xFFFD : point);
}

}  // namespace qm::compiler
