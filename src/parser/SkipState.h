#pragma once
#include <string>

#include "services/WindowServices.h"

namespace qm {

// The state of a SkipToWord pass taken one character at a time, for the
// look-ahead of the type section, which must also watch where the
// declaration ends. The skipped text itself is not kept.
struct TSkipState {
  enum TComment { kNoComment, kParenComment, kLineComment };
  // What the previous character handled outside literals and comments opened.
  enum TLast { kOther, kOpenParen, kSlash };

  int ParenDepth = 0;
  int BracketDepth = 0;
  bool InString = false;
  TComment Comment = kNoComment;
  TLast Last = kOther;

  // True when C is where the pass stops: a word character in plain code.
  bool AtWord(char c) const;
  // Handles the character at Pos (1-based); stray closers go to Messages.
  void Step(const std::string& text, int pos, IMessageSink* messages);
};

}  // namespace qm
