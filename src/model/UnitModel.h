#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// What the parser learns of a unit's interface section: plain values, made
// once per scan and read by every writer. Offsets are 0-based into the bytes
// of the unit file; lines are 1-based (CR LF, LF and a lone CR each end one).

enum class TVisibility : std::uint8_t { Private, Protected, Public, Published };

// The kind of a member by its keyword; a property is an event when its
// declaration says so (Classify in UnitModel.cpp has the rule).
enum class TMemberKind : std::uint8_t { Constructor, Destructor, Function, Procedure, Property, Event };

// The three member topic groups: their popups, headings and link template rules.
enum class TMemberGroup : std::uint8_t { Method, Event, Property };

// Grows with the syntax of later Delphi versions (records with methods, helpers).
enum class TClassKind : std::uint8_t { Class, Interface, Object, Exception };

// Where a declaration stands in the unit file.
struct TSourcePos {
  std::int32_t Offset = 0;
  std::int32_t Line = 0;
};

struct TMember {
  TVisibility Visibility = TVisibility::Public;
  TMemberKind Kind = TMemberKind::Procedure;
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

  TMemberGroup Group() const;
  bool IsPrivate() const { return Visibility == TVisibility::Private; }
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

// The rules that turn a member's declaration into its name and kind, in one
// place for every syntax mode. Name: the second word, words being separated
// by blanks, "(", ":", ";", "[" and control characters. A property (the
// parser knows the keyword) is an event when the rest of its declaration
// starts with "On" or holds "event", in any case.
std::string_view MemberNameOf(std::string_view declaration);
TMemberKind PropertyKindOf(std::string_view declaration);

// The member line of the older string form: "PUBLIC | procedure Paint;".
std::string MemberLine(const TMember& member);

// Counts of the non-private members of each group: they decide which popups
// a class topic links and which member writers run.
struct TGroupCounts {
  int Methods = 0;
  int Events = 0;
  int Properties = 0;
  int Of(TMemberGroup group) const;
};
TGroupCounts CountGroups(const TClassDecl& cls);

}  // namespace qm
