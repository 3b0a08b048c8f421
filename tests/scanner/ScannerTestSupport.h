#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scanner/PasScanner.h"

namespace qm::scantest {

// One expected token: kind, offset, length and line counter.
struct TTok {
  TPasTokenKind Kind;
  std::int32_t Position;
  std::int32_t Length;
  std::int32_t Line = 0;
};

inline std::string Describe(TPasTokenKind kind, std::int32_t position, std::int32_t length,
                            std::int32_t line) {
  std::ostringstream out;
  out << TokenKindName(kind) << '@' << position << '+' << length << " L" << line;
  return out.str();
}

inline std::string Describe(const TTok& t) { return Describe(t.Kind, t.Position, t.Length, t.Line); }
inline std::string Describe(const TPasToken& t) {
  return Describe(t.Kind, t.Position, t.Length, t.LineNumber);
}

// Every token up to the end of the text; the scan must end there within a
// bound, so a scanner that stops advancing fails instead of hanging.
inline std::vector<std::string> ScanAll(TPasScanner& scanner, std::size_t textLength) {
  std::vector<std::string> tokens;
  for (std::size_t step = 0; step <= 2 * textLength + 2; ++step) {
    scanner.NextToken();
    if (scanner.Token.Kind == tkEndOfText) return tokens;
    tokens.push_back(Describe(scanner.Token));
  }
  ADD_FAILURE() << "no end of text after " << tokens.size() << " tokens";
  return tokens;
}

inline std::vector<std::string> Describe(const std::vector<TTok>& expected) {
  std::vector<std::string> out;
  for (const TTok& t : expected) out.push_back(Describe(t));
  return out;
}

// The text with every LF turned into CR LF, as the program hands units over.
inline std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(QM_TEST_DATA) + "/scanner/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace qm::scantest
