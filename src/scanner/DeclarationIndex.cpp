#include "scanner/DeclarationIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "scanner/PasScanner.h"

namespace qm {

namespace {

inline char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

// Token texts are compared without regard to ASCII letter case. Clearing
// bit 5 of every byte ("folding") upper-cases the letters; for texts made of
// letters, digits and "_" it is exactly that comparison, for other texts it
// only makes more of them share a hash. Folded texts are read eight bytes at
// a time, zero-filled at the end, so that a hash does not depend on whether
// the bytes after a text could be read.
constexpr std::uint64_t kFold = 0xDFDFDFDFDFDFDFDFull;

// Bytes [P, P + N) as one word, N from 1 to 8; Wide when 8 bytes may be read.
inline std::uint64_t Chunk(const char* p, std::size_t n, bool wide) {
  std::uint64_t word = 0;
  if (wide) {
    std::memcpy(&word, p, 8);
    if (n == 8) return word;
    return word & (std::endian::native == std::endian::little ? ~0ull >> (64 - 8 * n)
                                                              : ~0ull << (64 - 8 * n));
  }
  std::memcpy(&word, p, n);
  return word;
}

// Readable: how many bytes from P on may be read (at least Length).
std::uint32_t FoldedHash(const char* p, std::size_t length, std::size_t readable) {
  std::uint64_t hash = length * 0x9E3779B97F4A7C15ull;
  for (std::size_t i = 0; i < length; i += 8) {
    const std::size_t n = length - i < 8 ? length - i : 8;
    hash = (hash ^ (Chunk(p + i, n, readable - i >= 8) & kFold)) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
  }
  return static_cast<std::uint32_t>(hash);
}

// Whether a word and another text of the same length fold to the same bytes.
bool SameFolded(const char* a, std::size_t readableA, const char* b, std::size_t readableB,
                std::size_t length) {
  for (std::size_t i = 0; i < length; i += 8) {
    const std::size_t n = length - i < 8 ? length - i : 8;
    if (((Chunk(a + i, n, readableA - i >= 8) ^ Chunk(b + i, n, readableB - i >= 8)) & kFold) != 0)
      return false;
  }
  return true;
}

bool SameUpper(const char* a, const char* b, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

bool IsWordStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsWordChar(char c) { return IsWordStart(c) || (c >= '0' && c <= '9'); }

// Whether Name is spelled like a token of kind tkIdentifier, the only kind the
// searches accept for a type or class name.
bool IsIdentifierName(std::string_view name) {
  if (name.empty() || !IsWordStart(name[0])) return false;
  for (char c : name)
    if (!IsWordChar(c)) return false;
  return ClassifyWord(name.data(), static_cast<std::int32_t>(name.size())) == tkIdentifier;
}

bool IsCommentKind(TPasTokenKind kind) {
  return kind == tkParenComment || kind == tkBraceComment || kind == tkLineComment ||
         kind == tkCommentLineEnd;
}

// Gives back what a vector holds beyond an eighth more than it uses.
template <typename T>
void Trim(std::vector<T>& v) {
  if (v.capacity() > v.size() + v.size() / 8 + 16) v.shrink_to_fit();
}

template <typename T>
std::size_t Bytes(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}

}  // namespace

TDeclarationIndex::TDeclarationIndex(const char* text, TCommentState startState) : FText(text) {
  TPasScanner scanner;
  scanner.SetSource(text);
  scanner.CommentState = startState;
  scanner.Token.LineNumber = 0;

  FSlots.assign(4096, 0);
  FCharKey.fill(kNone);
  FKindKey.fill(kNone);
  // Typical units have a solid token every 6 or so characters and a comment
  // every few hundred; what a guess leaves unused is given back below.
  const std::size_t length = std::strlen(text);
  FLength = length;
  FSolidPos.reserve(length / 6 + 16);
  FLineFeeds.reserve(length / 32 + 16);
  std::vector<std::uint32_t> solidKey;
  solidKey.reserve(length / 6 + 16);
  FCommentPos.reserve(length / 256 + 16);
  FCommentState.reserve(length / 256 + 16);
  TCommentState before = startState;
  std::int32_t callStart = 0;
  scanner.SetRunPos(0);
  std::int32_t counted = 0;
  for (bool first = true;; first = false) {
    const TPasToken& token = scanner.Token;
    // The LFs a step counts lie between where it started and its token: the
    // ones it skipped, or the one a "(*" comment went on after.
    if (token.LineNumber != counted) {
      for (std::int32_t p = callStart; p < token.Position; ++p)
        if (text[p] == '\n') FLineFeeds.push_back(p);
      counted = token.LineNumber;
    }
    if (IsCommentKind(token.Kind)) {
      TCommentState resume = before;
      // A "(*" comment whose line part ends in a bare LF goes on after it
      // within the same step; that token is only produced again from inside
      // the comment.
      if (before == csNone)
        for (std::int32_t p = callStart; p < token.Position; ++p)
          if (text[p] != '\n') {
            resume = csParen;
            break;
          }
      FCommentPos.push_back(token.Position);
      FCommentState.push_back(resume);
    } else if (token.Kind != tkLineEnd && token.Kind != tkWhitespace) {
      if (first) FFirstIsSolid = true;
      FSolidPos.push_back(token.Position);
      solidKey.push_back(AddKey(token.Kind, token.Position, token.Kind == tkEndOfText ? 0 : token.Length));
    }
    if (token.Kind == tkEndOfText) break;
    before = scanner.CommentState;
    callStart = scanner.RunPos;
    scanner.NextToken();
  }
  FFinalState = scanner.CommentState;

  // Postings grouped by key, each group in text order.
  FPostingStart.assign(FKeys.size() + 1, 0);
  for (std::uint32_t key : solidKey) ++FPostingStart[key + 1];
  for (std::size_t k = 1; k < FPostingStart.size(); ++k) FPostingStart[k] += FPostingStart[k - 1];
  FPostings.resize(solidKey.size());
  std::vector<std::uint32_t> fill(FPostingStart.begin(), FPostingStart.end() - 1);
  for (std::uint32_t solid = 0; solid < solidKey.size(); ++solid)
    FPostings[fill[solidKey[solid]]++] = solid;

  Trim(FSolidPos);
  Trim(FLineFeeds);
  Trim(FCommentPos);
  Trim(FCommentState);
  Trim(FKeys);
}

std::uint32_t TDeclarationIndex::AddKey(TPasTokenKind kind, std::int32_t pos, std::int32_t length) {
  const char* at = FText + pos;
  // Punctuation is half of all tokens: one character, no hashing. A keyword's
  // kind stands for its text, whatever the letter case.
  if (kind < tkIdentifier || (length == 1 && !IsWordStart(*at))) {
    std::uint32_t& key = kind < tkIdentifier ? FKindKey[kind] : FCharKey[static_cast<unsigned char>(*at)];
    if (key == kNone) key = NewKey(pos, length, 0);
    return key;
  }
  const auto size = static_cast<std::size_t>(length);
  const std::size_t readable = Readable(pos);
  const bool word = length > 0 && IsWordStart(*at);
  const std::uint32_t hash = FoldedHash(at, size, readable);
  std::size_t mask = FSlots.size() - 1;
  std::size_t slot = hash & mask;
  while (FSlots[slot] != 0) {
    const TKey& key = FKeys[FSlots[slot] - 1];
    if (key.Hash == hash && key.Length == length &&
        (word ? SameFolded(at, readable, FText + key.Pos, Readable(key.Pos), size)
              : SameUpper(FText + key.Pos, at, size)))
      return FSlots[slot] - 1;
    slot = (slot + 1) & mask;
  }
  const std::uint32_t key = NewKey(pos, length, hash);
  FSlots[slot] = key + 1;
  if (FKeys.size() * 2 > FSlots.size()) {
    // Keep the table at most half full.
    std::vector<std::uint32_t> slots(FSlots.size() * 2, 0);
    mask = slots.size() - 1;
    for (std::uint32_t k = 0; k < FKeys.size(); ++k) {
      std::size_t s = FKeys[k].Hash & mask;
      while (slots[s] != 0) s = (s + 1) & mask;
      slots[s] = k + 1;
    }
    FSlots.swap(slots);
  }
  return key;
}

std::uint32_t TDeclarationIndex::NewKey(std::int32_t pos, std::int32_t length, std::uint32_t hash) {
  FKeys.push_back({pos, length, hash});
  return static_cast<std::uint32_t>(FKeys.size() - 1);
}

std::uint32_t TDeclarationIndex::KeyOf(std::string_view text) const {
  if (text.size() == 1 && !IsWordStart(text[0])) return FCharKey[static_cast<unsigned char>(text[0])];
  bool word = !text.empty() && IsWordStart(text[0]);
  for (char c : text) word = word && IsWordChar(c);
  if (word) {
    const TPasTokenKind kind = ClassifyWord(text.data(), static_cast<std::int32_t>(text.size()));
    if (kind < tkIdentifier) return FKindKey[kind];
  }
  const std::uint32_t hash = FoldedHash(text.data(), text.size(), text.size());
  const std::size_t mask = FSlots.size() - 1;
  for (std::size_t slot = hash & mask; FSlots[slot] != 0; slot = (slot + 1) & mask) {
    const TKey& key = FKeys[FSlots[slot] - 1];
    if (key.Hash == hash && static_cast<std::size_t>(key.Length) == text.size() &&
        (word ? SameFolded(text.data(), text.size(), FText + key.Pos, Readable(key.Pos), text.size())
              : SameUpper(FText + key.Pos, text.data(), text.size())))
      return FSlots[slot] - 1;
  }
  return kNone;
}

std::span<const std::uint32_t> TDeclarationIndex::Postings(std::string_view text) const {
  const std::uint32_t key = KeyOf(text);
  if (key == kNone) return {};
  return std::span<const std::uint32_t>(FPostings.data() + FPostingStart[key],
                                        FPostingStart[key + 1] - FPostingStart[key]);
}

std::uint32_t TDeclarationIndex::LinesBefore(std::int32_t pos) const {
  return static_cast<std::uint32_t>(std::lower_bound(FLineFeeds.begin(), FLineFeeds.end(), pos) -
                                    FLineFeeds.begin());
}

std::int32_t TDeclarationIndex::LastCommentBefore(std::uint32_t solid) const {
  // Tokens come in offset order; only a comment cut off by the end of the
  // text can share its offset with a solid token, the end of the text.
  auto it = std::upper_bound(FCommentPos.begin(), FCommentPos.end(), FSolidPos[solid]);
  return it == FCommentPos.begin() ? -1 : *(it - 1);
}

std::uint32_t TDeclarationIndex::CommentAt(std::int32_t pos) const {
  auto it = std::lower_bound(FCommentPos.begin(), FCommentPos.end(), pos);
  if (it == FCommentPos.end() || *it != pos) return kNone;
  return static_cast<std::uint32_t>(it - FCommentPos.begin());
}

std::uint32_t TDeclarationIndex::SolidAfterComment(std::uint32_t comment) const {
  auto it = std::upper_bound(FSolidPos.begin(), FSolidPos.end(), FCommentPos[comment]);
  if (it == FSolidPos.end()) return EndOfText();
  return static_cast<std::uint32_t>(it - FSolidPos.begin());
}

std::uint32_t TDeclarationIndex::FindTypeDecl(std::string_view name) const {
  if (!IsIdentifierName(name)) return EndOfText();
  std::uint32_t skipped = kNone;
  for (std::uint32_t solid : Postings(name)) {
    // The search never looks at the token it starts on, nor at the token
    // after a name that was not followed by "=".
    if (solid == 0 && FFirstIsSolid) continue;
    if (solid == skipped) continue;
    const std::uint32_t next = solid + 1;
    if (FText[FSolidPos[next]] == '=') return next;
    skipped = next;
  }
  return EndOfText();
}

const std::vector<TDeclarationIndex::TClassRange>& TDeclarationIndex::ClassRanges(
    std::string_view className) const {
  std::string key(className);
  for (char& c : key) c = AsciiUpper(c);
  auto found = FRanges.find(key);
  if (found != FRanges.end()) return found->second;

  std::vector<TClassRange> ranges;
  std::span<const std::uint32_t> names = Postings(className);
  std::span<const std::uint32_t> ends = Postings("END");
  auto name = std::lower_bound(names.begin(), names.end(), FFirstIsSolid ? 1u : 0u);
  while (name != names.end()) {
    auto end = std::upper_bound(ends.begin(), ends.end(), *name);
    const std::uint32_t last = end == ends.end() ? EndOfText() : *end;
    ranges.push_back({*name, last});
    if (last == EndOfText()) break;
    // The outer search goes on after that "end".
    name = std::upper_bound(name, names.end(), last);
  }
  return FRanges.emplace(std::move(key), std::move(ranges)).first->second;
}

std::uint32_t TDeclarationIndex::FindMember(std::string_view className,
                                            std::string_view memberName) const {
  if (!IsIdentifierName(className)) return kNone;
  const std::vector<TClassRange>& ranges = ClassRanges(className);
  // The inner scan compares every token's text, whatever its kind.
  std::span<const std::uint32_t> members = Postings(memberName);
  if (ranges.empty() || members.empty()) return kNone;
  // The ranges are disjoint and in order: the answer is the first member
  // token inside any of them. Walk the shorter list, search the longer one.
  if (members.size() <= ranges.size()) {
    for (std::uint32_t member : members) {
      auto range = std::upper_bound(ranges.begin(), ranges.end(), member,
                                    [](std::uint32_t m, const TClassRange& r) { return m <= r.ClassName; });
      if (range == ranges.begin()) continue;
      if (member <= (range - 1)->End) return member;
    }
  } else {
    for (const TClassRange& range : ranges) {
      auto member = std::upper_bound(members.begin(), members.end(), range.ClassName);
      if (member != members.end() && *member <= range.End) return *member;
    }
  }
  return kNone;
}

std::size_t TDeclarationIndex::MemoryUsed() const {
  std::size_t bytes = Bytes(FSolidPos) + Bytes(FLineFeeds) + Bytes(FCommentPos) +
                      Bytes(FCommentState) + Bytes(FKeys) + Bytes(FSlots) +
                      Bytes(FPostingStart) + Bytes(FPostings);
  for (const auto& [name, ranges] : FRanges) bytes += name.capacity() + Bytes(ranges);
  return bytes;
}

}  // namespace qm
