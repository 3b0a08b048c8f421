#include "rtf/RtfEscape.h"

namespace qm {

namespace {

bool IsRtfSpecial(char c) { return c == '\\' || c == '{' || c == '}'; }

}  // namespace

void AppendRtfCode(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 8);
  // Runs without a special character go over in one append.
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsRtfSpecial(text[i])) continue;
    out.append(text.data() + from, i - from);
    out += '\\';
    from = i;
  }
  out.append(text.data() + from, text.size() - from);
}

std::string EscapeRtfCode(std::string_view text) {
  std::string out;
  AppendRtfCode(out, text);
  return out;
}

void AppendRtfComment(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 8);
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      if (i + 1 == text.size()) {
        out.append(text.data() + from, i - from);
        out += "\\\\";
        from = i + 1;
      } else if (IsRtfSpecial(text[i + 1])) {
        // Already escaped: both characters go over as they are.
        ++i;
      }
    } else if (c == '{' || c == '}') {
      out.append(text.data() + from, i - from);
      out += '\\';
      from = i;
    }
  }
  out.append(text.data() + from, text.size() - from);
}

std::string EscapeRtfComment(std::string_view text) {
  std::string out;
  AppendRtfComment(out, text);
  return out;
}

}  // namespace qm
