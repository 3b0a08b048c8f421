#include "parser/EParser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "parser/ScanPrimitives.h"
#include "parser/SkipState.h"
#include "scanner/PasToken.h"
#include "text/Ascii.h"
#include "text/CharClass.h"
#include "text/Locale.h"
#include "text/Paths.h"

namespace qm {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::string_view kStopWord = KeywordText(tkImplementation);

// The file name without its folder, cut before its first ".".
std::string UnitNameOf(const std::string& path) {
  size_t start = 0;
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathDelimiter(path[i - 1])) {
      start = i;
      break;
    }
  }
  std::string name = path.substr(start);
  return name.substr(0, name.find('.'));
}

// Text without its leading characters of code 32 or less.
// The first word after a type's name, as NextWord finds it, but not sought
// beyond the point where ReadDeclaration from the same place would stop. When
// the word is no type keyword the walk reads only that far, so the look-ahead
// never runs ahead of the reading: an unclosed "[" cannot make every later
// declaration rescan the rest of the unit. In real code the keyword always
// comes before that point, so the word found is the same.
std::string_view PeekTypeWord(const std::string& text, int& pos, IMessageSink* messages) {
  const int start = pos;
  const int length = static_cast<int>(text.size());
  TSkipState skip;
  bool inString = false;
  int depth = 0;
  while (pos <= length) {
    char c = text[static_cast<size_t>(pos - 1)];
    if (skip.AtWord(c)) return NextWordView(text, pos, nullptr);  // only reads the word here
    if (!inString && depth == 0) {
      if (c == ';') return {};
      bool wordStart = pos == start || !IsIdentChar(text[static_cast<size_t>(pos - 2)]);
      if (wordStart && IsIdentChar(c)) {
        size_t end = static_cast<size_t>(pos - 1);
        while (end < text.size() && IsIdentChar(text[end])) ++end;
        const std::string_view word(text.data() + pos - 1, end - static_cast<size_t>(pos - 1));
        if (SameKeyword(word, KeywordText(tkEnd)) || SameKeyword(word, kStopWord)) return {};
      }
    }
    skip.Step(text, pos, messages);
    if (c == '\'') inString = !inString;
    if (!inString) {
      if (c == '(')
        ++depth;
      else if (c == ')' && depth > 0)
        --depth;
    }
    ++pos;
  }
  return {};
}

// Passes the messages on (when there is a target) and counts them.
class TCountingSink : public IPlacedMessageSink {
 public:
  explicit TCountingSink(IMessageSink* target) : FTarget(target) {}
  void ShowInformation(const std::string& text) override {
    ++Count;
    if (FTarget) FTarget->ShowInformation(text);
  }
  void ShowInformationAt(const std::string& text, const char* at) override {
    ++Count;
    ReportAt(FTarget, text.c_str(), at);
  }
  int Count = 0;

 private:
  IMessageSink* FTarget;
};

// The member kinds in the order of MemberKindIndex.
constexpr TMemberKind kMemberKindOfIndex[] = {TMemberKind::Method, TMemberKind::Method, TMemberKind::Method,
                                              TMemberKind::Method, TMemberKind::Property};

constexpr TVisibility kVisibilities[] = {TVisibility::Private, TVisibility::Protected, TVisibility::Public,
                                         TVisibility::Published};

// The ancestor list between the first "(" of Heritage and its match, trimmed.
std::string AncestorList(std::string_view heritage) {
  const size_t open = heritage.find('(');
  if (open == std::string_view::npos) return {};
  int depth = 0;
  size_t close = open;
  for (; close < heritage.size(); ++close) {
    if (heritage[close] == '(') ++depth;
    if (heritage[close] == ')' && --depth == 0) break;
  }
  return std::string(Trim(heritage.substr(open + 1, close - open - 1)));
}

std::string_view FirstAncestor(std::string_view ancestors) {
  size_t end = 0;
  while (end < ancestors.size() && (IsIdentChar(ancestors[end]) || ancestors[end] == '.')) ++end;
  return ancestors.substr(0, end);
}

// A class is an exception when its first ancestor is Exception, an exception
// class of the same unit, or named as Delphi names them (E and a capital).
bool IsExceptionAncestor(std::string_view ancestor, const std::vector<TClassDecl>& known) {
  if (SameKeyword(ancestor, "EXCEPTION")) return true;
  if (ancestor.size() >= 2 && ancestor[0] == 'E' && ancestor[1] >= 'A' && ancestor[1] <= 'Z') return true;
  for (const TClassDecl& cls : known)
    if (cls.Kind == TClassKind::Exception && AsciiSameText(cls.Name, ancestor)) return true;
  return false;
}

}  // namespace

TParser::TParser(IMessageSink* messages) : FMessages(messages) {}

void TParser::Read(const std::string& path, const std::string& bytes) {
  Unit = TUnitModel{};
  Unit.FileName = path;
  Unit.Name = UnitNameOf(path);
  PrepareText(bytes);
  FBytes = &bytes;
  FLineStarts.clear();
  ExtractClasses();
  FBytes = nullptr;
}

TUnitModel ParseUnit(const std::string& path, const std::string& bytes, IMessageSink* messages) {
  TParser parser(messages);
  parser.Read(path, bytes);
  return std::move(parser.Unit);
}

int TParser::LineOf(const char* at) {
  const auto inside = [at](const std::string& text) { return at >= text.data() && at < text.data() + text.size(); };
  std::size_t prepared;
  if (inside(PreparedText))
    prepared = static_cast<std::size_t>(at - PreparedText.data());
  else if (FBody != nullptr && FBodyMap != nullptr && inside(*FBody))
    prepared = FBodyMap->Map(static_cast<std::size_t>(at - FBody->data()));
  else
    return 0;
  if (FBytes == nullptr) return 0;
  // A unit may report a message for every bracket: each line found by a
  // search over the starts, not a count from the top.
  if (FLineStarts.empty()) {
    const std::string& bytes = *FBytes;
    FLineStarts.push_back(0);
    for (std::size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
        FLineStarts.push_back(i + 1);
  }
  const std::size_t offset = FSourceMap.Map(prepared);
  return static_cast<int>(std::upper_bound(FLineStarts.begin(), FLineStarts.end(), offset) - FLineStarts.begin());
}

void TParser::TLineSink::ShowInformation(const std::string& text) { FParser.FMessages->ShowInformation(text); }

void TParser::TLineSink::ShowInformationAt(const std::string& text, const char* at) {
  const int line = FParser.LineOf(at);
  if (line > 0)
    FParser.FMessages->ShowInformationOnLine(text, line);
  else
    FParser.FMessages->ShowInformation(text);
}

TSourcePos TParser::PosOf(std::size_t preparedIndex) {
  const std::size_t offset = FSourceMap.Map(preparedIndex);
  TSourcePos pos;
  pos.Offset = static_cast<std::int32_t>(offset);
  if (FBytes == nullptr) return pos;
  // Declarations come in text order, so the count goes on from the last one.
  if (offset < FLineAt) {
    FLineAt = 0;
    FLine = 1;
  }
  const char* const data = FBytes->data();
  const std::size_t size = FBytes->size();
  const std::size_t to = std::min(offset, size);
  std::int32_t ends = 0;
  for (std::size_t i = FLineAt; i < to; ++i) {
    const char c = data[i];
    ends += (c == '\n') | (c == '\r' && (i + 1 >= size || data[i + 1] != '\n'));
  }
  FLine += ends;
  FLineAt = to;
  pos.Line = FLine;
  return pos;
}

TEntry TParser::MakeEntry(std::string text, std::string_view at) {
  return TEntry{std::move(text), PosOf(static_cast<std::size_t>(at.data() - PreparedText.data()))};
}

namespace {

// What each byte means to the comment stripper's code state: a word
// character (letters, digits, "_"), one of "/", "*", "{" and "'", which open
// or may open something, or anything else.
enum : uint8_t { kStripOther = 0, kStripWord = 1, kStripSpecial = 2 };

constexpr std::array<uint8_t, 256> kStripClass = [] {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c)
    if (IsWordChar(static_cast<char>(c))) table[c] = kStripWord;
  for (char c : {'/', '*', '{', '\''}) table[static_cast<uint8_t>(c)] = kStripSpecial;
  return table;
}();

inline uint8_t StripClass(char c) { return kStripClass[static_cast<uint8_t>(c)]; }

}  // namespace

// Every character reaches PreparedText one step late, so the first character
// of "//" or "(*" can still be dropped when the second one opens a comment.
void TParser::PrepareText(const std::string& bytes) {
  enum TState { kCode, kLineComment, kParenComment, kBraceComment, kStringLiteral };

  PreparedText.clear();
  FSourceMap.Clear();
  FLineAt = 0;
  FLine = 1;
  size_t end = bytes.find(kCtrlZ);
  if (end == std::string::npos) end = bytes.size();
  PreparedText.reserve(end);
  const char* const data = bytes.data();

  TState state = kCode;
  bool hasPrev = false;
  char prev = 0;
  size_t prevAt = 0;  // where Prev stands in Bytes
  // Set when the word just before the next character is the stop word; that
  // character, when it opens something, still takes its own step first.
  bool stopPending = false;
  bool stop = false;

  for (size_t i = 0; i < end && !stop; ++i) {
    char c = data[i];
    const TState before = state;
    switch (state) {
      case kCode:
        if (StripClass(c) != kStripSpecial) {
          // A run of characters that open nothing: in code, Prev is always
          // the character just before, so the run goes over in one append
          // (still one step late), and only the stop word is watched for.
          const size_t from = hasPrev ? i - 1 : i;
          size_t next = i;
          while (next < end) {
            const uint8_t kind = StripClass(data[next]);
            if (kind == kStripSpecial) break;
            if (kind != kStripWord) {
              ++next;
              continue;
            }
            const size_t wordStart = next;
            do ++next;
            while (next < end && StripClass(data[next]) == kStripWord);
            // A word is compared only once a character ends it; the end of
            // the file does not.
            if (next - wordStart != kStopWord.size() || next == end ||
                !SameKeyword(std::string_view(data + wordStart, kStopWord.size()), kStopWord))
              continue;
            if (StripClass(data[next]) == kStripSpecial) {
              stopPending = true;  // the special character's own step stops
              break;
            }
            ++next;  // the character that ends the word is handled: stop after it
            stop = true;
            break;
          }
          FSourceMap.Add(PreparedText.size(), from);
          PreparedText.append(data + from, next - 1 - from);
          prev = data[next - 1];
          prevAt = next - 1;
          hasPrev = true;
          i = next - 1;
          continue;
        }
        if (hasPrev && prev == '/' && c == '/') {
          state = kLineComment;
        } else if (hasPrev && prev == '(' && c == '*') {
          state = kParenComment;
        } else {
          if (hasPrev) {
            FSourceMap.Add(PreparedText.size(), i - 1);
            PreparedText += prev;
          }
          // C is one of "/", "*", "{" and "'", so it ends any word.
          if (stopPending) stop = true;
          stopPending = false;
          if (c == '{')
            state = kBraceComment;
          else if (c == '\'')
            state = kStringLiteral;
        }
        break;
      case kLineComment:
        // Ends at the first line end of any form, which goes with it: the LF
        // of CR LF or a lone LF, or a CR that no LF follows.
        while (i < end && data[i] != '\n' && data[i] != '\r') ++i;
        if (i == end) return;
        c = data[i];
        if (c == '\n' || i + 1 >= end || data[i + 1] != '\n') state = kCode;
        break;
      case kParenComment:
        if (hasPrev && prev == '*' && c == ')') {
          state = kCode;
        } else {
          // Nothing before the next "*" can close the comment.
          const void* star = std::memchr(data + i, '*', end - i);
          if (star == nullptr) return;
          i = static_cast<size_t>(static_cast<const char*>(star) - data);
          c = '*';
        }
        break;
      case kBraceComment: {
        const void* close = std::memchr(data + i, '}', end - i);
        if (close == nullptr) return;
        i = static_cast<size_t>(static_cast<const char*>(close) - data);
        state = kCode;
        break;
      }
      case kStringLiteral: {
        // The literal goes over whole, from its opening quote (still held
        // in Prev) to its closing one; an unclosed one up to the last
        // character but one, as one step late leaves it.
        const void* quote = std::memchr(data + i, '\'', end - i);
        FSourceMap.Add(PreparedText.size(), i - 1);
        if (quote == nullptr) {
          PreparedText.append(data + i - 1, end - i);
          return;
        }
        const size_t at = static_cast<size_t>(static_cast<const char*>(quote) - data);
        PreparedText.append(data + i - 1, at - i + 2);
        i = at;
        state = kCode;
        break;
      }
    }
    // The character that closes a comment or literal is never appended again.
    if (before != kCode && state == kCode) {
      hasPrev = false;
    } else {
      hasPrev = true;
      prev = c;
      prevAt = i;
    }
  }
  if (state == kCode && hasPrev) {
    FSourceMap.Add(PreparedText.size(), prevAt);
    PreparedText += prev;
  }
}

void TParser::ExtractClasses() {
  enum TState { kSkip, kConstants, kTypes, kVariables, kRoutine };

  Unit.Classes.clear();
  Unit.Types.clear();
  Unit.Routines.clear();
  Unit.Constants.clear();
  Unit.UnitPos = {};
  const std::string& text = PreparedText;
  IMessageSink* messages = Reported();
  const int length = static_cast<int>(text.size());
  TState state = kSkip;
  // Words are views into PreparedText, which does not change during the walk.
  std::string_view word;
  int pos = 1;
  // Every step reads at least one character or the empty word at the end of
  // the text, which ends the walk.
  while (pos <= length) {
    switch (state) {
      case kSkip:
        word = NextWordView(text, pos, messages);
        if (Unit.UnitPos.Line == 0 && SameKeyword(word, KeywordText(tkUnit)))
          Unit.UnitPos = PosOf(static_cast<std::size_t>(word.data() - text.data()));
        break;
      case kConstants:
        word = NextWordView(text, pos, messages);
        while (SectionIndex(word) == 0) {
          std::string line(word);
          AppendDeclaration(text, pos, messages, line);
          Unit.Constants.push_back(MakeEntry(std::move(line), word));
          word = NextWordView(text, pos, messages);
        }
        break;
      case kTypes:
        word = NextWordView(text, pos, messages);
        while (SectionIndex(word) == 0) {
          ReadTypeDeclaration(word, pos);
          word = NextWordView(text, pos, messages);
        }
        break;
      case kVariables:
        word = NextWordView(text, pos, messages);
        while (SectionIndex(word) == 0) {
          ReadVariable(word, pos);
          word = NextWordView(text, pos, messages);
        }
        break;
      case kRoutine: {
        const std::string_view start = word;
        std::string line(word);
        AppendDeclaration(text, pos, messages, line);
        word = NextWordView(text, pos, messages);
        while (CallingConventionIndex(word) > 0) {
          line.append(" ").append(word).append(";");
          word = NextWordView(text, pos, messages);
        }
        Unit.Routines.push_back(MakeEntry(std::move(line), start));
        // Other directives (overload, external) are passed over by Skip.
        state = kSkip;
        break;
      }
    }
    switch (SectionIndex(word)) {
      case 1:
      case 2:
        state = kConstants;
        break;
      case 3:
        state = kTypes;
        break;
      case 4:
        state = kVariables;
        break;
      case 5:
      case 6:
        state = kRoutine;
        break;
      case 7:
      case 8:
        return;
      default:
        break;
    }
  }
}

// One type declaration: Pos is just after the name.
void TParser::ReadTypeDeclaration(std::string_view name, int& pos) {
  const std::string& text = PreparedText;
  IMessageSink* messages = Reported();
  int look = pos;
  std::string_view keyword = PeekTypeWord(text, look, messages);
  bool packed = false;
  if (SameKeyword(keyword, KeywordText(tkPacked))) {
    packed = true;
    keyword = NextWordView(text, look, messages);
  }

  if (SameKeyword(keyword, KeywordText(tkRecord))) {
    std::string line(name);
    AppendBlock(text, pos, messages, 0, line);
    Unit.Types.push_back(MakeEntry(std::move(line), name));
    return;
  }
  std::string heritage;
  if (!packed && (SameKeyword(keyword, KeywordText(tkInterface)) || SameKeyword(keyword, KeywordText(tkDispinterface)))) {
    NextWordView(text, pos, messages);
    AppendSkipped(text, pos, messages, heritage);
    const std::string_view rest = TrimLeft(heritage);
    if (rest.empty() || rest[0] != ';') {
      std::string body;
      TOffsetMap bodyMap;
      AppendBlock(text, pos, messages, 1, body, &bodyMap);
      AddClass(name, heritage, body, &bodyMap, TBodyKind::Interface);
    }
    return;
  }
  bool isClass = SameKeyword(keyword, KeywordText(tkClass));
  if ((isClass && !SameKeyword(NextWordView(text, look, messages), KeywordText(tkOf))) ||
      SameKeyword(keyword, KeywordText(tkObject))) {
    TBodyKind kind = isClass ? TBodyKind::Class : TBodyKind::Object;
    if (packed) NextWordView(text, pos, messages);
    NextWordView(text, pos, messages);
    AppendSkipped(text, pos, messages, heritage);
    const std::string_view rest = TrimLeft(heritage);
    if (rest.find(';') == std::string_view::npos) {
      std::string body;
      TOffsetMap bodyMap;
      AppendBlock(text, pos, messages, 1, body, &bodyMap);
      AddClass(name, heritage, body, &bodyMap, kind);
    } else if (rest[0] != ';') {
      AddClass(name, heritage, std::string(rest), nullptr, kind);  // declared by its heritage list alone
    }
    return;  // else a forward declaration
  }
  std::string line(name);
  AppendDeclaration(text, pos, messages, line);
  Unit.Types.push_back(MakeEntry(std::move(line), name));
}

// Variables are only passed over. A declaration that opens anonymous records
// ("record", "packed record", "array of record") reads on through the END
// that closes the outermost one; records nested in it are counted.
void TParser::ReadVariable(std::string_view name, int& pos) {
  const std::string& text = PreparedText;
  IMessageSink* messages = Reported();
  std::string declaration(name);
  AppendDeclaration(text, pos, messages, declaration);
  size_t colon = declaration.find(':');
  if (colon == std::string::npos) return;
  const std::string_view typeText = std::string_view(declaration).substr(colon + 1);
  int open = 0;
  int at = 1;
  while (at <= static_cast<int>(typeText.size())) {
    if (SameKeyword(NextWordView(typeText, at, messages), KeywordText(tkRecord))) ++open;
  }
  if (open > 0) {
    std::string skipped;
    AppendBlock(text, pos, messages, open, skipped);
  }
}

void TParser::AddClass(std::string_view name, std::string_view heritage, const std::string& body,
                       const TOffsetMap* bodyMap, TBodyKind kind) {
  TCountingSink messages(Reported());
  // Messages about the body find their line through it.
  FBody = &body;
  FBodyMap = bodyMap;
  struct TBodyDone {
    TParser& Parser;
    ~TBodyDone() { Parser.FBody = nullptr, Parser.FBodyMap = nullptr; }
  } bodyDone{*this};
  TClassDecl cls;
  cls.Name = name;
  cls.Pos = PosOf(static_cast<std::size_t>(name.data() - PreparedText.data()));
  cls.Heritage = AncestorList(heritage);
  switch (kind) {
    case TBodyKind::Interface: cls.Kind = TClassKind::Interface; break;
    case TBodyKind::Object: cls.Kind = TClassKind::Object; break;
    case TBodyKind::Class:
      cls.Kind = IsExceptionAncestor(FirstAncestor(cls.Heritage), Unit.Classes) ? TClassKind::Exception
                                                                                 : TClassKind::Class;
      break;
  }
  // Where the body's text stands in PreparedText: a member's position there.
  const std::size_t bodyStart = bodyMap ? 0 : static_cast<std::size_t>(name.data() - PreparedText.data());
  TVisibility visibility = kind == TBodyKind::Class ? TVisibility::Published : TVisibility::Public;
  const int length = static_cast<int>(body.size());
  std::string rest;                          // a property's declaration, reused
  std::vector<std::string_view> directives;  // a method's, reused
  // The word a look-ahead found and left unread: reading it again from the
  // same place gives the same word, and no messages when the look-ahead
  // showed none, so the walk takes it from here.
  int peekedFrom = 0;
  int peekedTo = 0;
  std::string_view peeked;
  // Looks ahead from Pos; remembers the word when it showed no message.
  auto peek = [&](int from) {
    int look = from;
    const int shown = messages.Count;
    const std::string_view word = NextWordView(body, look, &messages);
    if (messages.Count == shown) {
      peekedFrom = from;
      peekedTo = look;
      peeked = word;
    }
    return std::pair(word, look);
  };

  // A member's name, kind, visibility and place, once its declaration is read.
  auto finish = [&](TMember& member, std::string_view keyword, int keywordIndex) {
    member.Visibility = visibility;
    member.Name = MemberNameOf(member.Declaration);
    const TMemberKind byKeyword = kMemberKindOfIndex[keywordIndex - 1];
    member.Kind = byKeyword == TMemberKind::Property ? PropertyKindOf(member.Declaration) : byKeyword;
    const std::size_t at = static_cast<std::size_t>(keyword.data() - body.data());
    member.Pos = PosOf(bodyMap ? bodyMap->Map(at) : bodyStart);
  };

  int pos = 1;
  while (pos <= length) {
    std::string_view word;
    if (pos == peekedFrom) {
      word = peeked;
      pos = peekedTo;
    } else {
      word = NextWordView(body, pos, &messages);
    }
    if (int v = VisibilityIndex(word); v > 0) {
      visibility = kVisibilities[v - 1];
      continue;
    }
    int memberKind = MemberKindIndex(word);
    if (memberKind >= 1 && memberKind <= 4) {
      const std::string_view declaration = DeclarationText(body, pos, &messages);
      if (declaration.empty()) continue;  // just ";": a procedural field without parameters
      directives.clear();
      size_t extra = 0;
      for (;;) {
        const auto [directive, after] = peek(pos);
        if (CallingConventionIndex(directive) == 0 && DirectiveIndex(directive) == 0) break;
        directives.push_back(directive);
        extra += directive.size() + 2;
        pos = after;
      }
      TMember& member = cls.Members.emplace_back();
      std::string& line = member.Declaration;
      line.reserve(word.size() + declaration.size() + 1 + extra);
      line.append(word).append(declaration).append(";");
      for (std::string_view directive : directives) line.append(" ").append(directive).append(";");
      finish(member, word, memberKind);
    } else if (memberKind == 5) {
      rest.clear();
      AppendDeclaration(body, pos, &messages, rest);
      TMember& member = cls.Members.emplace_back();
      std::string& line = member.Declaration;
      line.reserve(word.size() + 1 + rest.size() + 10);
      line.append(word).append(" ");
      const size_t head = line.size();
      int at = 1;
      line.append(NextWordView(rest, at, &messages));
      AppendSkipped(rest, at, &messages, line);
      line.append(NextWordView(rest, at, &messages));
      if (line.size() == head || line.back() != ';') line += ';';
      if (const auto [next, after] = peek(pos); SameKeyword(next, KeywordText(tkDefault))) {
        pos = after;
        line += " Default;";
      }
      finish(member, word, memberKind);
    }
    // Anything else (fields, types, END, message identifiers) is passed over.
  }
  Unit.Classes.push_back(std::move(cls));
}

}  // namespace qm
