#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The ASCII rules every layer shares: letter case that changes only A-Z and
// a-z (accented letters stay as they are, unlike AnsiUpperCase), and
// trimming as Delphi's Trim does it.
namespace qm {

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

std::string AsciiUpperCase(std::string_view text);
std::string AsciiLowerCase(std::string_view text);
inline bool AsciiSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}
inline bool AsciiEndsWithText(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && AsciiSameText(text.substr(text.size() - suffix.size()), suffix);
}

// FNV-1a of the bytes, from Seed (an earlier hash to continue), and of a
// text with its ASCII letters taken as upper case (case-blind hashing).
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t seed = kFnvOffset);
std::uint64_t AsciiFoldedFnv1a(std::string_view text);

// Control characters and blanks (codes 0 to 32) off both ends, or the start only.
std::string_view Trim(std::string_view text);
std::string_view TrimLeft(std::string_view text);
// The given characters off both ends.
std::string_view TrimOf(std::string_view text, std::string_view characters);

}  // namespace qm
