#pragma once
#include <cstdint>
#include <string>

#include "scanner/PasToken.h"

namespace qm {

// Walks the text of a Delphi unit one token at a time. Only the current token
// is kept; the text is the caller's and must stay alive and unchanged.
//
// The line counter (Token.LineNumber), CommentState and LastCommentPos carry
// over from one scan to the next: neither SetSource nor SetRunPos resets them,
// so a later search continues the line numbers of the earlier ones and a scan
// that stopped inside a comment resumes in that comment. The counter stops at
// kMaxLineNumber rather than wrapping.
// Where the line counter stops (see TPasScanner).
inline constexpr std::int32_t kMaxLineNumber = 0x7FFFFFFF;

// The line counter after Lines more lines from Line, stopping at kMaxLineNumber.
inline std::int32_t LinesOn(std::int32_t line, std::uint64_t lines) {
  if (lines >= static_cast<std::uint64_t>(kMaxLineNumber)) return kMaxLineNumber;
  const std::int64_t sum = static_cast<std::int64_t>(line) + static_cast<std::int64_t>(lines);
  return sum >= kMaxLineNumber ? kMaxLineNumber : static_cast<std::int32_t>(sum);
}

class TPasScanner {
 public:
  TPasScanner();

  // Takes a NUL-terminated text (not owned) and rewinds to its start; scans nothing.
  void SetSource(const char* sourceText);
  // Moves to Pos (0 up to the text's length) and scans the token that begins there.
  void SetRunPos(std::int32_t pos);

  void NextToken();
  // Skips the comment kinds and the line ends inside "(*" comments.
  void NextNonComment();
  // Skips comments, line ends and whitespace.
  void NextNonJunk();
  // Same stops as NextNonJunk, by way of NextNonComment.
  void NextNonSpace();

  // The line number of the "=" after the identifier Name, or -1. The current
  // token is not examined; the comparison ignores ASCII letter case.
  std::int32_t FindTypeDecl(const std::string& name);
  // The line number of the first token spelled MemberName between an
  // identifier ClassName and the next "end" keyword, or -1.
  std::int32_t FindMember(const std::string& className, const std::string& memberName);

  TPasToken Token;
  const char* Source = nullptr;
  std::int32_t RunPos = 0;
  TCommentState CommentState = csNone;
  std::int32_t LastCommentPos = 0;

 private:
  void ContinueComment();
  void ScanStringLiteral();
  void ScanNumber();
  bool TokenIs(const std::string& text) const;

  // The length of the text FLengthOf, to keep SetRunPos inside it.
  const char* FLengthOf = nullptr;
  std::int32_t FSourceLength = 0;
};

}  // namespace qm
