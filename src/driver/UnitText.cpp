#include "driver/UnitText.h"

#include <algorithm>

namespace qm {

// The same text as reading the file as lines and joining them.
std::string JoinLinesCrlf(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16 + 2);
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    // Copy the run up to the next line end or NUL in one piece.
    const char* stop = p;
    while (stop < end && *stop != '\r' && *stop != '\n' && *stop != '\0') ++stop;
    text.append(p, stop);
    p = stop;
    if (p == end) break;
    if (*p == '\0') {
      // The scanner's text ends at its first NUL: a stray NUL byte must not
      // hide the declarations and descriptions after it.
      text += ' ';
      ++p;
    } else {
      text += "\r\n";
      p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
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
