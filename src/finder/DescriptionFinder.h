#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "model/UnitModel.h"
#include "scanner/DeclarationIndex.h"
#include "scanner/PasScanner.h"

namespace qm {

// How a finder looks a declaration up. Both give the same text and leave the
// scanner in the same state; they differ in cost.
enum class TDescriptionSearch {
  // Answers from an index built by one pass over the unit text: a unit costs
  // one tokenisation plus work in proportion to what is written.
  Indexed,
  // Restarts the token scanner at offset 0 for every lookup: the plain
  // algorithm, kept as the yardstick for the indexed one.
  Reference,
};

// What a finder's lookups did, to see which path they took.
struct TDescriptionSearchStats {
  std::uint64_t IndexBuilds = 0;     // passes over the unit text
  std::uint64_t IndexedAnswers = 0;  // lookups answered from an index
  std::uint64_t ScannedAnswers = 0;  // lookups that ran the plain algorithm
  std::uint64_t ScannedResumes = 0;  // comment checks that had to scan from the comment
};

// Finds the descriptions of one unit's declarations: the comment that stands
// right before each, as the token scanner sees the unit's whole text. Owns
// the text, the scanner over it and the declaration index.
//
// The lookups keep the scanner's state from one to the next (its line
// counter, comment state and last comment), and a lookup's answer depends on
// it, so the writers ask in a fixed order: the unit first, then per class the
// class and its members.
class TDescriptionFinder {
 public:
  // Text: the unit's whole text with its lines ended by CR LF (JoinLinesCrlf).
  // Compiler directives count as blank space for every lookup.
  explicit TDescriptionFinder(std::string text, TDescriptionSearch search = TDescriptionSearch::Indexed);
  TDescriptionFinder(const TDescriptionFinder&) = delete;
  TDescriptionFinder& operator=(const TDescriptionFinder&) = delete;

  // The comments before the word "unit" without their markup (delimiters,
  // banners, a "//" or "*" that starts a line), with one CR LF for every
  // line end met on the way; empty when only directives stood there.
  std::string UnitDescription();
  // The text inside the brace comment right before the declaration, or empty.
  std::string ClassDescription(const std::string& className);
  std::string MemberDescription(const std::string& className, const std::string& memberName, TMemberKind group);
  // The same with the keywords that may stand before the member's name.
  std::string MemberDescription(const std::string& className, const std::string& memberName,
                                const TPasTokenKindSet& keywords);

  const std::string& Text() const { return FText; }
  TDescriptionSearch Search() const { return FSearch; }
  // The scanner the lookups share; moving it changes what the next lookup finds.
  TPasScanner& Scanner() { return FScanner; }
  const TDescriptionSearchStats& Stats() const { return FStats; }
  // Memory held by the indexes now.
  std::size_t IndexBytes() const;

 private:
  const TDeclarationIndex* IndexFor(TCommentState state);

  // Where the first compiler directive began, or -1; set while FText is made.
  std::int32_t FFirstDirective = -1;
  // The unit's text with its compiler directives blanked out.
  std::string FText;
  TDescriptionSearch FSearch;
  TPasScanner FScanner;
  // One index per comment state a lookup has started in.
  std::unique_ptr<TDeclarationIndex> FIndexes[4];
  TDescriptionSearchStats FStats;
};

// Text with its compiler directives ("{$...}", "(*$...*)", as the token
// scanner finds comments) turned into blanks, their line ends kept: to every
// description rule a directive is space between a comment and its
// declaration, never a description. FirstDirective: the offset of the first
// one, or -1.
std::string BlankDirectives(std::string text, std::int32_t& firstDirective);

// The keywords that may stand before a member's name, per group.
const TPasTokenKindSet& MemberKeywords(TMemberKind group);

}  // namespace qm
