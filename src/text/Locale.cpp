/*
 * Upper-cases 8-bit text byte by byte under Windows-1252 rules, and builds case-insensitive
 * equality and ordering on that one mapping. AnsiCompareText upper-cases both bytes, then ranks
 * them by SortClass before byte value.
 */
#include "text/Locale.h"

#include <algorithm>

namespace qm {

char AnsiUpperChar(char c) {
  auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 0x20);
  // As with ASCII, the 0xE0–0xFE block lies 0x20 above its capitals; 0xF7 is left unchanged.
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 0x20);
  switch (b) {
    case 0x9A: return static_cast<char>(0x8A);  // s caron
    case 0x9C: return static_cast<char>(0x8C);  // oe ligature
    case 0x9E: return static_cast<char>(0x8E);  // z caron
    case 0xFF: return static_cast<char>(0x9F);  // y diaeresis
    default: return c;
  }
}

std::string AnsiUpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AnsiUpperChar(c);
  return out;
}

bool AnsiSameText(std::string_view a, std::string_view b) {
  // Each byte maps to exactly one byte, so texts of different length can never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AnsiUpperChar(a[i]) != AnsiUpperChar(b[i])) return false;
  return true;
}

bool IsAnsiLetter(char c) {
  auto b = static_cast<unsigned char>(c);
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
  switch (b) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB5: case 0xBA:
      return true;
    default:
      // Every byte from 0xC0 up counts as a letter except 0xD7 and 0xF7.
      return b >= 0xC0 && b != 0xD7 && b != 0xF7;
  }
}

namespace {

int SortClass(unsigned char b) {
  if (b >= '0' && b <= '9') return 1;
  if (IsAnsiLetter(static_cast<char>(b))) return 2;
  return 0;
}

}  // namespace

int AnsiCompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(AnsiUpperChar(a[i]));
    auto y = static_cast<unsigned char>(AnsiUpperChar(b[i]));
    if (x == y) continue;
    int cx = SortClass(x), cy = SortClass(y);
    // Example: "a1" against "A-": the first bytes match after upper-casing, then '1' (class 1)
    // outranks '-' (class 0), so the result is 1.
    if (cx != cy) return cx < cy ? -1 : 1;
    return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace qm
