#include "parser/ScanPrimitives.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "parser/PlacedMessages.h"
#include "parser/SkipState.h"
#include "scanner/PasToken.h"
#include "text/CharClass.h"

namespace qm {

namespace {

constexpr char kStrayParen[] = "Found \")\" without \"(\"\ntext is not corrected";
constexpr char kStrayBracket[] = "Found \"]\" without \"[\"\ntext is not corrected";


// What each byte means to the scanning loops, so that they test one table
// entry per character.
enum : uint8_t {
  kIdent = 1,        // identifier character
  kSkipSpecial = 2,  // opens, closes or starts something for SkipToWord
  kDeclSpecial = 4,  // ends or nests something for ReadDeclaration
};

constexpr std::array<uint8_t, 256> kCharClass = [] {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c)
    if (IsWordChar(static_cast<char>(c))) table[c] = kIdent;
  for (char c : {'(', ')', '[', ']', '*', '/', '\''}) table[static_cast<uint8_t>(c)] |= kSkipSpecial;
  for (char c : {'(', ')', ';', '\''}) table[static_cast<uint8_t>(c)] |= kDeclSpecial;
  return table;
}();

inline uint8_t ClassOf(char c) { return kCharClass[static_cast<uint8_t>(c)]; }

// Just past the literal whose opening quote is at I: after its closing quote,
// or the end of the text when it has none.
inline size_t PastLiteral(const char* data, size_t size, size_t i) {
  const void* quote = std::memchr(data + i + 1, '\'', size - i - 1);
  return quote ? static_cast<size_t>(static_cast<const char*>(quote) - data) + 1 : size;
}

// The 0-based index that a 1-based position stands for, clamped to the text:
// callers start at 1, anything below is the start, anything past is the end.
size_t IndexOf(std::string_view text, int pos) {
  if (pos < 1) return 0;
  const size_t index = static_cast<size_t>(pos - 1);
  return index < text.size() ? index : text.size();
}

// Back from a 0-based index; an index at the end stays one past the text, as
// the callers expect, and a position that was already further stays there.
void SetPos(int& pos, size_t index, std::string_view text) {
  if (index < text.size() || pos <= static_cast<int>(text.size())) pos = static_cast<int>(index) + 1;
}

size_t WordEnd(const char* data, size_t size, size_t i) {
  while (i < size && (ClassOf(data[i]) & kIdent)) ++i;
  return i;
}

// One SkipToWord pass from index I: returns the index of the next identifier
// character outside literals, brackets and comments, or Size. With Out given,
// what is passed over is appended to it except the comments: the text from
// *RunStart up to the returned index is still owed to Out when it returns.
// Inlined: it runs once per word of the unit, and its callers pass constants.
[[gnu::always_inline]] inline size_t SkipFrom(const char* data, size_t size, size_t i,
                                              IMessageSink* messages, std::string* out,
                                              size_t* runStart, TOffsetMap* map = nullptr) {
  const size_t start = i;
  int paren = 0;
  int bracket = 0;
  while (i < size) {
    if (paren == 0 && bracket == 0) {
      while (i < size && !(ClassOf(data[i]) & (kIdent | kSkipSpecial))) ++i;
      if (i == size || (ClassOf(data[i]) & kIdent)) break;
    } else {
      // Inside brackets words are passed over like the rest.
      while (i < size && !(ClassOf(data[i]) & kSkipSpecial)) ++i;
      if (i == size) break;
    }
    switch (data[i]) {
      case '\'': {
        // A literal goes with everything in it, both quotes included.
        i = PastLiteral(data, size, i);
        break;
      }
      case '(':
        ++paren;
        ++i;
        break;
      case ')':
        if (paren > 0)
          --paren;
        else
          ReportAt(messages, kStrayParen, data + i);
        ++i;
        break;
      case '[':
        ++bracket;
        ++i;
        break;
      case ']':
        if (bracket > 0)
          --bracket;
        else
          ReportAt(messages, kStrayBracket, data + i);
        ++i;
        break;
      case '*': {
        // A "(" handled just before in this pass opens a "(*" comment: the
        // "(" goes with it. Its own "*" can also close it, as in "(*)".
        if (i == start || data[i - 1] != '(') {
          ++i;
          break;
        }
        --paren;
        if (out) {
          if (map) map->Add(out->size(), *runStart);
          out->append(data + *runStart, i - 1 - *runStart);
        }
        size_t j = i + 1;
        for (;;) {
          const void* close = std::memchr(data + j, ')', size - j);
          if (!close) {
            j = size;
            break;
          }
          j = static_cast<size_t>(static_cast<const char*>(close) - data) + 1;
          if (data[j - 2] == '*') break;
        }
        i = j;
        if (out) *runStart = j;
        break;
      }
      case '/': {
        if (i == start || data[i - 1] != '/') {
          ++i;
          break;
        }
        // A line comment: any line end closes it and goes with it (the LF of
        // CR LF, a lone LF, a CR that no LF follows).
        if (out) {
          if (map) map->Add(out->size(), *runStart);
          out->append(data + *runStart, i - 1 - *runStart);
        }
        size_t j = i + 1;
        while (j < size && data[j] != '\n' && data[j] != '\r') ++j;
        if (j < size && data[j] == '\r' && j + 1 < size && data[j + 1] == '\n') ++j;
        i = j < size ? j + 1 : size;
        if (out) *runStart = i;
        break;
      }
    }
  }
  return i;
}

// Where ReadDeclaration stops from index I: at a ";" outside literals and
// parentheses, at the first letter of END or IMPLEMENTATION there, or at Size.
size_t DeclarationEnd(const char* data, size_t size, size_t i, IMessageSink* messages) {
  int depth = 0;
  while (i < size) {
    if (depth == 0) {
      while (i < size && !(ClassOf(data[i]) & (kIdent | kDeclSpecial))) ++i;
    } else {
      while (i < size && !(ClassOf(data[i]) & kDeclSpecial)) ++i;
    }
    if (i == size) break;
    const char c = data[i];
    if (ClassOf(c) & kIdent) {  // only met at depth zero
      const size_t end = WordEnd(data, size, i);
      const std::string_view word(data + i, end - i);
      if (SameKeyword(word, KeywordText(tkEnd)) || SameKeyword(word, KeywordText(tkImplementation))) break;
      i = end;
      continue;
    }
    switch (c) {
      case ';':
        if (depth == 0) return i;
        ++i;
        break;
      case '\'': {
        i = PastLiteral(data, size, i);
        break;
      }
      case '(':
        ++depth;
        ++i;
        break;
      default:  // ')'
        if (depth > 0)
          --depth;
        else
          ReportAt(messages, kStrayParen, data + i);
        ++i;
        break;
    }
  }
  return i;
}

// Bit L set when some entry has L characters: most words of a unit are no
// keyword, and most of those fall out on their length alone.
template <size_t N>
constexpr uint64_t LengthMask(const std::array<std::string_view, N>& table) {
  uint64_t mask = 0;
  for (std::string_view word : table) mask |= uint64_t{1} << word.size();
  return mask;
}

template <size_t N>
int TableIndex(std::string_view word, const std::array<std::string_view, N>& table, uint64_t lengths) {
  if (word.size() >= 64 || !((lengths >> word.size()) & 1)) return 0;
  for (size_t i = 0; i < N; ++i)
    if (SameKeyword(word, table[i])) return static_cast<int>(i) + 1;
  return 0;
}

// SameKeyword folds case with "| 0x20", which is exact for letters only.
template <size_t N>
constexpr bool AllUpperLetters(const std::array<std::string_view, N>& table) {
  for (std::string_view word : table)
    for (char c : word)
      if (c < 'A' || c > 'Z') return false;
  return true;
}

// The parser's word lists, spelled as the one keyword table spells them.
constexpr std::string_view K(TPasTokenKind kind) { return KeywordText(kind); }

constexpr std::array<std::string_view, 8> kSections = {
    K(tkConst), K(tkResourcestring), K(tkType), K(tkVar), K(tkFunction), K(tkProcedure), K(tkImplementation),
    ""};  // the empty word at the end of a text ends the walk like IMPLEMENTATION
constexpr std::array<std::string_view, 5> kCallingConventions = {K(tkRegister), K(tkPascal), K(tkCdecl),
                                                                 K(tkStdcall), K(tkSafecall)};
constexpr std::array<std::string_view, 4> kVisibilities = {K(tkPrivate), K(tkProtected), K(tkPublic),
                                                           K(tkPublished)};
constexpr std::array<std::string_view, 5> kMemberKinds = {K(tkConstructor), K(tkDestructor), K(tkFunction),
                                                          K(tkProcedure), K(tkProperty)};
constexpr std::array<std::string_view, 6> kDirectives = {K(tkVirtual),
                                                         K(tkDynamic),
                                                         K(tkOverride),
                                                         K(tkAbstract),
                                                         DirectiveText(TDirectiveWord::Reintroduce),
                                                         DirectiveText(TDirectiveWord::Overload)};
static_assert(kSections[0] == "CONST" && kMemberKinds[4] == "PROPERTY" && kDirectives[5] == "OVERLOAD");
static_assert(AllUpperLetters(kSections) && AllUpperLetters(kCallingConventions) &&
              AllUpperLetters(kVisibilities) && AllUpperLetters(kMemberKinds) &&
              AllUpperLetters(kDirectives));

}  // namespace

bool IsIdentChar(char c) { return ClassOf(c) & kIdent; }

// The one-character form of the SkipToWord rules, for the type look-ahead,
// which must stop wherever a declaration would.
bool TSkipState::AtWord(char c) const {
  return IsIdentChar(c) && !InString && ParenDepth <= 0 && BracketDepth <= 0 && Comment == kNoComment;
}

void TSkipState::Step(const std::string& text, int pos, IMessageSink* messages) {
  const char c = text[static_cast<size_t>(pos - 1)];
  if (Comment == kParenComment) {
    if (c == ')' && pos > 1 && text[static_cast<size_t>(pos - 2)] == '*') Comment = kNoComment;
    Last = kOther;
    return;
  }
  if (Comment == kLineComment) {
    // Any line end closes it: CR LF (at its LF), a lone LF, or a CR without LF.
    const bool lfNext = pos < static_cast<int>(text.size()) && text[static_cast<size_t>(pos)] == '\n';
    if (c == '\n' || (c == '\r' && !lfNext)) Comment = kNoComment;
    Last = kOther;
    return;
  }
  if (InString || c == '\'') {
    if (c == '\'') InString = !InString;
    Last = kOther;
    return;
  }
  switch (c) {
    case '(':
      ++ParenDepth;
      Last = kOpenParen;
      return;
    case ')':
      if (ParenDepth > 0)
        --ParenDepth;
      else
        ReportAt(messages, kStrayParen, text.data() + pos - 1);
      break;
    case '[':
      ++BracketDepth;
      break;
    case ']':
      if (BracketDepth > 0)
        --BracketDepth;
      else
        ReportAt(messages, kStrayBracket, text.data() + pos - 1);
      break;
    case '*':
      if (Last == kOpenParen) {
        --ParenDepth;
        Comment = kParenComment;
        Last = kOther;
        return;
      }
      break;
    case '/':
      if (Last == kSlash) {
        Comment = kLineComment;
        Last = kOther;
        return;
      }
      Last = kSlash;
      return;
    default:
      break;
  }
  Last = kOther;
}

std::string ReadIdentifier(const std::string& text, int& pos) {
  const size_t from = IndexOf(text, pos);
  const size_t end = WordEnd(text.data(), text.size(), from);
  SetPos(pos, end, text);
  return text.substr(from, end - from);
}

void AppendSkipped(std::string_view text, int& pos, IMessageSink* messages, std::string& out) {
  size_t runStart = IndexOf(text, pos);
  const size_t end = SkipFrom(text.data(), text.size(), runStart, messages, &out, &runStart);
  out.append(text.data() + runStart, end - runStart);
  SetPos(pos, end, text);
}

std::string SkipToWord(const std::string& text, int& pos, IMessageSink* messages) {
  std::string skipped;
  AppendSkipped(text, pos, messages, skipped);
  return skipped;
}

std::string_view NextWordView(std::string_view text, int& pos, IMessageSink* messages) {
  const size_t from = SkipFrom(text.data(), text.size(), IndexOf(text, pos), messages, nullptr, nullptr);
  const size_t end = WordEnd(text.data(), text.size(), from);
  SetPos(pos, end, text);
  return text.substr(from, end - from);
}

std::string NextWord(const std::string& text, int& pos, IMessageSink* messages) {
  return std::string(NextWordView(text, pos, messages));
}

std::string_view DeclarationText(std::string_view text, int& pos, IMessageSink* messages) {
  const char* const data = text.data();
  const size_t from = IndexOf(text, pos);
  size_t end = DeclarationEnd(data, text.size(), from, messages);
  // The declaration is the source text as it stands, without its trailing
  // blanks and control characters.
  SetPos(pos, end < text.size() && data[end] == ';' ? end + 1 : end, text);
  while (end > from && static_cast<unsigned char>(data[end - 1]) <= 32) --end;
  return text.substr(from, end - from);
}

void AppendDeclaration(std::string_view text, int& pos, IMessageSink* messages, std::string& out) {
  out.append(DeclarationText(text, pos, messages));
  out += ';';
}

std::string ReadDeclaration(const std::string& text, int& pos, IMessageSink* messages) {
  std::string result;
  AppendDeclaration(text, pos, messages, result);
  return result;
}

void AppendBlock(std::string_view text, int& pos, IMessageSink* messages, int nesting, std::string& out,
                 TOffsetMap* map) {
  const char* const data = text.data();
  const size_t size = text.size();
  size_t runStart = IndexOf(text, pos);
  size_t i = runStart;
  // The block is the source text without its comments: only the pieces
  // between comments are copied, each in one go.
  while (i < size) {
    i = SkipFrom(data, size, i, messages, &out, &runStart, map);
    const size_t end = WordEnd(data, size, i);
    const std::string_view word(data + i, end - i);
    i = end;
    if (SameKeyword(word, KeywordText(tkRecord))) {
      ++nesting;
    } else if (SameKeyword(word, KeywordText(tkEnd))) {
      if (--nesting <= 0) break;
    }
  }
  if (map) map->Add(out.size(), runStart);
  out.append(data + runStart, i - runStart);
  out += ';';
  SetPos(pos, i, text);
}

std::string ReadBlock(const std::string& text, int& pos, IMessageSink* messages) {
  return ReadBlock(text, pos, messages, 0);
}

std::string ReadBlock(const std::string& text, int& pos, IMessageSink* messages, int nesting) {
  std::string result;
  AppendBlock(text, pos, messages, nesting, result);
  return result;
}

template <const auto& Table>
int Lookup(std::string_view word) {
  static constexpr uint64_t kLengths = LengthMask(Table);
  return TableIndex(word, Table, kLengths);
}

int SectionIndex(std::string_view word) { return Lookup<kSections>(word); }
int CallingConventionIndex(std::string_view word) { return Lookup<kCallingConventions>(word); }
int VisibilityIndex(std::string_view word) { return Lookup<kVisibilities>(word); }
int MemberKindIndex(std::string_view word) { return Lookup<kMemberKinds>(word); }
int DirectiveIndex(std::string_view word) { return Lookup<kDirectives>(word); }

}  // namespace qm
