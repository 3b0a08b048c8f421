#include "parser/EParser.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "parser/ScanPrimitives.h"
#include "parser/SkipState.h"
#include "text/Paths.h"

namespace qm {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::string_view kStopWord = "IMPLEMENTATION";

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
std::string_view TrimLeft(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  return text.substr(i);
}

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
        if (SameKeyword(word, "END") || SameKeyword(word, kStopWord)) return {};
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

// Passes the messages on and counts them.
class TCountingSink : public IMessageSink {
 public:
  explicit TCountingSink(IMessageSink* target) : FTarget(target) {}
  void ShowInformation(const std::string& text) override {
    ++Count;
    FTarget->ShowInformation(text);
  }
  int Count = 0;

 private:
  IMessageSink* FTarget;
};

const char* VisibilityName(int index) {
  static const char* const kNames[] = {"PRIVATE", "PROTECTED", "PUBLIC", "PUBLISHED"};
  return kNames[index - 1];
}

}  // namespace

TParser::TParser(IWindowServices& window) : FWindow(window) {}

TParser::~TParser() { ClearLists(); }

void TParser::ClearLists() {
  Constants.Clear();
  Routines.Clear();
  Types.Clear();
  // The member lists are owned by the Classes lines and go with them.
  Classes.Clear();
}

bool TParser::LoadUnit() {
  std::optional<std::string> path = FWindow.UnitFileDialog();
  if (!path) return false;
  LoadUnitFile(*path);
  return true;
}

void TParser::LoadUnitFile(const std::string& path) {
  FileName = path;
  PreparedText.clear();
  FileBytes.clear();
  FileBytes = ReadFileBytes(path);
  PrepareText(FileBytes);
  UnitName = UnitNameOf(path);
}

namespace {

// What each byte means to the comment stripper's code state: a word
// character (letters, digits, "_"), one of "/", "*", "{" and "'", which open
// or may open something, or anything else.
enum : uint8_t { kStripOther = 0, kStripWord = 1, kStripSpecial = 2 };

constexpr std::array<uint8_t, 256> kStripClass = [] {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
      table[c] = kStripWord;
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
  size_t end = bytes.find(kCtrlZ);
  if (end == std::string::npos) end = bytes.size();
  PreparedText.reserve(end);
  const char* const data = bytes.data();

  TState state = kCode;
  bool hasPrev = false;
  char prev = 0;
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
          PreparedText.append(data + from, next - 1 - from);
          prev = data[next - 1];
          hasPrev = true;
          i = next - 1;
          continue;
        }
        if (hasPrev && prev == '/' && c == '/') {
          state = kLineComment;
        } else if (hasPrev && prev == '(' && c == '*') {
          state = kParenComment;
        } else {
          if (hasPrev) PreparedText += prev;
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
    }
  }
  if (state == kCode && hasPrev) PreparedText += prev;
}

void TParser::ExtractClasses() {
  enum TState { kSkip, kConstants, kTypes, kVariables, kRoutine };

  ClearLists();
  const std::string& text = PreparedText;
  IMessageSink* messages = &FWindow;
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
        break;
      case kConstants:
        word = NextWordView(text, pos, messages);
        while (SectionIndex(word) == 0) {
          std::string line(word);
          AppendDeclaration(text, pos, messages, line);
          Constants.Add(std::move(line));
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
        std::string line(word);
        AppendDeclaration(text, pos, messages, line);
        word = NextWordView(text, pos, messages);
        while (CallingConventionIndex(word) > 0) {
          line.append(" ").append(word).append(";");
          word = NextWordView(text, pos, messages);
        }
        Routines.Add(std::move(line));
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
  IMessageSink* messages = &FWindow;
  int look = pos;
  std::string_view keyword = PeekTypeWord(text, look, messages);
  bool packed = false;
  if (SameKeyword(keyword, "PACKED")) {
    packed = true;
    keyword = NextWordView(text, look, messages);
  }

  if (SameKeyword(keyword, "RECORD")) {
    std::string line(name);
    AppendBlock(text, pos, messages, 0, line);
    Types.Add(std::move(line));
    return;
  }
  std::string heritage;
  if (!packed && (SameKeyword(keyword, "INTERFACE") || SameKeyword(keyword, "DISPINTERFACE"))) {
    NextWordView(text, pos, messages);
    AppendSkipped(text, pos, messages, heritage);
    const std::string_view rest = TrimLeft(heritage);
    if (rest.empty() || rest[0] != ';') {
      std::string body;
      AppendBlock(text, pos, messages, 1, body);
      AddClassMembers(name, body, TBodyKind::Interface);
    }
    return;
  }
  bool isClass = SameKeyword(keyword, "CLASS");
  if ((isClass && !SameKeyword(NextWordView(text, look, messages), "OF")) || SameKeyword(keyword, "OBJECT")) {
    TBodyKind kind = isClass ? TBodyKind::Class : TBodyKind::Object;
    if (packed) NextWordView(text, pos, messages);
    NextWordView(text, pos, messages);
    AppendSkipped(text, pos, messages, heritage);
    const std::string_view rest = TrimLeft(heritage);
    if (rest.find(';') == std::string_view::npos) {
      std::string body;
      AppendBlock(text, pos, messages, 1, body);
      AddClassMembers(name, body, kind);
    } else if (rest[0] != ';') {
      AddClassMembers(name, std::string(rest), kind);  // declared by its heritage list alone
    }
    return;  // else a forward declaration
  }
  std::string line(name);
  AppendDeclaration(text, pos, messages, line);
  Types.Add(std::move(line));
}

// Variables are only passed over. A declaration that opens anonymous records
// ("record", "packed record", "array of record") reads on through the END
// that closes the outermost one; records nested in it are counted.
void TParser::ReadVariable(std::string_view name, int& pos) {
  const std::string& text = PreparedText;
  IMessageSink* messages = &FWindow;
  std::string declaration(name);
  AppendDeclaration(text, pos, messages, declaration);
  size_t colon = declaration.find(':');
  if (colon == std::string::npos) return;
  const std::string_view typeText = std::string_view(declaration).substr(colon + 1);
  int open = 0;
  int at = 1;
  while (at <= static_cast<int>(typeText.size())) {
    if (SameKeyword(NextWordView(typeText, at, messages), "RECORD")) ++open;
  }
  if (open > 0) {
    std::string skipped;
    AppendBlock(text, pos, messages, open, skipped);
  }
}

void TParser::AddClassMembers(std::string_view name, const std::string& body, TBodyKind kind) {
  TCountingSink messages(&FWindow);
  auto members = std::make_unique<TStringList>();
  std::string_view visibility = kind == TBodyKind::Class ? "PUBLISHED" : "PUBLIC";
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
      visibility = VisibilityName(v);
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
      std::string line;
      line.reserve(visibility.size() + 3 + word.size() + declaration.size() + 1 + extra);
      line.append(visibility).append(" | ").append(word).append(declaration).append(";");
      for (std::string_view directive : directives) line.append(" ").append(directive).append(";");
      members->Add(std::move(line));
    } else if (memberKind == 5) {
      rest.clear();
      AppendDeclaration(body, pos, &messages, rest);
      std::string line;
      line.reserve(visibility.size() + 3 + word.size() + 1 + rest.size() + 10);
      line.append(visibility).append(" | ").append(word).append(" ");
      const size_t head = line.size();
      int at = 1;
      line.append(NextWordView(rest, at, &messages));
      AppendSkipped(rest, at, &messages, line);
      line.append(NextWordView(rest, at, &messages));
      if (line.size() == head || line.back() != ';') line += ';';
      if (const auto [next, after] = peek(pos); SameKeyword(next, "DEFAULT")) {
        pos = after;
        line += " Default;";
      }
      members->Add(std::move(line));
    }
    // Anything else (fields, types, END, message identifiers) is passed over.
  }
  Classes.AddObject(std::string(name), std::move(members));
}

}  // namespace qm
