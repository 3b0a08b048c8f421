#include "rtf/RtfEscape.h"

namespace qm {

std::string EscapeRtfCode(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    out += c;
  }
  return out;
}

std::string EscapeRtfComment(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      if (i + 1 == text.size()) {
        out += "\\\\";
      } else {
        char next = text[i + 1];
        out += c;
        if (next == '\\' || next == '{' || next == '}') {
          out += next;
          ++i;
        }
      }
    } else if (c == '{' || c == '}') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace qm
