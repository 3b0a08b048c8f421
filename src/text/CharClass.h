#pragma once
#include <array>
#include <cstdint>

namespace qm {

// The characters of Delphi identifiers as every part of the program reads
// them: a word starts with an ASCII letter or "_" and goes on with those and
// the digits. Bytes above 127 are never part of a word. The scanner's,
// parser's and index's own character classes are built from this table.
enum : std::uint8_t { kWordStart = 1, kWordDigit = 2 };

inline constexpr std::array<std::uint8_t, 256> kWordChars = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = table[c + ('a' - 'A')] = kWordStart;
  table['_'] = kWordStart;
  for (int c = '0'; c <= '9'; ++c) table[c] = kWordDigit;
  return table;
}();

constexpr bool IsWordStartChar(char c) { return kWordChars[static_cast<unsigned char>(c)] == kWordStart; }
constexpr bool IsWordChar(char c) { return kWordChars[static_cast<unsigned char>(c)] != 0; }

}  // namespace qm
