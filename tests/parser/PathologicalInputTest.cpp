/*
 * Runs the parser's extraction over inputs made of very long repetitions, and checks that each one
 * finishes with exact lists and messages. Each case gets a fresh window and parser. Its text goes
 * straight into PreparedText, so comment stripping never runs and the walk meets comments itself.
 * The second test builds a fixed pseudo-random megabyte, prepares it and walks it twice, then
 * compares both the lists and the message counts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "parser/EParser.h"
#include "support/HeadlessWindow.h"

// Inputs built to make a careless walk recurse, loop or rescan the text; each
// must finish and give the lines the rules give.
namespace qm {
namespace {

// Concatenates times copies of piece; the reserve allocates once for inputs of kMany pieces
// instead of growing repeatedly.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  out.reserve(piece.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Repetitions per input; a walk that rescanned the text once per piece would take on the order of
// 100000 × 100000 = 10^10 steps here.
constexpr int kMany = 100000;

template <typename T>
int Count(const std::vector<T>& items) {
  // Casts to int so the size compares against int constants without a signed/unsigned mismatch.
  return static_cast<int>(items.size());
}

// Every list of the model as text, to compare two walks.
std::string AllLines(const TUnitModel& unit) {
  std::string all;
  for (const auto* entries : {&unit.Constants, &unit.Routines, &unit.Types})
    for (const TEntry& entry : *entries) all += entry.Text + "\n";
  // Classes come after the plain entries, each name followed by its members as MemberLine renders
  // them.
  for (const TClassDecl& cls : unit.Classes) {
    all += cls.Name + "\n";
    for (const TMember& member : cls.Members) all += MemberLine(member) + "\n";
  }
  return all;
}

// name labels failures through SCOPED_TRACE; check receives the parser after the walk and the
// window that collected its messages.
struct NastyCase {
  const char* name;
  std::string source;
  std::function<void(const TParser&, const THeadlessWindow&)> check;
};

TEST(PathologicalInput, WalkFinishesWithTheLinesTheRulesGive) {
  const NastyCase cases[] = {
      {"nested parentheses in a type", "type T = " + Repeat("(", kMany),
       [](const TParser& p, const THeadlessWindow&) {
         ASSERT_EQ(Count(p.Unit.Types), 1);
         // The unclosed parentheses swallow the rest of the text, so the single type runs to the
         // end and gets a semicolon appended.
         EXPECT_EQ(p.Unit.Types[0].Text, "T = " + Repeat("(", kMany) + ";");
       }},
      {"nested parentheses in a method", "type T = class procedure A" + Repeat("(", kMany),
       [](const TParser& p, const THeadlessWindow&) {
         ASSERT_EQ(Count(p.Unit.Classes), 1);
         ASSERT_EQ(Count(p.Unit.Classes[0].Members), 1);
         // The semicolon that closes the body lies inside the parentheses.
         EXPECT_EQ(MemberLine(p.Unit.Classes[0].Members[0]), "PUBLISHED | procedure A" + Repeat("(", kMany) + ";;");
       }},
      {"nested brackets in a constant", "const C = " + Repeat("[", kMany) + ";",
       [](const TParser& p, const THeadlessWindow&) {
         ASSERT_EQ(Count(p.Unit.Constants), 1);
         // "C = " is 4 characters, then 100000 brackets, then the source's own semicolon, which
         // brackets do not hide, so the length is 100005.
         EXPECT_EQ(p.Unit.Constants[0].Text.size(), 4u + kMany + 1);
       }},
      {"nested records never closed", "type R = " + Repeat("record ", kMany),
       [](const TParser& p, const THeadlessWindow&) {
         ASSERT_EQ(Count(p.Unit.Types), 1);
         EXPECT_EQ(p.Unit.Types[0].Text, "R = " + Repeat("record ", kMany) + ";");
       }},
      // Each declaration's look-ahead meets a "[" that never closes.
      {"unclosed brackets in every declaration", "type\r\n" + Repeat("T=[;", kMany),
       [](const TParser& p, const THeadlessWindow&) {
         ASSERT_EQ(Count(p.Unit.Types), kMany);
         EXPECT_EQ(p.Unit.Types[kMany - 1].Text, "T=[;");
       }},
      {"unclosed brackets in every member", "type T = class" + Repeat(" property P[;", kMany / 10),
       [](const TParser& p, const THeadlessWindow&) {
         ASSERT_EQ(Count(p.Unit.Classes), 1);
         ASSERT_EQ(Count(p.Unit.Classes[0].Members), kMany / 10);
         EXPECT_EQ(MemberLine(p.Unit.Classes[0].Members[0]), "PUBLISHED | property P[;");
       }},
      {"a wall of END", "type T = class" + Repeat(" end", kMany),
       [](const TParser& p, const THeadlessWindow&) {
         ASSERT_EQ(Count(p.Unit.Classes), 1);
         // The first END closes the class, and each of the remaining 99999 ENDs yields its own
         // type entry.
         EXPECT_EQ(Count(p.Unit.Types), kMany - 1);
       }},
      {"unclosed literal", "const S = '" + Repeat("a; end ", kMany),
       [](const TParser& p, const THeadlessWindow&) {
         ASSERT_EQ(Count(p.Unit.Constants), 1);
         // The literal never closes, so its semicolons and ENDs do not end the constant; the text
         // still ends in a semicolon.
         EXPECT_EQ(p.Unit.Constants[0].Text.back(), ';');
       }},
      {"unclosed comment in a body", "type T = class (* procedure A; end;" + Repeat(" x", kMany),
       [](const TParser& p, const THeadlessWindow&) {
         ASSERT_EQ(Count(p.Unit.Classes), 1);
         // The comment stays in the text because PrepareText is not called; everything after its
         // opener is comment, so no member is found.
         EXPECT_EQ(Count(p.Unit.Classes[0].Members), 0);
       }},
      {"stray closers", "unit U; " + Repeat(")", kMany / 10) + " interface const C = 1;",
       [](const TParser& p, const THeadlessWindow& w) {
         EXPECT_EQ(Count(p.Unit.Constants), 1);
         // One message for each of the 10000 stray closers.
         EXPECT_EQ(w.Informations().size(), static_cast<size_t>(kMany / 10));
       }},
      // The first header reads on to the end: no semicolon ends it.
      {"routine keywords without semicolons", Repeat("procedure ", kMany),
       [](const TParser& p, const THeadlessWindow&) {
         std::string all = Repeat("procedure ", kMany);
         // The header runs to the end of text, where the trailing blank is dropped and a semicolon
         // added, which amounts to replacing the last space.
         all.back() = ';';
         ASSERT_EQ(Count(p.Unit.Routines), 1);
         EXPECT_EQ(p.Unit.Routines[0].Text, all);
       }},
  };
  for (const NastyCase& c : cases) {
    SCOPED_TRACE(c.name);
    THeadlessWindow window;
    TParser parser(&window);
    // Assigning PreparedText directly skips PrepareText, so the walk sees the source exactly as
    // built.
    parser.PreparedText = c.source;
    parser.ExtractClasses();
    c.check(parser, window);
  }
}

TEST(PathologicalInput, RandomBytesGiveTheSameListsEveryTime) {
  // A fixed pseudo-random megabyte, salted with keywords so every state of
  // the walk is entered.
  std::string bytes;
  std::uint32_t seed = 12345;
  const char* words[] = {" type ", " class ", " record ", " end ", " const ", " var ",
                         " procedure ", " property ", " interface ", " (* ", " // ", " { "};
  while (bytes.size() < 1024 * 1024) {
    // Linear congruential step; when the top byte is below 8 (1 chance in 32) one of the 12
    // keywords is appended, otherwise bits 16 to 23 give one raw byte.
    seed = seed * 1103515245u + 12345u;
    if ((seed >> 24) < 8)
      bytes += words[(seed >> 8) % 12];
    else
      bytes += static_cast<char>(seed >> 16);
  }
  THeadlessWindow window;
  TParser parser(&window);
  parser.PrepareText(bytes);
  // Preparing only removes characters, so the prepared text is no longer than the input.
  EXPECT_LE(parser.PreparedText.size(), bytes.size());
  parser.ExtractClasses();
  const std::string first = AllLines(parser.Unit);
  const size_t firstMessages = window.Informations().size();
  // A second walk over the same text must rebuild identical lists rather than add to the first
  // ones.
  parser.ExtractClasses();
  EXPECT_EQ(AllLines(parser.Unit), first);
  // The window keeps messages across walks, so an equal count from the second walk doubles the
  // total.
  EXPECT_EQ(window.Informations().size(), 2 * firstMessages);
}

}  // namespace
}  // namespace qm
