#include "parser/ScanPrimitives.h"

#include <array>
#include <string_view>

#include "parser/SkipState.h"
#include "text/Locale.h"

namespace qm {

namespace {

constexpr char kStrayParen[] = "Found \")\" without \"(\"\ntext is not corrected";
constexpr char kStrayBracket[] = "Found \"]\" without \"[\"\ntext is not corrected";

void Report(IMessageSink* messages, const char* text) {
  if (messages) messages->ShowInformation(text);
}

// Callers start at 1; anything below is read as the start of the text.
void ClampStart(int& pos) {
  if (pos < 1) pos = 1;
}

bool PastEnd(const std::string& text, int pos) { return pos > static_cast<int>(text.size()); }

char At(const std::string& text, int pos) { return text[static_cast<size_t>(pos - 1)]; }

template <size_t N>
int TableIndex(const std::string& word, const std::array<std::string_view, N>& table) {
  for (size_t i = 0; i < N; ++i)
    if (AsciiSameText(word, table[i])) return static_cast<int>(i) + 1;
  return 0;
}

// Characters that Step handles like any other in plain code: appended, with
// nothing opened or closed.
bool IsPlainSkipChar(char c) {
  switch (c) {
    case '(':
    case ')':
    case '[':
    case ']':
    case '*':
    case '/':
    case '\'':
      return false;
    default:
      return true;
  }
}

constexpr std::array<std::string_view, 8> kSections = {
    "CONST", "RESOURCESTRING", "TYPE", "VAR", "FUNCTION", "PROCEDURE", "IMPLEMENTATION",
    ""};  // the empty word at the end of a text ends the walk like IMPLEMENTATION
constexpr std::array<std::string_view, 5> kCallingConventions = {"REGISTER", "PASCAL", "CDECL",
                                                                 "STDCALL", "SAFECALL"};
constexpr std::array<std::string_view, 4> kVisibilities = {"PRIVATE", "PROTECTED", "PUBLIC",
                                                           "PUBLISHED"};
constexpr std::array<std::string_view, 5> kMemberKinds = {"CONSTRUCTOR", "DESTRUCTOR", "FUNCTION",
                                                          "PROCEDURE", "PROPERTY"};
constexpr std::array<std::string_view, 6> kDirectives = {"VIRTUAL",  "DYNAMIC",     "OVERRIDE",
                                                         "ABSTRACT", "REINTRODUCE", "OVERLOAD"};

}  // namespace

bool IsIdentChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

std::string ReadIdentifier(const std::string& text, int& pos) {
  ClampStart(pos);
  int start = pos;
  while (!PastEnd(text, pos) && IsIdentChar(At(text, pos))) ++pos;
  return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(pos - start));
}

bool TSkipState::AtWord(char c) const {
  return IsIdentChar(c) && !InString && ParenDepth <= 0 && BracketDepth <= 0 && Comment == kNoComment;
}

void TSkipState::Step(const std::string& text, int pos, IMessageSink* messages) {
  char c = At(text, pos);
  if (Comment == kParenComment) {
    if (c == ')' && pos > 1 && At(text, pos - 1) == '*') Comment = kNoComment;
    Last = kOther;
    return;
  }
  if (Comment == kLineComment) {
    // Any line end closes it: CR LF (at its LF), a lone LF, or a CR without LF.
    if (c == '\n' || (c == '\r' && (PastEnd(text, pos + 1) || At(text, pos + 1) != '\n')))
      Comment = kNoComment;
    Last = kOther;
    return;
  }
  if (InString || c == '\'') {
    if (c == '\'') InString = !InString;
    Skipped += c;
    Last = kOther;
    return;
  }
  switch (c) {
    case '(':
      ++ParenDepth;
      Skipped += c;
      Last = kOpenParen;
      return;
    case ')':
      if (ParenDepth > 0)
        --ParenDepth;
      else
        Report(messages, kStrayParen);
      break;
    case '[':
      ++BracketDepth;
      break;
    case ']':
      if (BracketDepth > 0)
        --BracketDepth;
      else
        Report(messages, kStrayBracket);
      break;
    case '*':
      if (Last == kOpenParen) {
        --ParenDepth;
        Skipped.pop_back();
        Comment = kParenComment;
        Last = kOther;
        return;
      }
      break;
    case '/':
      if (Last == kSlash) {
        Skipped.pop_back();
        Comment = kLineComment;
        Last = kOther;
        return;
      }
      Skipped += c;
      Last = kSlash;
      return;
    default:
      break;
  }
  Skipped += c;
  Last = kOther;
}

namespace {

// SkipToWord's pass; with Keep false the plain runs are not collected (the
// few characters Step handles still are).
void SkipPass(const std::string& text, int& pos, IMessageSink* messages, TSkipState& state, bool keep) {
  ClampStart(pos);
  const size_t size = text.size();
  while (!PastEnd(text, pos)) {
    if (state.Comment == TSkipState::kNoComment && !state.InString) {
      // A run of plain characters goes over in one append; inside brackets
      // word characters belong to the run as well.
      const bool inside = state.ParenDepth > 0 || state.BracketDepth > 0;
      const size_t from = static_cast<size_t>(pos - 1);
      size_t next = from;
      while (next < size && IsPlainSkipChar(text[next]) && (inside || !IsIdentChar(text[next]))) ++next;
      if (next > from) {
        if (keep) state.Skipped.append(text, from, next - from);
        state.Last = TSkipState::kOther;
        pos = static_cast<int>(next) + 1;
        continue;
      }
    }
    if (state.AtWord(At(text, pos))) break;
    state.Step(text, pos, messages);
    ++pos;
  }
}

}  // namespace

std::string SkipToWord(const std::string& text, int& pos, IMessageSink* messages) {
  TSkipState state;
  SkipPass(text, pos, messages, state, true);
  return std::move(state.Skipped);
}

std::string NextWord(const std::string& text, int& pos, IMessageSink* messages) {
  TSkipState state;
  SkipPass(text, pos, messages, state, false);
  return ReadIdentifier(text, pos);
}

std::string ReadDeclaration(const std::string& text, int& pos, IMessageSink* messages) {
  ClampStart(pos);
  std::string result;
  bool inString = false;
  int depth = 0;
  while (!PastEnd(text, pos)) {
    char c = At(text, pos);
    if (c == ';' && !inString && depth <= 0) break;
    if (c == '\'') inString = !inString;
    if (!inString) {
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (depth > 0)
          --depth;
        else
          Report(messages, kStrayParen);
      }
    }
    if (!inString && depth == 0 && IsIdentChar(c)) {
      const int start = pos;
      while (!PastEnd(text, pos) && IsIdentChar(At(text, pos))) ++pos;
      const std::string_view word(text.data() + start - 1, static_cast<size_t>(pos - start));
      if (AsciiSameText(word, "END") || AsciiSameText(word, "IMPLEMENTATION")) {
        pos = start;
        break;
      }
      result += word;
      continue;
    }
    result += c;
    ++pos;
  }
  if (!PastEnd(text, pos) && At(text, pos) == ';') ++pos;
  while (!result.empty() && static_cast<unsigned char>(result.back()) <= 32) result.pop_back();
  result += ';';
  return result;
}

std::string ReadBlock(const std::string& text, int& pos, IMessageSink* messages) {
  return ReadBlock(text, pos, messages, 0);
}

std::string ReadBlock(const std::string& text, int& pos, IMessageSink* messages, int nesting) {
  ClampStart(pos);
  std::string result;
  while (!PastEnd(text, pos)) {
    {
      // What is skipped is collected straight into Result.
      TSkipState state;
      state.Skipped = std::move(result);
      SkipPass(text, pos, messages, state, true);
      result = std::move(state.Skipped);
    }
    const size_t wordStart = result.size();
    const int from = pos;
    while (!PastEnd(text, pos) && IsIdentChar(At(text, pos))) ++pos;
    result.append(text, static_cast<size_t>(from - 1), static_cast<size_t>(pos - from));
    const std::string_view word(result.data() + wordStart, result.size() - wordStart);
    if (AsciiSameText(word, "RECORD")) {
      ++nesting;
    } else if (AsciiSameText(word, "END")) {
      if (--nesting <= 0) break;
    }
  }
  result += ';';
  return result;
}

int SectionIndex(const std::string& word) { return TableIndex(word, kSections); }
int CallingConventionIndex(const std::string& word) { return TableIndex(word, kCallingConventions); }
int VisibilityIndex(const std::string& word) { return TableIndex(word, kVisibilities); }
int MemberKindIndex(const std::string& word) { return TableIndex(word, kMemberKinds); }
int DirectiveIndex(const std::string& word) { return TableIndex(word, kDirectives); }

}  // namespace qm
