#include "rtf/RtfCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace qm::test {

namespace {

bool IsEscapedChar(char c) { return c == '\\' || c == '{' || c == '}'; }

// The text of the group that starts at Open (a "{"), escapes resolved; Next
// is set past its closing brace. Nested groups are copied as they are.
std::string GroupText(const std::string& rtf, size_t open, size_t& next) {
  std::string text;
  int depth = 0;
  size_t i = open;
  while (i < rtf.size()) {
    char c = rtf[i];
    if (c == '\\' && i + 1 < rtf.size() && IsEscapedChar(rtf[i + 1])) {
      if (depth >= 1) text += rtf[i + 1];
      i += 2;
      continue;
    }
    if (c == '{') {
      if (depth >= 1) text += c;
      ++depth;
    } else if (c == '}') {
      --depth;
      if (depth == 0) {
        next = i + 1;
        return text;
      }
      text += c;
    } else {
      text += c;
    }
    ++i;
  }
  next = rtf.size();
  return text;
}

}  // namespace

std::string Trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return text.substr(first, last - first);
}

TRtfShape ReadRtfShape(const std::string& rtf) {
  TRtfShape shape;
  int depth = 0;
  bool wentNegative = false;
  for (size_t i = 0; i < rtf.size(); ++i) {
    char c = rtf[i];
    if (c == '\\' && i + 1 < rtf.size()) {
      if (IsEscapedChar(rtf[i + 1])) {
        ++i;
        continue;
      }
      // A control word: letters, an optional number, an optional blank.
      size_t end = i + 1;
      while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end]))) ++end;
      const std::string word = rtf.substr(i + 1, end - i - 1);
      if (word.empty()) {
        shape.ControlWords.insert(std::string(1, rtf[i + 1]));
        ++i;
        continue;
      }
      shape.ControlWords.insert(word);
      size_t numberStart = end;
      if (end < rtf.size() && rtf[end] == '-') ++end;
      while (end < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[end]))) ++end;
      const std::string number = rtf.substr(numberStart, end - numberStart);
      if (end < rtf.size() && rtf[end] == ' ') ++end;
      if (word == "bin" && !number.empty() && number != "-") {
        // Its data: the reader takes these bytes as they are, braces and
        // backslashes included.
        const long long bytes = std::atoll(number.c_str());
        if (bytes > 0) end = std::min(rtf.size(), end + static_cast<size_t>(bytes));
      }
      i = end - 1;
      continue;
    }
    if (c == '{') {
      ++depth;
      if (rtf.compare(i, 4, "{\\v ") == 0) {
        size_t next = 0;
        std::string hidden = GroupText(rtf, i, next).substr(3);
        shape.JumpTargets.push_back(hidden.substr(0, hidden.find('>')));
      } else if (rtf.compare(i, 11, "{\\super #} ") == 0) {
        // The footnote text follows the mark's group, up to the footnote's end.
        size_t start = i + 11;
        size_t end = rtf.find('}', start);
        shape.TopicIds.insert(rtf.substr(start, end - start));
      }
    } else if (c == '}') {
      if (--depth < 0 && !wentNegative) {
        wentNegative = true;
        shape.Problems.push_back("group closed before it opened at byte " + std::to_string(i));
      }
    }
  }
  if (depth > 0) shape.Problems.push_back(std::to_string(depth) + " group(s) left open");
  shape.Balanced = !wentNegative && depth == 0;
  return shape;
}

}  // namespace qm::test
