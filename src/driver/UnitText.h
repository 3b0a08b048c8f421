#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// The unit's whole text with every line ended by CR LF, whatever line ends
// the file had: the text the token scanner works on. NUL bytes become
// blanks, as the scanner stops at the first NUL.
std::string JoinLinesCrlf(std::string bytes);

// Whether Bytes are UTF-16 text: a UTF-16 byte order mark, or (without one)
// the zero high bytes of plain text in every other byte at the start. Such a
// unit reads as almost nothing to the Delphi 5 to 7 reader, so it is refused
// with Utf16UnitError rather than written as an empty topic file.
bool IsUtf16Text(std::string_view bytes);
// "Cannot read "%s": it is UTF-16 text, which only the Delphi 12 mode reads".
std::string Utf16UnitError(const std::string& path);

// 1-based line of the 0-based Offset in a text whose lines end in CR LF.
int LineOfOffset(const std::string& text, std::int32_t offset);

}  // namespace qm
