#include "driver/UnitText.h"

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

// Whether every line of Bytes already ends in CR LF and it holds no NUL, so
// that joining its lines gives it back unchanged: the usual unit file.
bool IsPlainCrlf(const std::string& bytes) {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  if (std::memchr(begin, '\0', bytes.size()) != nullptr) return false;
  // Every LF has a CR before it and every CR an LF after it.
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; ++p)
    if (p == begin || p[-1] != '\r') return false;
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\r', end - p))) != nullptr; ++p)
    if (p + 1 == end || p[1] != '\n') return false;
  return true;
}

}  // namespace

// The same text as reading the file as lines and joining them.
std::string JoinLinesCrlf(std::string bytes) {
  if (IsPlainCrlf(bytes)) {
    if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
    return bytes;
  }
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
