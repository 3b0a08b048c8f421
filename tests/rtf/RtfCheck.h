#pragma once
#include <set>
#include <string>
#include <vector>

namespace qm::test {

// Structure of a generated RTF file, read the way a reader of RTF reads it:
// "\\", "\{" and "\}" are characters, other braces open and close groups,
// and "\binN" takes the N bytes after it as data, whatever they are.
struct TRtfShape {
  bool Balanced = false;               // no group closed before it opened, none left open
  std::vector<std::string> JumpTargets;  // hidden text of every "{\v ...}", ">window" cut off
  std::set<std::string> TopicIds;      // texts of the "#" footnotes
  std::vector<std::string> Problems;   // readable reasons when not balanced
  std::set<std::string> ControlWords;  // every control word and symbol met ("b", "par", "*", "'")
};

TRtfShape ReadRtfShape(const std::string& rtf);

// Without the characters of code 0 to 32 at both ends.
std::string Trimmed(const std::string& text);

}  // namespace qm::test
