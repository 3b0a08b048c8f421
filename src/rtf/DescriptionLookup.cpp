#include "rtf/DescriptionLookup.h"

#include <limits>
#include <memory>
#include <string_view>

#include "driver/HelpGenerator.h"
#include "scanner/DeclarationIndex.h"
#include "scanner/PasScanner.h"
#include "text/Locale.h"

namespace qm {

namespace {

thread_local TDescriptionSearch gSearch = TDescriptionSearch::Indexed;
thread_local TDescriptionSearchStats gStats;

// The text of the scanner's last comment up to Token: what lies between the
// comment's first "{" and the next "}", or empty when the comment is not a
// brace comment.
std::string CommentBeforeToken(const TPasScanner& scanner) {
  std::int32_t from = scanner.LastCommentPos;
  std::int32_t to = scanner.Token.Position;
  if (scanner.Source == nullptr || to <= from) return {};
  std::string text(scanner.Source + from, static_cast<size_t>(to - from));
  size_t close = text.find('}');
  if (close == std::string::npos) return {};
  size_t open = text.find('{');
  if (open != std::string::npos) text.erase(0, open + 1);
  close = text.find('}');
  if (close != std::string::npos) text.erase(close);
  return text;
}

}  // namespace

// The indexes of one generator's unit text, one per comment state that a
// lookup has started in. The generator holds it and releases it whenever
// FUnitText or FScanner is replaced (ReleaseDescriptionIndex), so the text
// cannot change under it; the addresses kept here only catch a scanner or
// buffer swapped without that.
struct TLookupCache {
  const TPasScanner* Scanner = nullptr;
  const char* Text = nullptr;
  std::size_t Size = 0;
  std::unique_ptr<TDeclarationIndex> Indexes[4];

  const TDeclarationIndex& IndexFor(TCommentState state) {
    std::unique_ptr<TDeclarationIndex>& index = Indexes[state];
    if (!index) {
      index = std::make_unique<TDeclarationIndex>(Text, state);
      ++gStats.IndexBuilds;
      gStats.IndexBytesPeak = std::max<std::uint64_t>(gStats.IndexBytesPeak, Bytes());
    }
    return *index;
  }

  std::size_t Bytes() const;
};

std::size_t TLookupCache::Bytes() const {
  std::size_t bytes = 0;
  for (const auto& index : Indexes)
    if (index) bytes += index->MemoryUsed();
  return bytes;
}

void TLookupCacheDeleter::operator()(TLookupCache* cache) const { delete cache; }

namespace {

// The cache for the generator's scanner, built anew when the scanner or the
// text buffer is not the indexed one; null when the scanner is not over
// FUnitText.
TLookupCache* CacheFor(THelpGenerator& gen) {
  const TPasScanner* scanner = gen.FScanner.get();
  const std::string& text = gen.FUnitText;
  if (scanner == nullptr || scanner->Source == nullptr || scanner->Source != text.c_str() ||
      text.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    return nullptr;
  TLookupCache* cache = gen.FDescriptionCache.get();
  if (cache != nullptr && cache->Scanner == scanner && cache->Text == text.c_str() &&
      cache->Size == text.size())
    return cache;
  gen.FDescriptionCache.reset(new TLookupCache);
  cache = gen.FDescriptionCache.get();
  cache->Scanner = scanner;
  cache->Text = text.c_str();
  cache->Size = text.size();
  return cache;
}

// Puts the scanner on solid token Solid with the given line counter and last
// comment, the way a scan that reached it leaves it.
void Land(const TDeclarationIndex& index, TPasScanner& scanner, std::uint32_t solid,
          std::int32_t lineNumber, std::int32_t lastCommentPos) {
  scanner.Token.LineNumber = lineNumber;
  scanner.LastCommentPos = lastCommentPos;
  scanner.CommentState = solid == index.EndOfText() ? index.FinalState() : csNone;
  // Scans just that one token again, as it did on the way.
  scanner.SetRunPos(index.SolidPos(solid));
}

// The state after SetRunPos(0) and a search that stopped on Solid.
void LandAfterSearch(const TDeclarationIndex& index, TPasScanner& scanner, std::uint32_t solid,
                     std::int32_t linesBefore, std::int32_t commentBefore) {
  const std::int32_t comment = index.LastCommentBefore(solid);
  Land(index, scanner, solid, LinesOn(linesBefore, index.SolidLines(solid)),
       comment >= 0 ? comment : commentBefore);
}

// SetRunPos(LastCommentPos) and NextNonSpace from the index, when scanning
// from there yields the tokens the index saw; the solid token reached, or
// kNone (the scanner untouched) when it does not.
std::uint32_t ResumeAfterComment(const TDeclarationIndex& index, TPasScanner& scanner) {
  const std::uint32_t comment = index.CommentAt(scanner.LastCommentPos);
  if (comment == TDeclarationIndex::kNone || index.CommentResumeState(comment) != scanner.CommentState)
    return TDeclarationIndex::kNone;
  const std::uint32_t solid = index.SolidAfterComment(comment);
  Land(index, scanner, solid,
       LinesOn(scanner.Token.LineNumber, index.SolidLines(solid) - index.CommentLines(comment)),
       index.LastCommentBefore(solid));
  return solid;
}

// NextNonJunk from solid token From, which the scanner is on.
void NextSolid(const TDeclarationIndex& index, TPasScanner& scanner, std::uint32_t from) {
  if (from == index.EndOfText()) {
    scanner.NextNonJunk();  // stays at the end
    return;
  }
  const std::uint32_t next = from + 1;
  Land(index, scanner, next, LinesOn(scanner.Token.LineNumber, index.SolidLines(next) - index.SolidLines(from)),
       index.LastCommentBefore(next));
}

}  // namespace

TDescriptionSearch DescriptionSearch() { return gSearch; }
void SetDescriptionSearch(TDescriptionSearch search) { gSearch = search; }

const TDescriptionSearchStats& DescriptionSearchStats() { return gStats; }
void ResetDescriptionSearchStats() { gStats = {}; }

void ReleaseDescriptionIndex(THelpGenerator& gen) { gen.FDescriptionCache.reset(); }

std::size_t DescriptionIndexBytes(const THelpGenerator& gen) {
  return gen.FDescriptionCache ? gen.FDescriptionCache->Bytes() : 0;
}

std::string FindClassCommentReference(TPasScanner& scanner, const std::string& className) {
  scanner.SetRunPos(0);
  // The line counter is never reset, so any later search "finds" with L > 0;
  // only a match on the very first line of the first search gives 0.
  std::int32_t line = scanner.FindTypeDecl(className);
  if (line > 0 && scanner.LastCommentPos > 0) {
    // LastCommentPos may be left over from an earlier search; the check that
    // the class name follows the comment rejects such a value.
    scanner.SetRunPos(scanner.LastCommentPos);
    scanner.NextNonSpace();
    if (scanner.Token.Kind == tkIdentifier && AsciiSameText(scanner.Token.View(), className))
      return CommentBeforeToken(scanner);
  }
  return {};
}

std::string FindMemberCommentReference(TPasScanner& scanner, const std::string& className,
                                       const std::string& memberName,
                                       const TPasTokenKindSet& keywords) {
  scanner.SetRunPos(0);
  std::int32_t line = scanner.FindMember(className, memberName);
  if (line > 0 && scanner.LastCommentPos > 0) {
    scanner.SetRunPos(scanner.LastCommentPos);
    scanner.NextNonSpace();
    if (keywords.Contains(scanner.Token.Kind)) {
      scanner.NextNonJunk();
      if (AsciiSameText(scanner.Token.View(), memberName)) return CommentBeforeToken(scanner);
    }
  }
  return {};
}

std::string FindClassCommentIndexed(THelpGenerator& gen, const std::string& className) {
  TLookupCache* cache = CacheFor(gen);
  if (cache == nullptr) {
    ++gStats.ScannedAnswers;
    return FindClassCommentReference(*gen.FScanner, className);
  }
  TPasScanner& scanner = *gen.FScanner;
  const TDeclarationIndex& index = cache->IndexFor(scanner.CommentState);
  const std::int32_t linesBefore = scanner.Token.LineNumber;
  const std::int32_t commentBefore = scanner.LastCommentPos;

  const std::uint32_t hit = index.FindTypeDecl(className);
  LandAfterSearch(index, scanner, hit, linesBefore, commentBefore);
  const std::int32_t line = hit != index.EndOfText() ? scanner.Token.LineNumber : -1;
  std::string description;
  if (line > 0 && scanner.LastCommentPos > 0) {
    if (ResumeAfterComment(index, scanner) == TDeclarationIndex::kNone) {
      ++gStats.ScannedResumes;
      scanner.SetRunPos(scanner.LastCommentPos);
      scanner.NextNonSpace();
    }
    if (scanner.Token.Kind == tkIdentifier && AsciiSameText(scanner.Token.View(), className))
      description = CommentBeforeToken(scanner);
  }
  ++gStats.IndexedAnswers;
  return description;
}

std::string FindMemberCommentIndexed(THelpGenerator& gen, const std::string& className,
                                     const std::string& memberName,
                                     const TPasTokenKindSet& keywords) {
  TLookupCache* cache = CacheFor(gen);
  if (cache == nullptr) {
    ++gStats.ScannedAnswers;
    return FindMemberCommentReference(*gen.FScanner, className, memberName, keywords);
  }
  TPasScanner& scanner = *gen.FScanner;
  const TDeclarationIndex& index = cache->IndexFor(scanner.CommentState);
  const std::int32_t linesBefore = scanner.Token.LineNumber;
  const std::int32_t commentBefore = scanner.LastCommentPos;

  const std::uint32_t hit = index.FindMember(className, memberName);
  const bool found = hit != TDeclarationIndex::kNone;
  LandAfterSearch(index, scanner, found ? hit : index.EndOfText(), linesBefore, commentBefore);
  const std::int32_t line = found ? scanner.Token.LineNumber : -1;
  std::string description;
  if (line > 0 && scanner.LastCommentPos > 0) {
    const std::uint32_t at = ResumeAfterComment(index, scanner);
    if (at == TDeclarationIndex::kNone) {
      ++gStats.ScannedResumes;
      scanner.SetRunPos(scanner.LastCommentPos);
      scanner.NextNonSpace();
    }
    if (keywords.Contains(scanner.Token.Kind)) {
      if (at != TDeclarationIndex::kNone)
        NextSolid(index, scanner, at);
      else
        scanner.NextNonJunk();
      if (AsciiSameText(scanner.Token.View(), memberName)) description = CommentBeforeToken(scanner);
    }
  }
  ++gStats.IndexedAnswers;
  return description;
}

}  // namespace qm
