#pragma once
#include <string>
#include <string_view>

#include "parser/OffsetMap.h"
#include "services/WindowServices.h"

// Cursor operations over prepared unit text. Positions are 1-based and passed
// by reference; a position past the end of the text means the end. Stray
// closing brackets are reported to Messages (when not null) and scanning goes on.
namespace qm {

std::string ReadIdentifier(const std::string& text, int& pos);
std::string SkipToWord(const std::string& text, int& pos, IMessageSink* messages);
std::string NextWord(const std::string& text, int& pos, IMessageSink* messages);
std::string ReadDeclaration(const std::string& text, int& pos, IMessageSink* messages);
std::string ReadBlock(const std::string& text, int& pos, IMessageSink* messages);
// ReadBlock entered with Nesting blocks already open: a body read from just
// after its class keyword starts at 1, so the END of a record field inside it
// does not end the body.
std::string ReadBlock(const std::string& text, int& pos, IMessageSink* messages, int nesting);

// The same operations without copies, for the extraction walk: the word as a
// view into Text (valid while Text is), and the other results appended to Out.
std::string_view NextWordView(std::string_view text, int& pos, IMessageSink* messages);
void AppendSkipped(std::string_view text, int& pos, IMessageSink* messages, std::string& out);
void AppendDeclaration(std::string_view text, int& pos, IMessageSink* messages, std::string& out);
// ReadDeclaration's result without the ";" it always ends in, as a view.
std::string_view DeclarationText(std::string_view text, int& pos, IMessageSink* messages);
// With Map given, records where each piece of Out came from in Text.
void AppendBlock(std::string_view text, int& pos, IMessageSink* messages, int nesting, std::string& out,
                 TOffsetMap* map = nullptr);

// Keyword lookups: the 1-based entry equal to the upper-cased word, 0 when none.
int SectionIndex(std::string_view word);
int CallingConventionIndex(std::string_view word);
int VisibilityIndex(std::string_view word);
int MemberKindIndex(std::string_view word);
int DirectiveIndex(std::string_view word);

// Word equals Keyword, an upper-case ASCII word, once Word's ASCII letters are
// upper-cased; other bytes must match exactly.
inline bool SameKeyword(std::string_view word, std::string_view keyword) {
  if (word.size() != keyword.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    // Keywords hold only letters, and "c | 0x20" meets a lower-case letter
    // only for that letter in either case.
    if ((static_cast<unsigned char>(word[i]) | 0x20) != (static_cast<unsigned char>(keyword[i]) | 0x20))
      return false;
  }
  return true;
}

bool IsIdentChar(char c);

}  // namespace qm
