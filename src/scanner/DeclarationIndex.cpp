#include "scanner/DeclarationIndex.h"

#include <algorithm>

#include "scanner/PasScanner.h"

namespace qm {

namespace {

inline char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

std::uint32_t KeyHash(const char* text, std::size_t length) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < length; ++i) {
    hash ^= static_cast<unsigned char>(AsciiUpper(text[i]));
    hash *= 16777619u;
  }
  return hash;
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

  FSlots.assign(1024, 0);
  std::vector<std::uint32_t> solidKey;
  TCommentState before = startState;
  std::int32_t callStart = 0;
  scanner.SetRunPos(0);
  for (bool first = true;; first = false) {
    const TPasToken& token = scanner.Token;
    const auto lines = static_cast<std::uint32_t>(token.LineNumber);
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
      FCommentLines.push_back(lines);
      FCommentState.push_back(resume);
    } else if (token.Kind != tkLineEnd && token.Kind != tkWhitespace) {
      if (first) FFirstIsSolid = true;
      FSolidPos.push_back(token.Position);
      FSolidLines.push_back(lines);
      solidKey.push_back(AddKey(token.Position, token.Kind == tkEndOfText ? 0 : token.Length));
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

  FCommentPos.shrink_to_fit();
  FCommentLines.shrink_to_fit();
  FCommentState.shrink_to_fit();
  FSolidPos.shrink_to_fit();
  FSolidLines.shrink_to_fit();
  FKeys.shrink_to_fit();
}

std::uint32_t TDeclarationIndex::AddKey(std::int32_t pos, std::int32_t length) {
  const char* at = FText + pos;
  const std::uint32_t hash = KeyHash(at, static_cast<std::size_t>(length));
  std::size_t mask = FSlots.size() - 1;
  std::size_t slot = hash & mask;
  while (FSlots[slot] != 0) {
    const TKey& key = FKeys[FSlots[slot] - 1];
    if (key.Hash == hash && key.Length == length &&
        SameUpper(FText + key.Pos, at, static_cast<std::size_t>(length)))
      return FSlots[slot] - 1;
    slot = (slot + 1) & mask;
  }
  FKeys.push_back({pos, length, hash});
  FSlots[slot] = static_cast<std::uint32_t>(FKeys.size());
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
  return static_cast<std::uint32_t>(FKeys.size() - 1);
}

std::uint32_t TDeclarationIndex::KeyOf(std::string_view text) const {
  const std::uint32_t hash = KeyHash(text.data(), text.size());
  const std::size_t mask = FSlots.size() - 1;
  for (std::size_t slot = hash & mask; FSlots[slot] != 0; slot = (slot + 1) & mask) {
    const TKey& key = FKeys[FSlots[slot] - 1];
    if (key.Hash == hash && static_cast<std::size_t>(key.Length) == text.size() &&
        SameUpper(FText + key.Pos, text.data(), text.size()))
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
  std::size_t bytes = Bytes(FSolidPos) + Bytes(FSolidLines) + Bytes(FCommentPos) +
                      Bytes(FCommentLines) + Bytes(FCommentState) + Bytes(FKeys) + Bytes(FSlots) +
                      Bytes(FPostingStart) + Bytes(FPostings);
  for (const auto& [name, ranges] : FRanges) bytes += name.capacity() + Bytes(ranges);
  return bytes;
}

}  // namespace qm
