#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Text between UTF-8, UTF-16 and the Windows-1252 code page, for every layer
// that reads or writes it.
namespace qm {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// Each byte as its Windows-1252 character; the five bytes that code page
// leaves undefined (81, 8D, 8F, 90, 9D) become the C1 controls of the same
// number, so the text round-trips.
std::string Windows1252ToUtf8(std::string_view bytes);

// Text of a file that may be of either age: valid UTF-8 as it is, anything
// else read as Windows-1252 (what help projects and contents files written
// on Windows hold).
std::string Utf8OrWindows1252(std::string_view bytes);

// The length of a control character at Text[I] that no output shows and so
// drops: DEL (1 byte) or a C1 control, U+0080 to U+009F (2); 0 for anything else.
std::size_t DroppedControlAt(std::string_view text, std::size_t i);

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int Windows1252Byte(char32_t codePoint);

// Appends the UTF-8 form of a code point (U+FFFD for one out of range).
void AppendUtf8(std::string& out, char32_t codePoint);

// The valid UTF-8 sequence at P (N bytes available): its length, with its
// code point in CodePoint; 0 when the bytes there are not valid UTF-8.
std::size_t DecodeUtf8(const unsigned char* p, std::size_t n, char32_t& codePoint);

// UTF-16 bytes (no byte order mark) as UTF-8. Unpaired surrogates and a
// dangling odd byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// The character of a Windows-1252 byte; the five undefined bytes give the C1
// control of the same number.
char32_t Windows1252Char(unsigned char byte);

}  // namespace qm
