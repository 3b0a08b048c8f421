#pragma once
#include <cstdint>
#include <string>

namespace qm {

// The unit's whole text with every line ended by CR LF, whatever line ends
// the file had: the text the token scanner works on. NUL bytes become
// blanks, as the scanner stops at the first NUL.
std::string JoinLinesCrlf(std::string bytes);

// 1-based line of the 0-based Offset in a text whose lines end in CR LF.
int LineOfOffset(const std::string& text, std::int32_t offset);

}  // namespace qm
