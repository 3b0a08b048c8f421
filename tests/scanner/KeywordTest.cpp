/*
 * Checks the keyword table and token model of the Pascal scanner against a keyword list written
 * out in the test. ClassifyWord must give each of the 99 words its own kind in any letter case,
 * and every other word, including ones whose KeywordHash matches a keyword, must come back as
 * tkIdentifier. The hash values are pinned down, including exactly which keywords share a value.
 * Further tests cover the names of the token-kind enumeration and its layout, the set type over
 * token kinds, and TPasToken's default state and Text span.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scanner/PasToken.h"

namespace qm {
namespace {

// Written out here, apart from the table in the scanner, so that a word
// missing, misspelt or added there shows up.
const char* const kKeywordText =
    "ABSOLUTE ABSTRACT AND ARRAY AS ASM ASSEMBLER AUTOMATED BEGIN CASE CDECL CLASS CONST "
    "CONSTRUCTOR DEFAULT DESTRUCTOR DISPID DISPINTERFACE DIV DO DOWNTO DYNAMIC ELSE END EXCEPT "
    "EXPORT EXPORTS EXTERNAL FAR FILE FINALIZATION FINALLY FOR FORWARD FUNCTION GOTO IF "
    "IMPLEMENTATION IN INDEX INHERITED INITIALIZATION INLINE INTERFACE IS LABEL LIBRARY MESSAGE "
    "MOD NAME NEAR NIL NODEFAULT NOT OBJECT OF OR OUT OVERRIDE PACKED PASCAL PRIVATE PROCEDURE "
    "PROGRAM PROPERTY PROTECTED PUBLIC PUBLISHED RAISE READ READONLY RECORD REGISTER REPEAT "
    "RESIDENT RESOURCESTRING SAFECALL SET SHL SHR STDCALL STORED STRING STRINGRESOURCE THEN "
    "THREADVAR TO TRY TYPE UNIT UNTIL USES VAR VIRTUAL WHILE WITH WRITE WRITEONLY XOR";

// Splits the list on whitespace, one keyword per word.
std::vector<std::string> Keywords() {
  std::istringstream in(kKeywordText);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Passes the length explicitly, since ClassifyWord reads only that many characters.
TPasTokenKind Classify(const std::string& word) {
  return ClassifyWord(word.data(), static_cast<std::int32_t>(word.size()));
}

// Builds the expected enumerator name, e.g. "RESOURCESTRING" gives "tkResourcestring".
std::string KindName(const std::string& upperWord) {
  std::string name = "tk";
  name += upperWord[0];
  for (std::size_t i = 1; i < upperWord.size(); ++i)
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(upperWord[i])));
  return name;
}

TEST(KeywordTable, EveryKeywordGivesItsOwnKindInAnyLetterCase) {
  const std::vector<std::string> words = Keywords();
  // The written list and kKeywordCount must both hold 99 words, so a word added to either side
  // shows up here.
  ASSERT_EQ(words.size(), 99u);
  EXPECT_EQ(kKeywordCount, 99);
  std::set<TPasTokenKind> kinds;
  for (const std::string& upper : words) {
    std::string lower = upper, mixed = upper;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Lowercases every second letter, e.g. "BEGIN" becomes "BeGiN".
    for (std::size_t i = 1; i < mixed.size(); i += 2) mixed[i] = lower[i];
    const TPasTokenKind kind = Classify(upper);
    EXPECT_STREQ(TokenKindName(kind), KindName(upper).c_str()) << upper;
    // Every keyword kind lies strictly between tkNone and tkIdentifier.
    EXPECT_GT(kind, tkNone) << upper;
    EXPECT_LT(kind, tkIdentifier) << upper;
    EXPECT_EQ(Classify(lower), kind) << lower;
    EXPECT_EQ(Classify(mixed), kind) << mixed;
    kinds.insert(kind);
  }
  // 99 distinct kinds means no two keywords map to the same kind.
  EXPECT_EQ(kinds.size(), 99u);
}

TEST(KeywordTable, SumsAreSharedOnlyWhereExpected) {
  std::map<std::uint32_t, std::vector<std::string>> bySum;
  for (const std::string& word : Keywords()) bySum[KeywordHash(word)].push_back(word);
  // Nine sums are shared by 20 words, so 99 - 20 + 9 = 88 distinct sums.
  EXPECT_EQ(bySum.size(), 88u);
  // IF has the smallest sum, 143; the two 14-letter words share the largest, 1087.
  EXPECT_EQ(bySum.begin()->first, 143u);
  EXPECT_EQ(bySum.rbegin()->first, 1087u);
  EXPECT_EQ(KeywordHash("IF"), 143u);

  // Each group of keywords expected to share one KeywordHash value; any other sharing is reported.
  const std::map<std::uint32_t, std::vector<std::string>> expectedShared = {
      {227, {"DIV", "NIL"}},
      {231, {"FOR", "SHL"}},
      {284, {"CASE", "READ"}},
      {320, {"UNIT", "USES"}},
      {447, {"INLINE", "PUBLIC", "RECORD"}},
      {517, {"DEFAULT", "DYNAMIC", "MESSAGE"}},
      {533, {"FORWARD", "LIBRARY"}},
      {606, {"READONLY", "RESIDENT"}},
      {1087, {"RESOURCESTRING", "STRINGRESOURCE"}},
  };
  std::map<std::uint32_t, std::vector<std::string>> shared;
  for (const auto& [sum, words] : bySum)
    if (words.size() > 1) shared[sum] = words;
  EXPECT_EQ(shared, expectedShared);
}

TEST(KeywordTable, WordsThatAreNotKeywordsAreIdentifiers) {
  const std::string longWord(300, 'a');
  // Words that share a sum with a keyword, or that differ from one by a suffix, a letter or a high
  // byte, must still classify as identifiers, so a matching sum alone cannot decide.
  const std::vector<std::string> identifiers = {
      "Begin1", "BEGIN_", "_", "FI",  // FI has the sum of IF
      "DNA", "LIN", "TINU", "SUES",   // anagrams of AND, NIL, UNIT, USES
      "Beginn", "Strin", "ResourceStrinG_", "STRINGRESOURCEX", "IMPLEMENTATIONS",
      "x", "TBlinkButton", longWord, "\xC1ND", "BEG\x80N",
  };
  for (const std::string& word : identifiers)
    EXPECT_EQ(Classify(word), tkIdentifier) << word;
  // An empty word is an identifier.
  EXPECT_EQ(ClassifyWord("", 0), tkIdentifier);
  // Only the counted characters belong to the word.
  EXPECT_EQ(ClassifyWord("ENDING", 3), tkEnd);
}

TEST(KeywordTable, DirectivesAreKeywordsEvenAsNames) {
  // Directive words classify as keywords by their spelling alone, as when they are used as names.
  const std::vector<std::pair<std::string, TPasTokenKind>> cases = {
      {"Name", tkName},       {"Index", tkIndex},   {"Read", tkRead},
      {"Default", tkDefault}, {"message", tkMessage}, {"near", tkNear},
      {"StringResource", tkStringresource}, {"ResourceString", tkResourcestring},
      {"string", tkString},   {"begin", tkBegin},   {"Begin", tkBegin},
      {"BEGIN", tkBegin},     {"Record", tkRecord}, {"public", tkPublic},
      {"inline", tkInline},
  };
  for (const auto& [word, kind] : cases)
    EXPECT_EQ(Classify(word), kind) << word << " gave " << TokenKindName(Classify(word));
}

TEST(TokenKinds, NamesCoverTheWholeEnumeration) {
  EXPECT_STREQ(TokenKindName(tkNone), "tkNone");
  EXPECT_STREQ(TokenKindName(tkAbsolute), "tkAbsolute");
  EXPECT_STREQ(TokenKindName(tkXor), "tkXor");
  EXPECT_STREQ(TokenKindName(tkIdentifier), "tkIdentifier");
  EXPECT_STREQ(TokenKindName(tkUnterminatedString), "tkUnterminatedString");
  EXPECT_STREQ(TokenKindName(tkCommentLineEnd), "tkCommentLineEnd");
  EXPECT_STREQ(TokenKindName(tkEndOfText), "tkEndOfText");
  // The keywords form one run that ends just before tkIdentifier.
  EXPECT_EQ(tkXor + 1, tkIdentifier);
  // tkNone, the 99 keywords and 34 further kinds.
  EXPECT_EQ(kTokenKindCount, 1 + 99 + 34);
  // A value one past the last kind gives "?".
  EXPECT_STREQ(TokenKindName(static_cast<TPasTokenKind>(kTokenKindCount)), "?");
  std::set<std::string> names;
  // As many distinct names as kinds means no two kinds share a name.
  for (int k = 0; k < kTokenKindCount; ++k) names.insert(TokenKindName(static_cast<TPasTokenKind>(k)));
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kTokenKindCount));
}

TEST(TokenKinds, SetHoldsExactlyItsMembers) {
  TPasTokenKindSet set{tkNone, tkProperty, tkIdentifier, tkEndOfText};
  // Checks all 256 values, including those past kTokenKindCount, so the set must report only the
  // four kinds it was given.
  for (int k = 0; k < 256; ++k) {
    const auto kind = static_cast<TPasTokenKind>(k);
    const bool member = kind == tkNone || kind == tkProperty || kind == tkIdentifier || kind == tkEndOfText;
    EXPECT_EQ(set.Contains(kind), member) << k;
  }
  set.Exclude(tkProperty);
  set.Include(tkFunction);
  EXPECT_FALSE(set.Contains(tkProperty));
  EXPECT_TRUE(set.Contains(tkFunction));
  EXPECT_TRUE(TPasTokenKindSet{}.Empty());
  // Equality does not depend on the order in which kinds were listed.
  EXPECT_EQ((TPasTokenKindSet{tkEnd, tkBegin}), (TPasTokenKindSet{tkBegin, tkEnd}));
}

TEST(TokenModel, NewTokenIsEmpty) {
  const TPasToken token;
  EXPECT_EQ(token.Kind, tkNone);
  EXPECT_EQ(token.LineNumber, 0);
  EXPECT_EQ(token.Position, 0);
  EXPECT_EQ(token.Length, 0);
  EXPECT_EQ(token.Source, nullptr);
  EXPECT_EQ(token.Text(), "");
}

TEST(TokenModel, TextCopiesTheSpan) {
  const char* source = "unit Blinker;";
  TPasToken token;
  token.Source = source;
  token.Position = 5;
  // Offsets 5 to 11 of "unit Blinker;" spell "Blinker".
  token.Length = 7;
  EXPECT_EQ(token.Text(), "Blinker");
  token.Length = 0;
  EXPECT_EQ(token.Text(), "");
}

}  // namespace
}  // namespace qm
