#pragma once
#include <string>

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

// Keyword lookups: the 1-based entry equal to the upper-cased word, 0 when none.
int SectionIndex(const std::string& word);
int CallingConventionIndex(const std::string& word);
int VisibilityIndex(const std::string& word);
int MemberKindIndex(const std::string& word);
int DirectiveIndex(const std::string& word);

bool IsIdentChar(char c);

}  // namespace qm
