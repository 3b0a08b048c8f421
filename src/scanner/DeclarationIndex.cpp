#include "scanner/DeclarationIndex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "scanner/PasScanner.h"
#include "text/Ascii.h"
#include "text/CharClass.h"

namespace qm {

namespace {

// Token texts are compared without regard to ASCII letter case. Clearing
// bit 5 of every byte ("folding") upper-cases the letters; for texts made of
// letters, digits and "_" it is exactly that comparison, for other texts it
// only makes more of them share a hash. Folded texts are read eight bytes at
// a time, zero-filled at the end, so that a hash does not depend on whether
// the bytes after a text could be read.
constexpr std::uint64_t kFold = 0xDFDFDFDFDFDFDFDFull;
constexpr std::uint64_t kHashSeed = 0x9E3779B97F4A7C15ull;

// The first N bytes (1 to 8) of a word read from memory.
inline std::uint64_t LowBytes(std::size_t n) {
  return std::endian::native == std::endian::little ? ~0ull >> (64 - 8 * n) : ~0ull << (64 - 8 * n);
}

// Per N from 0 to 8: what folding keeps of the first N bytes of a word.
constexpr auto kFoldFirst = [] {
  std::array<std::uint64_t, 9> masks{};
  for (std::size_t n = 1; n <= 8; ++n)
    masks[n] = kFold & (std::endian::native == std::endian::little ? ~0ull >> (64 - 8 * n)
                                                                   : ~0ull << (64 - 8 * n));
  return masks;
}();

inline std::uint64_t Load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

inline std::uint64_t Mix(std::uint64_t hash, std::uint64_t chunk) {
  hash = (hash ^ chunk) * 0xFF51AFD7ED558CCDull;
  return hash ^ (hash >> 32);
}

// Bytes [P, P + N) as one word, N from 1 to 8; Wide when 8 bytes may be read.
inline std::uint64_t Chunk(const char* p, std::size_t n, bool wide) {
  if (wide) return n == 8 ? Load8(p) : Load8(p) & LowBytes(n);
  std::uint64_t word = 0;
  std::memcpy(&word, p, n);
  return word;
}

// Readable: how many bytes from P on may be read (at least Length).
std::uint32_t FoldedHash(const char* p, std::size_t length, std::size_t readable) {
  std::uint64_t hash = length * kHashSeed;
  for (std::size_t i = 0; i < length; i += 8) {
    const std::size_t n = length - i < 8 ? length - i : 8;
    hash = Mix(hash, Chunk(p + i, n, readable - i >= 8) & kFold);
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

bool IsWordStart(char c) { return IsWordStartChar(c); }

// Whether Text is spelled like an identifier or a keyword.
bool IsWordShaped(std::string_view text) {
  if (text.empty() || !IsWordStart(text[0])) return false;
  for (char c : text)
    if (!IsWordChar(c)) return false;
  return true;
}

// What the index pass does with a token of each kind.
enum TRole : std::uint8_t {
  rlSkip,  // not a token a search stops on
  rlComment,
  rlKind,  // a keyword or an operator of one spelling: its kind is its key
  rlIdentifier,
  rlChar,  // always one character
  rlOther,
  rlEnd,
};

// The operators of two characters that are spelled one way only.
constexpr std::pair<TPasTokenKind, std::string_view> kFixedOperators[] = {
    {tkAssign, ":="}, {tkNotEqual, "<>"}, {tkLessEqual, "<="}, {tkGreaterEqual, ">="}};

constexpr auto kRoles = [] {
  std::array<TRole, 256> roles{};
  for (int kind = 0; kind < 256; ++kind) roles[kind] = kind < tkIdentifier ? rlKind : rlOther;
  roles[tkIdentifier] = rlIdentifier;
  roles[tkParenComment] = roles[tkBraceComment] = roles[tkLineComment] = rlComment;
  roles[tkCommentLineEnd] = rlComment;
  roles[tkLineEnd] = roles[tkWhitespace] = rlSkip;
  for (const auto& [kind, text] : kFixedOperators) roles[kind] = rlKind;
  for (TPasTokenKind kind : {tkColon, tkComma, tkSemicolon, tkDot, tkEqual, tkLess, tkGreater, tkPlus,
                             tkMinus, tkStar, tkOpenParen, tkCloseParen, tkSymbol, tkUnknown})
    roles[kind] = rlChar;
  roles[tkEndOfText] = rlEnd;
  return roles;
}();

// Keys that need no table: a kind's, then one per character, then the empty
// text's (the end of the text).
constexpr std::uint32_t kCharKeys = kTokenKindCount;  // plus the character
constexpr std::uint32_t kEmptyKey = kCharKeys + 256;
constexpr std::uint32_t kTableKeys = kEmptyKey + 1;  // plus the number in FKeys

// A key's hash and length as one word, to compare with the same of a text.
template <typename TKeyLike>
inline std::uint64_t TagOf(const TKeyLike& key) {
  std::uint64_t tag;
  std::memcpy(&tag, &key, sizeof(tag));
  return tag;
}

// The same word made from a text's hash and length in registers: built as a
// key in memory and read back, a fresh 4-byte store followed by an 8-byte
// load stalls the processor on every identifier.
inline std::uint64_t TagOf(std::uint32_t hash, std::int32_t length) {
  const auto high = static_cast<std::uint64_t>(static_cast<std::uint32_t>(length));
  return std::endian::native == std::endian::little ? (high << 32) | hash
                                                    : (static_cast<std::uint64_t>(hash) << 32) | high;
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
  FSlotMask = FSlots.size() - 1;
  FKeyCount.assign(kTableKeys, 0);
  const std::size_t length = std::strlen(text);
  FLength = length;
  FWideLimit = static_cast<std::int64_t>(length) - 6;
  // Typical units have a solid token every 6 or so characters and a comment
  // every few hundred; what a guess leaves unused is given back below.
  FSolidRoom = length / 6 + 16;
  FSolidPos.reset(new std::int32_t[FSolidRoom]);
  FSolidKey.reset(new std::uint32_t[FSolidRoom]);
  FLineFeeds.reserve(length / 32 + 16);
  FCommentPos.reserve(length / 256 + 16);
  FCommentState.reserve(length / 256 + 16);
  scanner.SetRunPos(0);
  const TPasToken& token = scanner.Token;
  FFirstIsSolid = kRoles[token.Kind] >= rlKind;
  // Where the step that produced the token started.
  std::int32_t callStart = 0;
  // The LFs counted up to the last solid or comment token.
  std::int32_t counted = 0;
  // A step starts in csNone but right after a comment token (or at offset 0).
  std::int32_t afterComment = 0;
  TCommentState stateAfterComment = startState;
  std::uint32_t solids = 0;
  auto addSolid = [&](std::int32_t pos, std::uint32_t key) {
    if (solids == FSolidRoom) GrowSolids();
    FSolidPos[solids] = pos;
    FSolidKey[solids++] = key;
    ++FKeyCount[key];
  };
  for (;; callStart = scanner.RunPos, scanner.NextToken()) {
    const TRole role = kRoles[token.Kind];
    if (role == rlSkip) continue;
    // Lines are only asked for at solid and comment tokens, so the LFs
    // counted since the last of them are all put just before this one.
    if (token.LineNumber != counted) {
      const auto lines = static_cast<std::uint32_t>(token.LineNumber - counted);
      if (lines == 1)
        FLineFeeds.push_back(token.Position - 1);
      else
        FLineFeeds.insert(FLineFeeds.end(), lines, token.Position - 1);
      counted = token.LineNumber;
    }
    const std::int32_t pos = token.Position;
    // Tested in the order of how common they are.
    if (role == rlChar) {
      addSolid(pos, kCharKeys + static_cast<unsigned char>(text[pos]));
    } else if (role == rlIdentifier) {
      addSolid(pos, WordKey(pos, token.Length));
    } else if (role == rlKind) {
      addSolid(pos, token.Kind);
    } else if (role == rlOther) {
      addSolid(pos, token.Length == 1 ? kCharKeys + static_cast<unsigned char>(text[pos])
                                      : HashedKey(pos, token.Length, false));
    } else if (role == rlComment) {
      AddComment(pos, callStart == afterComment ? stateAfterComment : csNone, callStart);
      afterComment = scanner.RunPos;
      stateAfterComment = scanner.CommentState;
    } else {  // the end of the text
      addSolid(pos, kEmptyKey);
      break;
    }
  }
  FFinalState = scanner.CommentState;

  FSolidCount = solids;
  GroupPostings(FSolidKey.get());
  FSolidKey.reset();
  FKeyCount = {};
  if (FSolidRoom > solids + solids / 8 + 16) {
    std::unique_ptr<std::int32_t[]> solidPos(new std::int32_t[solids]);
    std::copy(FSolidPos.get(), FSolidPos.get() + solids, solidPos.get());
    FSolidPos = std::move(solidPos);
    FSolidRoom = solids;
  }
  Trim(FLineFeeds);
  Trim(FCommentPos);
  Trim(FCommentState);
  Trim(FKeys);
}

void TDeclarationIndex::GrowSolids() {
  const std::size_t room = FSolidRoom * 2;
  std::unique_ptr<std::int32_t[]> solidPos(new std::int32_t[room]);
  std::unique_ptr<std::uint32_t[]> solidKey(new std::uint32_t[room]);
  std::copy(FSolidPos.get(), FSolidPos.get() + FSolidRoom, solidPos.get());
  std::copy(FSolidKey.get(), FSolidKey.get() + FSolidRoom, solidKey.get());
  FSolidPos = std::move(solidPos);
  FSolidKey = std::move(solidKey);
  FSolidRoom = room;
}

// Lays the solid tokens out key after key, each key's in text order: a
// counting sort, whose writes do not wait on each other as a walk along
// per-key chains would.
void TDeclarationIndex::GroupPostings(const std::uint32_t* solidKey) {
  const auto keys = static_cast<std::uint32_t>(FKeyCount.size());
  FPostings.reset(new std::uint32_t[FSolidCount]);
  FPostingStart.resize(keys + 1);
  std::uint32_t start = 0;
  for (std::uint32_t key = 0; key < keys; ++key) {
    FPostingStart[key] = start;
    start += FKeyCount[key];
  }
  FPostingStart[keys] = start;
  // The counts become each key's next free place.
  for (std::uint32_t key = 0; key < keys; ++key) FKeyCount[key] = FPostingStart[key];
  for (std::uint32_t solid = 0; solid < FSolidCount; ++solid) FPostings[FKeyCount[solidKey[solid]]++] = solid;
}

void TDeclarationIndex::AddComment(std::int32_t pos, TCommentState before, std::int32_t callStart) {
  TCommentState resume = before;
  // A "(*" comment whose line part ends in a bare LF goes on after it within
  // the same step; that token is only produced again from inside the comment.
  if (before == csNone)
    for (std::int32_t p = callStart; p < pos; ++p)
      if (FText[p] != '\n') {
        resume = csParen;
        break;
      }
  FCommentPos.push_back(pos);
  FCommentState.push_back(resume);
}

// An identifier's key. Most identifiers are followed by far more than seven
// bytes of text, so their bytes are read eight at a time without a bound check.
inline std::uint32_t TDeclarationIndex::WordKey(std::int32_t pos, std::int32_t length) {
  if (static_cast<std::int64_t>(pos) + length > FWideLimit) return HashedKey(pos, length, true);
  const char* at = FText + pos;
  const auto size = static_cast<std::size_t>(length);
  std::uint64_t hash = size * kHashSeed;
  std::size_t i = 0;
  for (; size - i > 8; i += 8) hash = Mix(hash, Load8(at + i) & kFold);
  const std::uint64_t lastMask = kFoldFirst[size - i];
  const std::uint64_t last = Load8(at + i) & lastMask;
  const auto hash32 = static_cast<std::uint32_t>(Mix(hash, last));
  const std::uint64_t tag = TagOf(hash32, length);
  for (std::size_t slot = hash32 & FSlotMask;; slot = (slot + 1) & FSlotMask) {
    const std::uint32_t entry = FSlots[slot];
    if (entry == 0) return InsertKey(slot, pos, length, hash32);
    const TKey& key = FKeys[entry - 1];
    if (TagOf(key) != tag) continue;
    // A key starts before the token, so it can be read as widely.
    const char* other = FText + key.Pos;
    if ((Load8(other + i) & lastMask) != last) continue;
    std::size_t k = 0;
    while (k < i && ((Load8(at + k) ^ Load8(other + k)) & kFold) == 0) k += 8;
    if (k == i) return kTableKeys + entry - 1;
  }
}

// The key of a text that has no key of its own (Word: an identifier).
std::uint32_t TDeclarationIndex::HashedKey(std::int32_t pos, std::int32_t length, bool word) {
  const char* at = FText + pos;
  const auto size = static_cast<std::size_t>(length);
  const std::size_t readable = Readable(pos);
  const std::uint32_t hash = FoldedHash(at, size, readable);
  for (std::size_t slot = hash & FSlotMask;; slot = (slot + 1) & FSlotMask) {
    const std::uint32_t entry = FSlots[slot];
    if (entry == 0) return InsertKey(slot, pos, length, hash);
    const TKey& key = FKeys[entry - 1];
    if (key.Hash == hash && key.Length == length && (word ? SameFolded(at, readable, FText + key.Pos, Readable(key.Pos), size)
                                : AsciiSameText({FText + key.Pos, size}, {at, size})))
      return kTableKeys + entry - 1;
  }
}

std::uint32_t TDeclarationIndex::InsertKey(std::size_t slot, std::int32_t pos, std::int32_t length,
                                           std::uint32_t hash) {
  FKeys.push_back({hash, length, pos});
  FKeyCount.push_back(0);
  const auto number = static_cast<std::uint32_t>(FKeys.size());
  FSlots[slot] = number;
  if (FKeys.size() * 2 > FSlots.size()) {
    // Keep the table at most half full.
    std::vector<std::uint32_t> slots(FSlots.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t k = 0; k < FKeys.size(); ++k) {
      std::size_t s = FKeys[k].Hash & mask;
      while (slots[s] != 0) s = (s + 1) & mask;
      slots[s] = k + 1;
    }
    FSlots.swap(slots);
    FSlotMask = mask;
  }
  return kTableKeys + number - 1;
}

std::uint32_t TDeclarationIndex::TableKey(std::string_view text, bool word) const {
  const std::uint32_t hash = FoldedHash(text.data(), text.size(), text.size());
  for (std::size_t slot = hash & FSlotMask; FSlots[slot] != 0; slot = (slot + 1) & FSlotMask) {
    const TKey& key = FKeys[FSlots[slot] - 1];
    if (key.Hash == hash && static_cast<std::size_t>(key.Length) == text.size() &&
        (word ? SameFolded(text.data(), text.size(), FText + key.Pos, Readable(key.Pos), text.size())
              : AsciiSameText({FText + key.Pos, text.size()}, text)))
      return kTableKeys + FSlots[slot] - 1;
  }
  return kNone;
}

// A keyword's tokens have its kind for key, so a word in the table is an
// identifier: the only kind the searches accept for a type or class name.
std::uint32_t TDeclarationIndex::IdentifierKey(std::string_view text) const {
  return IsWordShaped(text) ? TableKey(text, true) : kNone;
}

std::uint32_t TDeclarationIndex::KeyOf(std::string_view text) const {
  if (text.empty()) return kEmptyKey;
  if (text.size() == 1 && !IsWordStart(text[0])) return kCharKeys + static_cast<unsigned char>(text[0]);
  for (const auto& [kind, spelling] : kFixedOperators)
    if (text == spelling) return kind;
  if (!IsWordShaped(text)) return TableKey(text, false);
  const std::uint32_t key = TableKey(text, true);
  if (key != kNone) return key;
  const TPasTokenKind kind = ClassifyWord(text.data(), static_cast<std::int32_t>(text.size()));
  return kind < tkIdentifier ? static_cast<std::uint32_t>(kind) : kNone;
}

std::span<const std::uint32_t> TDeclarationIndex::PostingsOf(std::uint32_t key) const {
  if (key == kNone) return {};
  return std::span<const std::uint32_t>(FPostings.get() + FPostingStart[key],
                                        FPostingStart[key + 1] - FPostingStart[key]);
}

namespace {

// The number of leading elements of the sorted Data[0, N) for which Before
// holds, found by galloping out from Finger (the last answer) and then
// halving: the lookups of one class ask about nearby offsets one after the
// other, so this touches a few cache lines where a search from the middle
// would miss the cache all the way down.
template <typename T, typename TBefore>
std::size_t GallopPartition(const T* data, std::size_t n, TBefore before, std::size_t& finger) {
  const std::size_t from = std::min(finger, n);
  std::size_t lo = 0, hi = n;
  if (from < n && before(data[from])) {
    lo = from + 1;
    for (std::size_t step = 1;; step *= 2) {
      const std::size_t probe = from + step;
      if (probe >= n) break;
      if (!before(data[probe])) {
        hi = probe;
        break;
      }
      lo = probe + 1;
    }
  } else {
    hi = from;
    for (std::size_t step = 1; step <= from; step *= 2) {
      const std::size_t probe = from - step;
      if (before(data[probe])) {
        lo = probe + 1;
        break;
      }
      hi = probe;
    }
  }
  finger = static_cast<std::size_t>(std::partition_point(data + lo, data + hi, before) - data);
  return finger;
}

}  // namespace

std::uint32_t TDeclarationIndex::LinesBefore(std::int32_t pos) const {
  return static_cast<std::uint32_t>(GallopPartition(
      FLineFeeds.data(), FLineFeeds.size(), [pos](std::int32_t lf) { return lf < pos; }, FLineFinger));
}

std::int32_t TDeclarationIndex::LastCommentBefore(std::uint32_t solid) const {
  // Tokens come in offset order; only a comment cut off by the end of the
  // text can share its offset with a solid token, the end of the text.
  const std::int32_t pos = FSolidPos[solid];
  const std::size_t before = GallopPartition(
      FCommentPos.data(), FCommentPos.size(), [pos](std::int32_t c) { return c <= pos; }, FCommentFinger);
  return before == 0 ? -1 : FCommentPos[before - 1];
}

std::uint32_t TDeclarationIndex::CommentAt(std::int32_t pos) const {
  const std::size_t at = GallopPartition(
      FCommentPos.data(), FCommentPos.size(), [pos](std::int32_t c) { return c < pos; }, FCommentFinger);
  if (at == FCommentPos.size() || FCommentPos[at] != pos) return kNone;
  return static_cast<std::uint32_t>(at);
}

std::uint32_t TDeclarationIndex::SolidAfterComment(std::uint32_t comment) const {
  const std::int32_t pos = FCommentPos[comment];
  const std::size_t after = GallopPartition(
      FSolidPos.get(), FSolidCount, [pos](std::int32_t s) { return s <= pos; }, FSolidFinger);
  if (after == FSolidCount) return EndOfText();
  return static_cast<std::uint32_t>(after);
}

std::uint32_t TDeclarationIndex::FindTypeDecl(std::string_view name) const {
  std::uint32_t skipped = kNone;
  for (std::uint32_t solid : PostingsOf(IdentifierKey(name))) {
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
    std::uint32_t nameKey) const {
  auto found = FRanges.find(nameKey);
  if (found != FRanges.end()) return found->second;

  std::vector<TClassRange> ranges;
  std::span<const std::uint32_t> ends = PostingsOf(tkEnd);
  std::span<const std::uint32_t> names = PostingsOf(nameKey);
  auto name = std::lower_bound(names.begin(), names.end(), FFirstIsSolid ? 1u : 0u);
  // Both lists only move forward: each "end" is sought by galloping on from
  // the last one instead of halving the whole list again.
  std::size_t end = 0;
  while (name != names.end()) {
    const std::uint32_t at = *name;
    GallopPartition(ends.data(), ends.size(), [at](std::uint32_t e) { return e <= at; }, end);
    const std::uint32_t last = end == ends.size() ? EndOfText() : ends[end];
    ranges.push_back({*name, last});
    if (last == EndOfText()) break;
    // The outer search goes on after that "end".
    name = std::upper_bound(name, names.end(), last);
  }
  return FRanges.emplace(nameKey, std::move(ranges)).first->second;
}

std::uint32_t TDeclarationIndex::FindMember(std::string_view className,
                                            std::string_view memberName) const {
  // The members of one class are looked up one after the other.
  if (FLastRanges == nullptr || className != FLastClassName) {
    const std::uint32_t classKey = IdentifierKey(className);
    FLastRanges = classKey == kNone ? nullptr : &ClassRanges(classKey);
    FLastClassName.assign(className);
    if (FLastRanges == nullptr) {
      FLastClassName.clear();
      return kNone;
    }
  }
  const std::vector<TClassRange>& ranges = *FLastRanges;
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
  std::size_t bytes = FSolidRoom * sizeof(std::int32_t) + FSolidCount * sizeof(std::uint32_t) +
                      Bytes(FLineFeeds) + Bytes(FCommentPos) + Bytes(FCommentState) + Bytes(FKeys) +
                      Bytes(FSlots) + Bytes(FPostingStart);
  for (const auto& [key, ranges] : FRanges) bytes += sizeof(key) + Bytes(ranges);
  return bytes;
}

}  // namespace qm
