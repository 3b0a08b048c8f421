#include <array>
#include "finder/DescriptionFinder.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "text/Ascii.h"
#include "text/Locale.h"

namespace qm {

namespace {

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

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// One byte of a NUL-terminated text, or NUL past its end.
inline char ByteAt(std::string_view text, size_t at) { return at < text.size() ? text[at] : '\0'; }

}  // namespace

std::string BlankDirectives(std::string text, std::int32_t& firstDirective) {
  firstDirective = -1;
  // The scanner's text ends at its first NUL.
  const std::string_view view(text.data(), std::min(text.size(), text.find('\0')));
  // Past the last opener that could start a directive there is nothing to
  // blank, so the walk stops there. "$" is rare in a unit, so looking for it
  // is quick.
  size_t last = std::string_view::npos;
  for (size_t at = view.find('$'); at != std::string_view::npos; at = view.find('$', at + 1)) {
    if (at >= 1 && view[at - 1] == '{') last = at - 1;
    else if (at >= 2 && view[at - 1] == '*' && view[at - 2] == '(') last = at - 2;
  }
  if (last == std::string_view::npos) return text;
  const size_t n = view.size(), stop = last + 1;
  // The bytes that can open a literal or a comment; every other byte is
  // stepped over in a tight loop.
  static constexpr auto kOpens = [] {
    std::array<bool, 256> opens{};
    for (const unsigned char c : std::string_view("'{(/")) opens[c] = true;
    return opens;
  }();
  // Only literals and comments can hold a "{" or "(*" that opens nothing, so
  // a walk over those two finds the comments the scanner finds, at a
  // fraction of its cost.
  size_t at = 0;
  while (at < stop) {
    while (at < stop && !kOpens[static_cast<unsigned char>(view[at])]) ++at;
    if (at >= stop) break;
    const char c = view[at];
    if (c == '\'') {
      // As the scanner reads a literal: up to the next quote, or cut by a line end.
      size_t end = at;
      if (ByteAt(view, end + 1) == '\'' && ByteAt(view, end + 2) == '\'') end += 2;
      for (;;) {
        const char d = ByteAt(view, end);
        if (d == '\0' || d == '\n' || d == '\r') break;
        if (ByteAt(view, ++end) == '\'') break;
      }
      at = end < n ? end + 1 : n;
      continue;
    }
    size_t end = 0;
    bool directive = false;
    if (c == '{') {
      directive = ByteAt(view, at + 1) == '$';
      end = view.find('}', at);
      end = end == std::string_view::npos ? n : end + 1;
    } else if (c == '(' && ByteAt(view, at + 1) == '*') {
      directive = ByteAt(view, at + 2) == '$';
      // The close is looked for from the star of the opener on: "(*)" is whole.
      end = view.find("*)", at + 1);
      end = end == std::string_view::npos ? n : end + 2;
    } else if (c == '/' && ByteAt(view, at + 1) == '/') {
      end = view.find('\r', at);
      at = end == std::string_view::npos ? n : end;
      continue;
    } else {
      ++at;
      continue;
    }
    if (directive) {
      if (firstDirective < 0) firstDirective = static_cast<std::int32_t>(at);
      for (size_t i = at; i < end; ++i)
        if (text[i] != '\r' && text[i] != '\n') text[i] = ' ';
    }
    at = end;
  }
  return text;
}

namespace {

bool IsDecoration(char c) {
  return c == '*' || c == '=' || c == '-' || c == '/' || c == '_' || c == '#' || c == '~';
}

// A comment token of the unit's header without its markup: the comment's
// own delimiters (Opens: the token begins the comment; Closes: it ends it),
// then every run of three or more of one decoration character, then a "//"
// or "*" that starts a line after blanks. Text such as "://", "a = b" and
// "2*3" stays.
std::string WithoutMarkup(std::string_view text, TPasTokenKind kind, bool opens, bool closes) {
  std::string_view open, close;
  if (kind == tkBraceComment) open = "{", close = "}";
  if (kind == tkParenComment) open = "(*", close = "*)";
  if (kind == tkLineComment) open = "//";
  size_t from = opens && StartsWith(text, open) ? open.size() : 0;
  size_t to = text.size();
  if (closes && !close.empty() && EndsWith(text, close)) to -= close.size();
  // "(*)" opens and closes with the same star.
  if (to < from) to = from;
  text = text.substr(from, to - from);

  std::string runsGone;
  runsGone.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t end = i + 1;
    if (IsDecoration(text[i]))
      while (end < text.size() && text[end] == text[i]) ++end;
    if (end - i < 3) runsGone.append(text.substr(i, end - i));
    i = end;
  }

  std::string out;
  out.reserve(runsGone.size());
  bool lineStart = true;
  for (size_t i = 0; i < runsGone.size(); ++i) {
    const char c = runsGone[i];
    if (lineStart && c != ' ' && c != '\t') {
      lineStart = false;
      if (c == '/' && i + 1 < runsGone.size() && runsGone[i + 1] == '/') {
        ++i;
        continue;
      }
      if (c == '*') continue;
    }
    out += c;
    if (c == '\n') lineStart = true;
  }
  return out;
}

// Whether Text holds only blanks and line ends.
bool IsBlankText(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// The plain lookups: restart at offset 0, search, then check that the last
// comment before the match stands right before the declaration.
std::string ClassReference(TPasScanner& scanner, const std::string& className) {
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

std::string MemberReference(TPasScanner& scanner, const std::string& className, const std::string& memberName,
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

// Puts the scanner on solid token Solid with the given line counter and last
// comment, the way a scan that reached it leaves it.
void Land(const TDeclarationIndex& index, TPasScanner& scanner, std::uint32_t solid, std::int32_t lineNumber,
          std::int32_t lastCommentPos) {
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
  Land(index, scanner, solid, LinesOn(linesBefore, index.SolidLines(solid)), comment >= 0 ? comment : commentBefore);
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

const TPasTokenKindSet& MemberKeywords(TMemberKind group) {
  static const TPasTokenKindSet kMethods{tkConstructor, tkDestructor, tkFunction, tkProcedure};
  static const TPasTokenKindSet kProperties{tkProperty};
  return group == TMemberKind::Method ? kMethods : kProperties;
}

TDescriptionFinder::TDescriptionFinder(std::string text, TDescriptionSearch search)
    : FText(BlankDirectives(std::move(text), FFirstDirective)), FSearch(search) {
  FScanner.SetSource(FText.c_str());
}

std::size_t TDescriptionFinder::IndexBytes() const {
  std::size_t bytes = 0;
  for (const auto& index : FIndexes)
    if (index) bytes += index->MemoryUsed();
  return bytes;
}

// The index for lookups that start in State; null when the scanner is not
// over the finder's text (someone moved it to another) or the text is too
// long for the index's offsets: then the plain search answers.
const TDeclarationIndex* TDescriptionFinder::IndexFor(TCommentState state) {
  if (FSearch != TDescriptionSearch::Indexed || FScanner.Source != FText.c_str() ||
      FText.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    return nullptr;
  std::unique_ptr<TDeclarationIndex>& index = FIndexes[state];
  if (!index) {
    index = std::make_unique<TDeclarationIndex>(FText.c_str(), state);
    ++FStats.IndexBuilds;
  }
  return index.get();
}

std::string TDescriptionFinder::UnitDescription() {
  TPasScanner& scanner = FScanner;
  std::string description;
  TCommentState before = scanner.CommentState;
  scanner.SetRunPos(0);
  while (scanner.Token.Kind != tkEndOfText && scanner.Token.Kind != tkUnit) {
    switch (scanner.Token.Kind) {
      case tkParenComment:
      case tkBraceComment:
      case tkLineComment:
        description += WithoutMarkup(scanner.Token.View(), scanner.Token.Kind, before == csNone,
                                     scanner.CommentState == csNone);
        break;
      case tkLineEnd:
      case tkCommentLineEnd:
        description += "\r\n";
        break;
      default:
        break;
    }
    before = scanner.CommentState;
    scanner.NextToken();
  }
  // The blank lines that directives leave are no description.
  if (FFirstDirective >= 0 && FFirstDirective < scanner.Token.Position && IsBlankText(description))
    description.clear();
  return description;
}

std::string TDescriptionFinder::ClassDescription(const std::string& className) {
  TPasScanner& scanner = FScanner;
  const TDeclarationIndex* found = IndexFor(scanner.CommentState);
  if (found == nullptr) {
    if (FSearch == TDescriptionSearch::Indexed) ++FStats.ScannedAnswers;
    return ClassReference(scanner, className);
  }
  const TDeclarationIndex& index = *found;
  const std::int32_t linesBefore = scanner.Token.LineNumber;
  const std::int32_t commentBefore = scanner.LastCommentPos;

  const std::uint32_t hit = index.FindTypeDecl(className);
  LandAfterSearch(index, scanner, hit, linesBefore, commentBefore);
  const std::int32_t line = hit != index.EndOfText() ? scanner.Token.LineNumber : -1;
  std::string description;
  if (line > 0 && scanner.LastCommentPos > 0) {
    if (ResumeAfterComment(index, scanner) == TDeclarationIndex::kNone) {
      ++FStats.ScannedResumes;
      scanner.SetRunPos(scanner.LastCommentPos);
      scanner.NextNonSpace();
    }
    if (scanner.Token.Kind == tkIdentifier && AsciiSameText(scanner.Token.View(), className))
      description = CommentBeforeToken(scanner);
  }
  ++FStats.IndexedAnswers;
  return description;
}

std::string TDescriptionFinder::MemberDescription(const std::string& className, const std::string& memberName,
                                                  TMemberKind group) {
  return MemberDescription(className, memberName, MemberKeywords(group));
}

std::string TDescriptionFinder::MemberDescription(const std::string& className, const std::string& memberName,
                                                  const TPasTokenKindSet& keywords) {
  TPasScanner& scanner = FScanner;
  const TDeclarationIndex* found = IndexFor(scanner.CommentState);
  if (found == nullptr) {
    if (FSearch == TDescriptionSearch::Indexed) ++FStats.ScannedAnswers;
    return MemberReference(scanner, className, memberName, keywords);
  }
  const TDeclarationIndex& index = *found;
  const std::int32_t linesBefore = scanner.Token.LineNumber;
  const std::int32_t commentBefore = scanner.LastCommentPos;

  const std::uint32_t hit = index.FindMember(className, memberName);
  const bool matched = hit != TDeclarationIndex::kNone;
  LandAfterSearch(index, scanner, matched ? hit : index.EndOfText(), linesBefore, commentBefore);
  const std::int32_t line = matched ? scanner.Token.LineNumber : -1;
  std::string description;
  if (line > 0 && scanner.LastCommentPos > 0) {
    const std::uint32_t at = ResumeAfterComment(index, scanner);
    if (at == TDeclarationIndex::kNone) {
      ++FStats.ScannedResumes;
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
  ++FStats.IndexedAnswers;
  return description;
}

}  // namespace qm
