#pragma once
#include <string>
#include <string_view>

// Stands in for the platform's locale services: upper-casing and ordering of
// 8-bit text in the Windows-1252 code page, English (United States) rules.
namespace qm {

char AnsiUpperChar(char c);
std::string AnsiUpperCase(std::string_view text);

bool AnsiSameText(std::string_view a, std::string_view b);

// Case-insensitive ordering as the user locale sorts: on the upper-cased
// texts, every byte that is neither letter nor digit comes before the digits,
// the digits before the letters, and within each class by byte value; a
// prefix comes first. Returns <0, 0 or >0.
int AnsiCompareText(std::string_view a, std::string_view b);

bool IsAnsiLetter(char c);

}  // namespace qm
