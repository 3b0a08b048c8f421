#include "modern/ModernReader.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

#include "text/Ascii.h"

namespace qm::modern {

namespace {

// Directives that may follow a method's or routine's ";", each running to
// the next ";" (message and dispid take an argument, deprecated a text).
constexpr std::string_view kDirectives[] = {
    "abstract", "assembler", "cdecl",   "delayed", "deprecated", "dispid",      "dynamic",  "experimental",
    "export",   "external",  "far",     "final",   "inline",     "library",     "message",  "near",
    "noreturn", "overload",  "override", "pascal", "platform",   "register",    "reintroduce", "safecall",
    "static",   "stdcall",   "unsafe",  "varargs", "virtual",    "winapi"};

// Words that end a type section at unit level.
constexpr std::string_view kSectionWords[] = {
    "type", "const", "var", "threadvar", "resourcestring", "procedure", "function", "implementation",
    "exports", "uses", "begin", "initialization", "finalization", "end"};

// Words that, inside a type, end a nested section.
constexpr std::string_view kMemberWords[] = {
    "type", "const", "var", "threadvar", "class", "procedure", "function", "constructor", "destructor",
    "operator", "property", "private", "protected", "public", "published", "strict", "automated", "case",
    "end"};

// Property specifiers: the type ends before the first of them.
constexpr std::string_view kPropertySpecifiers[] = {"read",    "write",    "stored",   "default",   "nodefault",
                                                    "index",   "implements", "dispid", "readonly", "writeonly"};

template <std::size_t N>
bool OneOf(std::string_view word, const std::string_view (&words)[N]) {
  for (std::string_view w : words)
    if (AsciiSameText(word, w)) return true;
  return false;
}

std::string StripAmp(std::string_view name) {
  return std::string(!name.empty() && name.front() == '&' ? name.substr(1) : name);
}

class TReader {
 public:
  explicit TReader(std::string_view text) : FText(text) {}

  TUnitModel Read() {
    Tokenise();
    ReadHeading();
    while (!AtEnd()) {
      if (Sym('[')) {
        NoteAttribute();
      } else if (Word("type")) {
        ++FPos;
        ReadTypeSection({});
      } else if (Word("const") || Word("resourcestring")) {
        ++FPos;
        ReadConstSection(true);
      } else if (Word("var") || Word("threadvar")) {
        ++FPos;
        SkipFields();
      } else if (Word("procedure") || Word("function")) {
        ReadRoutine();
      } else {
        ++FPos;
        FAnchor.reset();
      }
    }
    return std::move(FModel);
  }

 private:
  // Scope of a nested type section: the enclosing type's names.
  struct TScope {
    std::string Name;
    std::string BaseName;
    bool Nested() const { return !Name.empty(); }
  };

  void Tokenise() {
    TPasLexer lexer(FText, &FModel.Comments);
    FTokens.reserve(FText.size() / 5);
    while (true) {
      const TToken token = lexer.Next();
      if (token.Kind == TTokenKind::End) break;
      if (token.Kind == TTokenKind::Identifier && AsciiSameText(lexer.TextOf(token), "implementation")) break;
      FTokens.push_back(token);
    }
    FEnd.Begin = FEnd.End = FTokens.empty() ? 0 : FTokens.back().End;
  }

  bool AtEnd() const { return FPos >= FTokens.size(); }
  const TToken& Tok(std::size_t ahead = 0) const {
    return FPos + ahead < FTokens.size() ? FTokens[FPos + ahead] : FEnd;
  }
  std::string_view TextOf(const TToken& token) const { return FText.substr(token.Begin, token.End - token.Begin); }
  bool Word(std::string_view word, std::size_t ahead = 0) const {
    const TToken& t = Tok(ahead);
    return t.Kind == TTokenKind::Identifier && AsciiSameText(TextOf(t), word);
  }
  bool Sym(char c, std::size_t ahead = 0) const {
    const TToken& t = Tok(ahead);
    return t.Kind == TTokenKind::Symbol && t.End - t.Begin == 1 && FText[t.Begin] == c;
  }
  bool Identifier(std::size_t ahead = 0) const { return Tok(ahead).Kind == TTokenKind::Identifier; }
  std::uint32_t PrevEnd() const { return FPos > 0 ? FTokens[std::min(FPos, FTokens.size()) - 1].End : 0; }

  // The begin of the declaration starting here: its first attribute, if any.
  std::uint32_t TakeAnchor() {
    const std::uint32_t begin = FAnchor ? *FAnchor : Tok().Begin;
    FAnchor.reset();
    return begin;
  }
  void NoteAttribute() {
    if (!FAnchor) FAnchor = Tok().Begin;
    SkipGroup('[', ']');
  }

  // Past a bracketed group that starts here, nested groups of any kind included.
  // A "<" group left open ends before a "=" or "(" that cannot be inside it.
  void SkipGroup(char open, char close) {
    int depth = 0;
    while (!AtEnd()) {
      if (Sym(open)) {
        ++depth;
      } else if (Sym(close)) {
        if (--depth <= 0) {
          ++FPos;
          return;
        }
      } else if (open == '<' && (Sym('=') || Sym('(') || Word("end"))) {
        return;
      }
      ++FPos;
    }
  }

  // Past "<...>" of type parameters; their names without constraints, as "<K,V>".
  std::string ReadTypeParameters() {
    std::string names = "<";
    int depth = 0;
    bool expectName = true, constrained = false;
    while (!AtEnd() && !Sym('=') && !Sym('(') && !Sym(')') && !Word("end")) {
      if (Sym('<')) {
        ++depth;
      } else if (Sym('>')) {
        if (--depth == 0) {
          ++FPos;
          break;
        }
      } else if (depth == 1) {
        // "," separates names, or constraints after a ":" until the next ";".
        if (Sym(';')) {
          expectName = true, constrained = false;
        } else if (Sym(',')) {
          expectName = !constrained;
        } else if (Sym(':')) {
          expectName = false, constrained = true;
        } else if (expectName && Identifier()) {
          if (names.size() > 1) names += ',';
          names += StripAmp(TextOf(Tok()));
        }
      }
      ++FPos;
    }
    return names + ">";
  }

  // To the ";" that ends the declaration here (not consumed), passing over
  // brackets and record ... end; stops before an "end" that closes the
  // enclosing type, so a missing ";" costs one declaration, not the rest.
  void SkipToSemicolon() {
    int depth = 0;
    while (!AtEnd()) {
      if (Sym('(') || Sym('[')) {
        ++depth;
      } else if (Sym(')') || Sym(']')) {
        if (depth > 0) --depth;
      } else if (Word("record") || (Word("object") && !(FPos > 0 && AsciiSameText(TextOf(FTokens[FPos - 1]), "of")))) {
        ++depth;  // an anonymous record, closed by its own end
      } else if (Word("end")) {
        if (depth == 0) return;
        --depth;
      } else if (Sym(';') && depth == 0) {
        return;
      }
      ++FPos;
    }
  }
  void SkipDeclaration() {
    SkipToSemicolon();
    if (Sym(';')) ++FPos;
  }

  // Hint and calling directives after a ";", each through its own ";".
  void SkipDirectives() {
    while (Identifier() && OneOf(TextOf(Tok()), kDirectives) && !Sym(':', 1) && !Sym(',', 1) && !Sym('=', 1)) {
      ++FPos;
      while (!AtEnd() && !Sym(';') && !Word("end")) ++FPos;
      if (Sym(';')) ++FPos;
    }
  }

  // The tokens [From, To) as one line of text: a blank wherever the source
  // had white space or a comment, attributes in parameter lists left out.
  std::string Text(std::size_t from, std::size_t to) const {
    std::string out;
    to = std::min(to, FTokens.size());
    int parens = 0;
    bool glue = false;  // no blank before the next token
    for (std::size_t k = from; k < to; ++k) {
      const TToken& t = FTokens[k];
      const bool symbol = t.Kind == TTokenKind::Symbol;
      if (symbol && FText[t.Begin] == '[' && parens > 0 && k > from) {
        const char before = FText[FTokens[k - 1].Begin];
        if (before == '(' || before == ';') {
          int depth = 0;
          for (; k < to; ++k) {
            const TToken& a = FTokens[k];
            if (a.Kind != TTokenKind::Symbol) continue;
            if (FText[a.Begin] == '[') ++depth;
            else if (FText[a.Begin] == ']' && --depth == 0) break;
          }
          glue = before == '(';
          continue;
        }
      }
      if (symbol && FText[t.Begin] == '(') ++parens;
      if (symbol && FText[t.Begin] == ')') --parens;
      if (!out.empty() && !glue && t.Begin != FTokens[k - 1].End) out += ' ';
      glue = false;
      out.append(FText.substr(t.Begin, t.End - t.Begin));
    }
    return out;
  }

  void ReadHeading() {
    // Whatever stands before the heading (a program's or package's words) is passed over.
    while (!AtEnd() && !Word("unit") && !Word("interface")) ++FPos;
    if (Word("unit")) {
      FModel.UnitKeyword = Tok().Begin;
      ++FPos;
      while (!AtEnd() && !Sym(';') && (Identifier() || Sym('.'))) {
        if (Identifier() && !FModel.Name.empty() && FModel.Name.back() != '.') break;  // a hint such as platform
        FModel.Name += StripAmp(TextOf(Tok()));
        ++FPos;
      }
      while (!AtEnd() && !Sym(';')) ++FPos;
      if (Sym(';')) ++FPos;
      FModel.HeadingEnd = PrevEnd();
    }
    while (!AtEnd() && !Word("interface")) ++FPos;
    if (Word("interface")) {
      FModel.InterfaceKeyword = Tok().Begin;
      ++FPos;
    } else {
      FModel.InterfaceKeyword = FModel.HeadingEnd;
    }
  }

  void ReadRoutine() {
    const std::size_t start = FPos;
    const std::uint32_t word = Tok().Begin;
    const std::uint32_t begin = TakeAnchor();
    ++FPos;
    std::string name = Identifier() ? StripAmp(TextOf(Tok())) : std::string();
    SkipToSemicolon();
    if (Sym(';')) ++FPos;
    SkipDirectives();
    FModel.Routines.push_back({std::move(name), Text(start, FPos), {begin, PrevEnd(), word}});
  }

  void ReadConstSection(bool keep) {
    while (!AtEnd()) {
      if (Sym('[')) {
        NoteAttribute();
        continue;
      }
      if (!Identifier() || !(Sym('=', 1) || Sym(':', 1)) || OneOf(TextOf(Tok()), kMemberWords)) return;
      const std::size_t start = FPos;
      const std::uint32_t word = Tok().Begin;
    const std::uint32_t begin = TakeAnchor();
      std::string name = StripAmp(TextOf(Tok()));
      SkipDeclaration();
      if (keep) FModel.Constants.push_back({std::move(name), Text(start, FPos), {begin, PrevEnd(), word}});
    }
  }

  // Fields, variables and class variables: read so as to pass over them.
  void SkipFields() {
    while (!AtEnd()) {
      if (Sym('[')) {
        NoteAttribute();
        continue;
      }
      if (!Identifier() || !(Sym(':', 1) || Sym(',', 1)) || OneOf(TextOf(Tok()), kMemberWords)) return;
      FAnchor.reset();
      SkipDeclaration();
    }
  }

  void ReadTypeSection(const TScope& scope) {
    while (!AtEnd()) {
      if (Sym('[')) {
        NoteAttribute();
        continue;
      }
      if (!Identifier() || !(Sym('=', 1) || Sym('<', 1))) return;
      const std::string_view word = TextOf(Tok());
      if (word.front() != '&' && (OneOf(word, kSectionWords) || (scope.Nested() && OneOf(word, kMemberWords))))
        return;
      ReadTypeDeclaration(scope);
    }
  }

  void ReadTypeDeclaration(const TScope& scope) {
    const std::size_t start = FPos;
    const std::uint32_t word = Tok().Begin;
    const std::uint32_t begin = TakeAnchor();
    const std::string baseName = StripAmp(TextOf(Tok()));
    ++FPos;
    std::string parameters;
    if (Sym('<')) parameters = ReadTypeParameters();
    if (!Sym('=')) {
      SkipDeclaration();
      return;
    }
    ++FPos;
    if (Word("type")) ++FPos;
    if (Word("packed")) ++FPos;

    TTypeDecl type;
    type.Name = scope.Nested() ? scope.Name + "." + baseName + parameters : baseName + parameters;
    type.BaseName = scope.Nested() ? scope.BaseName + "." + baseName : baseName;
    type.Outer = scope.Name;
    TVisibility visibility = TVisibility::Public;

    if (Word("class") && !Word("of", 1)) {
      if (Sym(';', 1)) {  // a forward declaration
        FPos += 2;
        return;
      }
      ++FPos;
      while (Word("abstract") || Word("sealed")) ++FPos;
      if (Word("helper")) {
        type.Kind = TTypeKind::ClassHelper;
        ++FPos;
        if (Sym('(')) SkipGroup('(', ')');
        SkipHelperTarget();
      } else {
        type.Kind = TTypeKind::Class;
        visibility = TVisibility::Published;
        if (Sym('(')) SkipGroup('(', ')');
      }
    } else if ((Word("interface") || Word("dispinterface")) && !Sym(';', 1)) {
      type.Kind = Word("interface") ? TTypeKind::Interface : TTypeKind::DispInterface;
      ++FPos;
      if (Sym('(')) SkipGroup('(', ')');
    } else if ((Word("interface") || Word("dispinterface")) && Sym(';', 1)) {
      FPos += 2;
      return;
    } else if (Word("record")) {
      ++FPos;
      if (Word("helper")) {
        type.Kind = TTypeKind::RecordHelper;
        ++FPos;
        SkipHelperTarget();
      } else {
        type.Kind = TTypeKind::Record;
      }
    } else if (Word("object") && !Sym(';', 1)) {
      type.Kind = TTypeKind::Object;
      ++FPos;
      if (Sym('(')) SkipGroup('(', ')');
    } else {
      SkipDeclaration();
      SkipDirectives();
      FModel.Types.push_back({scope.Nested() ? scope.Name + "." + baseName + parameters : baseName + parameters,
                              Text(start, FPos), {begin, PrevEnd(), word}});
      return;
    }

    const std::size_t headingTo = FPos;
    type.Declaration = Text(start, headingTo);
    type.Span = {begin, PrevEnd(), word};
    if (Sym('[')) SkipGroup('[', ']');  // an interface's GUID
    if (Sym(';')) {
      // A class declared by its heritage alone: a type without members.
      ++FPos;
      type.Span.End = PrevEnd();
      FModel.Classes.push_back(std::move(type));
      return;
    }

    const std::size_t slot = FModel.Classes.size();
    FModel.Classes.emplace_back();
    ReadBody(type, visibility);
    SkipToSemicolon();  // hints after the end
    if (Sym(';')) ++FPos;
    const bool plainRecord = (type.Kind == TTypeKind::Record || type.Kind == TTypeKind::Object) && type.Members.empty();
    if (plainRecord) {
      FModel.Classes.erase(FModel.Classes.begin() + static_cast<std::ptrdiff_t>(slot));
      FModel.Types.push_back({type.Name, Text(start, FPos), {begin, PrevEnd(), word}});
    } else {
      FModel.Classes[slot] = std::move(type);
    }
  }

  void SkipHelperTarget() {
    if (Word("for")) ++FPos;
    while (!AtEnd() && (Identifier() || Sym('.'))) {
      ++FPos;
      if (Sym('<')) SkipGroup('<', '>');
      if (!Sym('.')) break;
    }
  }

  // The members up to the type's "end" (consumed).
  void ReadBody(TTypeDecl& type, TVisibility visibility) {
    const TScope scope{type.Name, type.BaseName};
    while (!AtEnd()) {
      if (Word("end")) {
        ++FPos;
        return;
      }
      if (Sym('[')) {
        NoteAttribute();
        continue;
      }
      const bool field = Sym(':', 1) || Sym(',', 1);
      if (Word("strict") && (Word("private", 1) || Word("protected", 1))) {
        visibility = Word("private", 1) ? TVisibility::StrictPrivate : TVisibility::StrictProtected;
        FPos += 2;
      } else if (!field && Word("private")) {
        visibility = TVisibility::Private, ++FPos;
      } else if (!field && Word("protected")) {
        visibility = TVisibility::Protected, ++FPos;
      } else if (!field && Word("public")) {
        visibility = TVisibility::Public, ++FPos;
      } else if (!field && Word("published")) {
        visibility = TVisibility::Published, ++FPos;
      } else if (!field && Word("automated")) {
        ++FPos;
      } else if (!field && Word("type")) {
        ++FPos;
        ReadTypeSection(scope);
      } else if (!field && Word("const")) {
        ++FPos;
        ReadConstSection(false);
      } else if (!field && (Word("var") || Word("threadvar"))) {
        ++FPos;
        SkipFields();
      } else if (!field && Word("class") && Word("var", 1)) {
        FPos += 2;
        SkipFields();
      } else if (!field && Word("class") && IsMethodWord(1)) {
        ReadMethod(type, visibility, true);
      } else if (!field && Word("class") && Word("property", 1)) {
        ReadProperty(type, visibility, true);
      } else if (!field && IsMethodWord(0)) {
        ReadMethod(type, visibility, false);
      } else if (!field && Word("property")) {
        ReadProperty(type, visibility, false);
      } else if (!field && Word("case")) {
        SkipVariantPart();
      } else if (Identifier()) {
        FAnchor.reset();
        SkipDeclaration();
      } else {
        FAnchor.reset();
        ++FPos;
      }
    }
  }

  bool IsMethodWord(std::size_t ahead) const {
    return Word("procedure", ahead) || Word("function", ahead) || Word("constructor", ahead) ||
           Word("destructor", ahead) || Word("operator", ahead);
  }

  // A record's variant part runs to the record's end (not consumed).
  void SkipVariantPart() {
    int depth = 0;
    while (!AtEnd()) {
      if (Sym('(')) ++depth;
      else if (Sym(')')) --depth;
      else if (Word("record")) ++depth;
      else if (Word("end")) {
        if (depth <= 0) return;
        --depth;
      }
      ++FPos;
    }
  }

  void ReadMethod(TTypeDecl& type, TVisibility visibility, bool classMember) {
    const std::size_t start = FPos;
    const std::uint32_t word = Tok().Begin;
    const std::uint32_t begin = TakeAnchor();
    if (classMember) ++FPos;
    ++FPos;  // the keyword
    if (!Identifier()) {
      SkipDeclaration();
      return;
    }
    const std::string baseName = StripAmp(TextOf(Tok()));
    ++FPos;
    if (Sym('.')) {  // a method resolution clause: procedure IFoo.Bar = Baz;
      SkipDeclaration();
      return;
    }
    std::string parameters;
    if (Sym('<')) parameters = ReadTypeParameters();
    SkipToSemicolon();
    if (Sym(';')) ++FPos;
    SkipDirectives();
    TMember member;
    member.Kind = TMemberKind::Method;
    member.Visibility = visibility;
    member.IsClassMember = classMember;
    member.Name = baseName + parameters;
    member.BaseName = baseName;
    member.Declaration = Text(start, FPos);
    member.Span = {begin, PrevEnd(), word};
    type.Members.push_back(std::move(member));
  }

  void ReadProperty(TTypeDecl& type, TVisibility visibility, bool classMember) {
    const std::size_t start = FPos;
    const std::uint32_t word = Tok().Begin;
    const std::uint32_t begin = TakeAnchor();
    if (classMember) ++FPos;
    ++FPos;  // property
    if (!Identifier()) {
      SkipDeclaration();
      return;
    }
    const std::string name = StripAmp(TextOf(Tok()));
    ++FPos;
    if (Sym('[')) SkipGroup('[', ']');
    std::size_t typeFrom = FPos, typeTo = FPos;
    if (Sym(':')) {
      typeFrom = ++FPos;
      int depth = 0;
      while (!AtEnd() && !(depth == 0 && (Sym(';') || (Identifier() && OneOf(TextOf(Tok()), kPropertySpecifiers))))) {
        if (Sym('<') || Sym('(')) ++depth;
        else if ((Sym('>') || Sym(')')) && depth > 0) --depth;
        else if (Word("end")) break;
        ++FPos;
      }
      typeTo = FPos;
    }
    SkipToSemicolon();
    if (Sym(';')) ++FPos;
    // "default;" of an array property, and hints.
    while ((Word("default") || Word("deprecated") || Word("platform") || Word("experimental") || Word("library")) &&
           (Sym(';', 1) || Tok(1).Kind == TTokenKind::String)) {
      while (!AtEnd() && !Sym(';')) ++FPos;
      if (Sym(';')) ++FPos;
    }
    TMember member;
    member.Kind = PropertyKindOf(name, Text(typeFrom, typeTo));
    member.Visibility = visibility;
    member.IsClassMember = classMember;
    member.Name = name;
    member.BaseName = name;
    member.Declaration = Text(start, FPos);
    member.Span = {begin, PrevEnd(), word};
    type.Members.push_back(std::move(member));
  }

  std::string_view FText;
  std::vector<TToken> FTokens;
  TToken FEnd;
  std::size_t FPos = 0;
  std::optional<std::uint32_t> FAnchor;
  TUnitModel FModel;
};

}  // namespace

TUnitModel ReadUnitModel(std::string_view text) {
  if (text.size() >= std::numeric_limits<std::uint32_t>::max()) text = text.substr(0, std::numeric_limits<std::uint32_t>::max() - 1);
  return TReader(text).Read();
}

}  // namespace qm::modern
