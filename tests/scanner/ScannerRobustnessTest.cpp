/*
 * Drives TPasScanner over texts that stop in the middle of a token and over random byte strings,
 * and checks that scanning stays inside the text, keeps moving forward and reaches tkEndOfText.
 * ExactCopy gives each text a buffer with exactly one terminating NUL. ScanChecked holds the rules
 * that every scan must keep. After each scan, the searches and the three skip methods run again
 * from the same offset, on whatever line counter and comment state the scan left. Each loop has a
 * step limit, so a scanner that stops advancing fails the test instead of hanging. A last test
 * checks which kind each single byte value gets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scanner/PasScanner.h"

namespace qm {
namespace {

// A copy of the text in a buffer exactly one NUL longer, so that the address
// sanitizer sees any read past the end.
std::unique_ptr<char[]> ExactCopy(const std::string& text) {
  auto buffer = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(buffer.get(), text.data(), text.size());
  buffer[text.size()] = '\0';
  return buffer;
}

// Scans from Start to the end and checks what holds for every text.
void ScanChecked(TPasScanner& scanner, const std::string& text, std::int32_t start) {
  const auto length = static_cast<std::int32_t>(text.size());
  const auto lineFeeds = static_cast<std::int32_t>(std::count(text.begin(), text.end(), '\n'));
  // The line counter carries over from earlier scans on the same scanner, so line checks are made
  // relative to its value at entry.
  const std::int32_t firstLine = scanner.Token.LineNumber;
  scanner.SetRunPos(start);
  std::int32_t steps = 0;
  // Holds the RunPos left by the previous token, so each new token must start at or after the
  // point where the scanner stopped.
  std::int32_t lastEnd = start;
  while (scanner.Token.Kind != tkEndOfText) {
    const TPasToken& t = scanner.Token;
    ASSERT_NE(t.Kind, tkNone);
    ASSERT_LT(t.Kind, kTokenKindCount);
    ASSERT_GE(t.Position, lastEnd) << "token goes back";
    ASSERT_GE(t.Length, 0);
    // A CR at the very end claims the NUL as its second character.
    ASSERT_LE(t.Position + t.Length, length + 1);
    ASSERT_LE(scanner.RunPos, length);
    // Only LF characters are counted here, so no token can lie more lines past the start than the
    // text has LFs.
    ASSERT_LE(t.LineNumber - firstLine, lineFeeds);
    lastEnd = scanner.RunPos;
    // The limit grows with the text: a text of 3 bytes allows at most 8 tokens before the scan
    // counts as stuck.
    ASSERT_LE(++steps, 2 * length + 2) << "the scan does not advance";
    scanner.NextToken();
  }
  // The end token sits exactly at the length and covers nothing, whatever the starting offset was.
  EXPECT_EQ(scanner.Token.Position, length);
  EXPECT_EQ(scanner.Token.Length, 0);
}

TEST(ScannerRobustness, TextsEndingInTheMiddleOfAToken) {
  const std::vector<std::string> endings = {
      "(", "(*", "(* *", "(*\r", "(*\r\n", "(*\n", "{", "{ \r\n", "/", "//", "//\n", "$", "#",
      "'", "''", "'''", "'a''", "' \r", ".", ":", "<", ">", "1", "1.", "1..", "1E", "\r", "\n",
      "x", "\x80", "|", "}",
  };
  for (const std::string& ending : endings) {
    // The empty prefix puts the ending at offset 0. The CR LF prefix puts it after a line end, so
    // the line counter is not zero when the ending is reached.
    for (const std::string& prefix : {std::string(), std::string("a := b "), std::string("x\r\n")}) {
      const std::string text = prefix + ending;
      const auto buffer = ExactCopy(text);
      // Every start offset is tried, including one inside the ending's token and one equal to the
      // length, where the scan must end at once.
      for (std::int32_t start = 0; start <= static_cast<std::int32_t>(text.size()); ++start) {
        TPasScanner scanner;
        scanner.SetSource(buffer.get());
        ScanChecked(scanner, text, start);
        // Searches run on over whatever state the scan left.
        scanner.SetRunPos(start);
        EXPECT_EQ(scanner.FindTypeDecl("TMissing"), -1) << text;
        scanner.SetRunPos(start);
        EXPECT_EQ(scanner.FindMember("a", "TMissing"), -1) << text;
        for (void (TPasScanner::*skip)() :
             {&TPasScanner::NextNonSpace, &TPasScanner::NextNonJunk, &TPasScanner::NextNonComment}) {
          scanner.SetRunPos(start);
          // Each skip method must reach the end within one call per byte of text.
          for (std::size_t step = 0; scanner.Token.Kind != tkEndOfText; ++step) {
            ASSERT_LE(step, text.size()) << text;
            (scanner.*skip)();
          }
        }
      }
    }
  }
}

TEST(ScannerRobustness, AnyBytesScanToTheEnd) {
  std::mt19937 random(20240611);
  // Weighted towards the characters that open or close something.
  const std::string busy = "(*){}/'\r\n.$#:<>=";
  for (int round = 0; round < 300; ++round) {
    // The length is 1 to 200 bytes, so no random text is empty.
    std::string text(1 + random() % 200, ' ');
    for (char& c : text) {
      const unsigned pick = random() % 4;
      // About one byte in four comes from busy. The others are any value from 1 to 255, never 0,
      // so the only NUL is the terminator that ExactCopy adds.
      c = pick == 0 ? busy[random() % busy.size()] : static_cast<char>(1 + random() % 255);
    }
    const auto buffer = ExactCopy(text);
    TPasScanner scanner;
    scanner.SetSource(buffer.get());
    ScanChecked(scanner, text, 0);
    // The same scanner is reused, so the line counter and any comment left open by the first scan
    // carry into this one. ScanChecked's relative line check allows for this.
    ScanChecked(scanner, text, static_cast<std::int32_t>(random() % (text.size() + 1)));
    scanner.SetRunPos(0);
    // The results are not checked here; the sanitizer and the return itself are the test.
    scanner.FindMember("a", "b");
    scanner.SetRunPos(0);
    scanner.FindTypeDecl("a");
  }
}

TEST(ScannerRobustness, EveryByteValueGivesOneKind) {
  for (int c = 1; c < 256; ++c) {
    const std::string text(1, static_cast<char>(c));
    const auto buffer = ExactCopy(text);
    TPasScanner scanner;
    scanner.SetSource(buffer.get());
    scanner.NextToken();
    // A lone LF yields no token: the first NextToken already reports the end of the text.
    if (c == '\n') {
      EXPECT_EQ(scanner.Token.Kind, tkEndOfText);
      continue;
    }
    EXPECT_NE(scanner.Token.Kind, tkNone) << c;
    EXPECT_EQ(scanner.Token.Position, 0) << c;
    // The bytes expected to be unknown are '|', '}' and every byte from 127 up. Each one makes a
    // one-byte token, while every other byte gets some other real kind.
    const bool unknown = c == '|' || c == '}' || c >= 127;
    EXPECT_EQ(scanner.Token.Kind == tkUnknown, unknown) << c;
    if (unknown) {
      EXPECT_EQ(scanner.Token.Length, 1) << c;
    }
  }
}

}  // namespace
}  // namespace qm
