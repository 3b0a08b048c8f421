#include "driver/UnitText.h"

#include <algorithm>

namespace qm {

// The same text as reading the file as lines and joining them.
std::string JoinLinesCrlf(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16 + 2);
  size_t i = 0;
  while (i < bytes.size()) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      text += "\r\n";
      i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
    } else {
      // The scanner's text ends at its first NUL: a stray NUL byte must not
      // hide the declarations and descriptions after it.
      text += c == '\0' ? ' ' : c;
      ++i;
    }
  }
  if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n') text += "\r\n";
  return text;
}


int LineOfOffset(const std::string& text, std::int32_t offset) {
  int line = 1;
  size_t end = offset < 0 ? 0 : std::min(text.size(), static_cast<size_t>(offset));
  for (size_t i = 0; i < end; ++i)
    if (text[i] == '\n') ++line;
  return line;
}

}  // namespace qm
