#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// What the parser learns of a unit's interface section: plain values, made
// once per scan and read by every writer. Offsets are 0-based into the bytes
// of the unit file; lines are 1-based (CR LF, LF and a lone CR each end one).

// The strict ones only in today's syntax.
enum class TVisibility : std::uint8_t { StrictPrivate, Private, StrictProtected, Protected, Public, Published };

// Private and strict private members get no topics.
inline bool IsHidden(TVisibility visibility) {
  return visibility == TVisibility::StrictPrivate || visibility == TVisibility::Private;
}

// A member's kind, which gives its topic group: popup, headings and link
// template rules. Constructors, destructors, functions, procedures and
// operators are methods; a property is an event when PropertyKindOf says so.
enum class TMemberKind : std::uint8_t { Method, Event, Property };

// Grows with the syntax of later Delphi versions (records with methods, helpers).
enum class TClassKind : std::uint8_t { Class, Interface, Object, Exception };

// Where a declaration stands in the unit file.
struct TSourcePos {
  std::int32_t Offset = 0;
  std::int32_t Line = 0;
};

struct TMember {
  TVisibility Visibility = TVisibility::Public;
  TMemberKind Kind = TMemberKind::Method;
  // The name as its topic id uses it: the second word of the declaration
  // (MemberNameOf).
  std::string Name;
  // From the keyword on, comments left out, directives each ended by ";":
  // "procedure Paint; override;", "property Caption: string;".
  std::string Declaration;
  TSourcePos Pos;  // of the keyword
  // Further declarations that a syntax mode groups under this member (the
  // overloads of a routine); the Delphi 5 to 7 modes give each its own member.
  std::vector<std::string> MoreDeclarations;

  bool IsPrivate() const { return IsHidden(Visibility); }
  // Whether the member is the one its class inherits, declared again: a
  // method whose declaration holds "override" (as written, case-sensitive),
  // a property or event re-published without a type (no ":"). Only such a
  // member is linked to the standard list's topic; every other gets a topic
  // and a link template line of its own.
  bool IsInherited() const;
};

struct TClassDecl {
  std::string Name;
  TClassKind Kind = TClassKind::Class;
  // The ancestor list between the brackets, as written ("TComponent",
  // "TInterfacedObject, IStream"); empty when there is none.
  std::string Heritage;
  TSourcePos Pos;  // of the name
  std::vector<TMember> Members;  // in declaration order
};

// A type, routine or constant line of the unit topic, as written in the
// unit without comments.
struct TEntry {
  std::string Text;
  TSourcePos Pos;
};

struct TUnitModel {
  std::string Name;      // the file name without folder, cut before its first "."
  std::string FileName;  // the unit file as given
  TSourcePos UnitPos;    // of the word "unit"; line 0 when there is none
  std::vector<TClassDecl> Classes;
  std::vector<TEntry> Types;
  std::vector<TEntry> Routines;
  std::vector<TEntry> Constants;
};

// Upper-case visibility words: "PRIVATE", "PROTECTED", "PUBLIC", "PUBLISHED".
std::string_view VisibilityWord(TVisibility visibility);
// As a reader of today's help expects them: "strict private", "public", ...
std::string_view VisibilityText(TVisibility visibility);

// The rules that turn a member's declaration into its name and kind, in one
// place for both readers. Name: the second word, words being separated by
// blanks, "(", ":", ";", "[" and control characters.
std::string_view MemberNameOf(std::string_view declaration);
// Whether a property is an event. The Delphi 5 to 7 reading takes the whole
// declaration: the rest after "property" starts with "On" or holds "event",
// in any case. Today's reading takes the name and the type: a name of "On"
// (any case) and a capital, digit or "_", or a type that holds "Event".
TMemberKind PropertyKindOf(std::string_view declaration);
TMemberKind PropertyKindOf(std::string_view name, std::string_view type);

// The member line of the older string form: "PUBLIC | procedure Paint;".
std::string MemberLine(const TMember& member);

// Counts of the non-private members of each group: they decide which popups
// a class topic links and which member writers run.
struct TGroupCounts {
  int Methods = 0;
  int Events = 0;
  int Properties = 0;
  int Of(TMemberKind kind) const;
};
TGroupCounts CountGroups(const TClassDecl& cls);

}  // namespace qm
