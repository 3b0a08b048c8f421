#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace qm {

class THelpGenerator;
class TPasScanner;
class TPasTokenKindSet;

// How THelpGenerator::FindClassComment and FindMemberComment find a
// declaration's comment. Both give the same text and leave the scanner in the
// same state; they differ in cost.
enum class TDescriptionSearch {
  // Answers from an index built by one pass over the unit text: a unit costs
  // one tokenisation plus work in proportion to what is written.
  Indexed,
  // Restarts the token scanner at offset 0 for every lookup: the plain
  // algorithm, kept as the yardstick for the indexed one.
  Reference,
};

// The search used on this thread; Indexed unless set otherwise.
TDescriptionSearch DescriptionSearch();
void SetDescriptionSearch(TDescriptionSearch search);

// Selects a search for the lifetime of the object.
class TDescriptionSearchScope {
 public:
  explicit TDescriptionSearchScope(TDescriptionSearch search) : FSaved(DescriptionSearch()) {
    SetDescriptionSearch(search);
  }
  ~TDescriptionSearchScope() { SetDescriptionSearch(FSaved); }
  TDescriptionSearchScope(const TDescriptionSearchScope&) = delete;
  TDescriptionSearchScope& operator=(const TDescriptionSearchScope&) = delete;

 private:
  TDescriptionSearch FSaved;
};

// The plain lookups on a scanner: restart at offset 0, search, then check
// that the last comment before the match stands right before the declaration.
std::string FindClassCommentReference(TPasScanner& scanner, const std::string& className);
std::string FindMemberCommentReference(TPasScanner& scanner, const std::string& className,
                                       const std::string& memberName,
                                       const TPasTokenKindSet& keywords);

// The indexed lookups on a generator's scanner (FScanner over FUnitText).
// Where no index applies (a scanner over another text) they run the plain ones.
std::string FindClassCommentIndexed(THelpGenerator& gen, const std::string& className);
std::string FindMemberCommentIndexed(THelpGenerator& gen, const std::string& className,
                                     const std::string& memberName,
                                     const TPasTokenKindSet& keywords);

// Counts of this thread's indexed lookups, to see which path they took.
struct TDescriptionSearchStats {
  std::uint64_t IndexBuilds = 0;      // passes over a unit text
  std::uint64_t IndexedAnswers = 0;   // lookups answered from an index
  std::uint64_t ScannedAnswers = 0;   // lookups that ran the plain algorithm
  std::uint64_t ScannedResumes = 0;   // comment checks that had to scan from the comment
  std::uint64_t IndexBytesPeak = 0;   // the most memory one generator's indexes took
};
const TDescriptionSearchStats& DescriptionSearchStats();
void ResetDescriptionSearchStats();

// Frees the generator's index. Whoever replaces or changes FUnitText or
// FScanner calls it first: the index is not checked against the text.
void ReleaseDescriptionIndex(THelpGenerator& gen);
// Memory held by the generator's index now.
std::size_t DescriptionIndexBytes(const THelpGenerator& gen);

}  // namespace qm
