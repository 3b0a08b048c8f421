#include "rtf/RtfEscape.h"

#include "modern/UnitUnicode.h"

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

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The formatting words a description may use (see the header), with the
// parameters each takes.
struct TAllowedWord {
  std::string_view Name;
  bool TakesNumber;  // a required parameter in [Low, High]; otherwise none or 0
  int Low, High;
};
constexpr TAllowedWord kAllowedWords[] = {
    {"b", false, 0, 0},   {"i", false, 0, 0},    {"ul", false, 0, 0}, {"ulnone", false, 0, 0},
    {"par", false, 0, 0}, {"line", false, 0, 0}, {"tab", false, 0, 0}, {"fs", true, 2, 144},
    {"f", true, 0, 1},    {"cf", true, 0, 15},
};

// Whether the word Name with the parameter text Param ("" when none) is an
// allowed one.
bool IsAllowedWord(std::string_view name, std::string_view param) {
  // A parameter is at most a sign and a few digits: longer ones are never allowed.
  if (param.size() > 4) return false;
  int number = 0;
  for (char c : param.substr(param.empty() || param[0] != '-' ? 0 : 1)) number = number * 10 + (c - '0');
  if (!param.empty() && param[0] == '-') number = -number;
  for (const TAllowedWord& word : kAllowedWords) {
    if (word.Name != name) continue;
    if (word.TakesNumber) return !param.empty() && number >= word.Low && number <= word.High;
    return param.empty() || param == "0";
  }
  return false;
}

}  // namespace

void AppendRtfComment(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 8);
  size_t from = 0;  // start of the run not yet copied
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '{' || c == '}') {
      out.append(text.data() + from, i - from);
      out += '\\';
      from = i;
      continue;
    }
    if (c != '\\') continue;
    if (i + 1 < n && IsRtfSpecial(text[i + 1])) {
      ++i;  // already escaped: both characters go over as they are
      continue;
    }
    size_t end = i + 1;
    while (end < n && IsLetter(text[end])) ++end;
    const size_t nameEnd = end;
    if (end < n && (IsDigit(text[end]) || (text[end] == '-' && end + 1 < n && IsDigit(text[end + 1])))) {
      ++end;
      while (end < n && IsDigit(text[end])) ++end;
    }
    if (nameEnd > i + 1 &&
        IsAllowedWord(text.substr(i + 1, nameEnd - i - 1), text.substr(nameEnd, end - nameEnd))) {
      // Copied with its blank delimiter; at the very end it gets one, so the
      // word cannot run into the text written after the description.
      if (end < n && text[end] == ' ')
        ++end;
      else if (end == n) {
        out.append(text.data() + from, end - from);
        out += ' ';
        from = end;
      }
      i = end - 1;
      continue;
    }
    // Anything else shows as text: the backslash is doubled, what follows it
    // goes over as plain characters.
    out.append(text.data() + from, i - from);
    out += '\\';
    from = i;
  }
  out.append(text.data() + from, n - from);
}

std::string EscapeRtfComment(std::string_view text) {
  std::string out;
  AppendRtfComment(out, text);
  return out;
}

namespace {

bool IsBlankLine(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t') return false;
  return true;
}

}  // namespace

std::string DescriptionLines(std::string_view text) {
  if (text.find('\n') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  bool parPending = false;  // a line with text came since the last paragraph break
  const size_t lastText = text.find_last_not_of(" \t\r\n");
  size_t from = 0;
  for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', from)) {
    const size_t lineEnd = lf > from && text[lf - 1] == '\r' ? lf - 1 : lf;
    const std::string_view line = text.substr(from, lineEnd - from);
    out.append(line);
    if (!IsBlankLine(line)) {
      if (line.back() != ' ' && line.back() != '\t') out += ' ';
      parPending = true;
    } else if (parPending && lastText != std::string_view::npos && lastText > lf) {
      out += "\\par";
      parPending = false;
    }
    out.append(text.substr(lineEnd, lf + 1 - lineEnd));
    from = lf + 1;
  }
  out.append(text.substr(from));
  return out;
}

void TRtfUnicodeStream::Write(std::string_view utf8) {
  FPiece.clear();
  modern::AppendRtfUnicode(FPiece, utf8);
  FOut.Write(FPiece);
}

}  // namespace qm
