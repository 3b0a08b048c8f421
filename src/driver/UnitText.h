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
// the zero high bytes of plain text in every other byte at the start.
bool IsUtf16Text(std::string_view bytes);
// Whether Bytes are a Unicode unit the Delphi 5 to 7 reader decodes first:
// a UTF-8 or UTF-16 byte order mark, or valid UTF-8 with at least one
// multi-byte sequence. Any other unit is read byte for byte.
bool IsUnicodeUnit(std::string_view bytes);
// UTF-16 without a byte order mark reads as almost nothing byte for byte and
// cannot be decoded safely: such a unit is refused with Utf16UnitError
// rather than written as an empty topic file.
bool IsUnmarkedUtf16(std::string_view bytes);
// "Cannot read "%s": it is UTF-16 text without a byte order mark".
std::string Utf16UnitError(const std::string& path);

// Why Bytes are not a Delphi source file, or empty when they may be one:
// their first word, after blanks, comments, directives and a byte order
// mark, is not "unit", "program" or "library" (UTF-16 text read as such);
// "binary data" when they also hold a NUL byte near the start. Front ends that take whatever files they are
// given (a folder's or a batch's) refuse such a file before its scan.
std::string NotAUnitReason(std::string_view bytes);
// "File "%s" is not a Delphi unit (%s)." for a reason of NotAUnitReason.
std::string NotAUnitError(const std::string& path, const std::string& reason);
// The first of today's syntax that a unit's text uses, which the Delphi 5
// to 7 reader does not read fully: "generics", "a dotted unit name",
// "strict visibility" or "/// comments" (in that order of the text); empty
// when none. Text: NUL-free, as the finder holds it.
std::string_view TodaysSyntaxIn(const std::string& text);

// 1-based line of the 0-based Offset in a text whose lines end in CR LF.
int LineOfOffset(const std::string& text, std::int32_t offset);

}  // namespace qm
