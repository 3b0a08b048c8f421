#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scanner/PasToken.h"

namespace qm {

// What one pass of TPasScanner over a text learns, so that the declaration
// searches, which restart at offset 0 every time, can be answered without
// walking the text again.
//
// The pass starts at offset 0 in a given comment state, exactly as a search
// does after SetRunPos(0); a different state gives a different token stream
// and needs an index of its own. Line counts are the LFs the scanner counts
// from offset 0, to be added to whatever the counter held before the search.
//
// Kept per token a search can stop on ("solid" tokens: everything but
// comments, line ends and whitespace, with the end of the text as the last
// one): its offset, and its place in the list of tokens of the same
// upper-cased text. Kept per comment token: its offset and the comment state a scan must
// be in at that offset to produce the same token again. Kept per line: an
// offset for each LF the scanner counts, just before the first solid or
// comment token after it, from which the line count at those tokens follows.
// The text is the caller's and must outlive the index.
class TDeclarationIndex {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  TDeclarationIndex(const char* text, TCommentState startState);

  // The solid tokens, end of the text included (always the last one).
  std::uint32_t SolidCount() const { return FSolidCount; }
  std::uint32_t EndOfText() const { return SolidCount() - 1; }
  std::int32_t SolidPos(std::uint32_t solid) const { return FSolidPos[solid]; }
  // The LFs the scanner has counted when it reaches the solid token.
  std::uint32_t SolidLines(std::uint32_t solid) const { return LinesBefore(FSolidPos[solid]); }
  // Start of the last comment token before the solid token, or -1 when none.
  std::int32_t LastCommentBefore(std::uint32_t solid) const;
  // The comment state the pass ends in.
  TCommentState FinalState() const { return FFinalState; }

  // The solid token FindTypeDecl(Name) stops on: the "=" when it finds the
  // declaration, EndOfText() when it does not.
  std::uint32_t FindTypeDecl(std::string_view name) const;
  // The solid token FindMember(ClassName, MemberName) returns on, or kNone
  // when it runs to the end of the text (where the scanner is then).
  std::uint32_t FindMember(std::string_view className, std::string_view memberName) const;

  // The comment token that starts at Pos, or kNone.
  std::uint32_t CommentAt(std::int32_t pos) const;
  std::uint32_t CommentLines(std::uint32_t comment) const { return LinesBefore(FCommentPos[comment]); }
  // The state in which a scan from the comment's offset produces it again.
  TCommentState CommentResumeState(std::uint32_t comment) const {
    return static_cast<TCommentState>(FCommentState[comment]);
  }
  // The first solid token after the comment.
  std::uint32_t SolidAfterComment(std::uint32_t comment) const;

  // Bytes held, for the memory reports of the benchmarks.
  std::size_t MemoryUsed() const;

 private:
  // A run of solid tokens that FindMember's inner scan reads: after the class
  // name, up to and including the next "end" (or the end of the text).
  struct TClassRange {
    std::uint32_t ClassName;
    std::uint32_t End;
  };

  std::uint32_t LinesBefore(std::int32_t pos) const;
  std::uint32_t WordKey(std::int32_t pos, std::int32_t length);
  std::uint32_t HashedKey(std::int32_t pos, std::int32_t length, bool word);
  std::uint32_t InsertKey(std::size_t slot, std::int32_t pos, std::int32_t length, std::uint32_t hash);
  void AddComment(std::int32_t pos, TCommentState before, std::int32_t callStart);
  std::uint32_t TableKey(std::string_view text, bool word) const;
  std::uint32_t IdentifierKey(std::string_view text) const;
  std::uint32_t KeyOf(std::string_view text) const;
  void GrowSolids();
  void GroupPostings(const std::uint32_t* solidKey);
  // The solid tokens spelled like the key, in text order.
  std::span<const std::uint32_t> PostingsOf(std::uint32_t key) const;
  std::span<const std::uint32_t> Postings(std::string_view text) const { return PostingsOf(KeyOf(text)); }
  const std::vector<TClassRange>& ClassRanges(std::uint32_t nameKey) const;

  // How many bytes of the text may be read from Pos on: up to its NUL.
  std::size_t Readable(std::int32_t pos) const { return FLength + 1 - static_cast<std::size_t>(pos); }

  const char* FText;
  std::size_t FLength = 0;
  TCommentState FFinalState = csNone;
  // Whether the token a search starts on (and never examines) is solid token 0.
  bool FFirstIsSolid = false;

  // FSolidRoom places, the first FSolidCount used.
  std::unique_ptr<std::int32_t[]> FSolidPos;
  std::uint32_t FSolidCount = 0;
  std::size_t FSolidRoom = 0;
  std::vector<std::int32_t> FLineFeeds;  // per counted LF, in order
  std::vector<std::int32_t> FCommentPos;
  std::vector<std::uint8_t> FCommentState;

  // Every upper-cased token text has a key: a keyword or an operator of one
  // spelling its kind, a one-character non-word its character, the empty
  // text (the end) one of its own, any other text a number from an
  // open-addressed table of spans of the text. While the pass runs, each key
  // knows its last solid token and each solid token the one before it of the
  // same key; the chains are then laid out key after key.
  struct TKey {
    std::uint32_t Hash;
    std::int32_t Length;  // right after Hash: the two are compared as one word
    std::int32_t Pos;
  };
  std::vector<TKey> FKeys;            // the table's keys
  std::vector<std::uint32_t> FSlots;  // number in FKeys + 1; 0 is free
  std::size_t FSlotMask = 0;
  // A word that ends at most this far into the text has seven more bytes to
  // read after it.
  std::int64_t FWideLimit = 0;
  std::vector<std::uint32_t> FKeyCount;  // per key, while the pass runs
  // Each solid token's key while the pass runs, with FSolidRoom places.
  std::unique_ptr<std::uint32_t[]> FSolidKey;
  std::vector<std::uint32_t> FPostingStart;  // per key, then one past the last
  std::unique_ptr<std::uint32_t[]> FPostings;  // one per solid token

  // Where the last searches of the offset lists ended; the next one starts
  // there.
  mutable std::size_t FLineFinger = 0;
  mutable std::size_t FCommentFinger = 0;
  mutable std::size_t FSolidFinger = 0;

  // FindMember asks for the same class once per member.
  mutable std::unordered_map<std::uint32_t, std::vector<TClassRange>> FRanges;
  // The class asked for last and its ranges (in FRanges, whose entries stay
  // put); null when none.
  mutable std::string FLastClassName;
  mutable const std::vector<TClassRange>* FLastRanges = nullptr;
};

}  // namespace qm
