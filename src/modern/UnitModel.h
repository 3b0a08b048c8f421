#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/UnitModel.h"
#include "modern/PasLexer.h"

namespace qm::modern {

// Where a declaration stands, for its description: Begin at its first
// attribute or first word, Word at its first word after the attributes, End
// just past its last ";" (directives included).
struct TSourceSpan {
  std::uint32_t Begin = 0;
  std::uint32_t End = 0;
  std::uint32_t Word = 0;
};

struct TMember {
  TMemberKind Kind = TMemberKind::Method;
  TVisibility Visibility = TVisibility::Public;
  bool IsClassMember = false;  // class procedure, class operator, class property
  // As written, "&" dropped, type parameters kept: "GetNodeData<T>".
  std::string Name;
  // The name without type parameters: what overloads share.
  std::string BaseName;
  // The source text from the first word through the directives, comments
  // and attributes left out, white space folded to single blanks.
  std::string Declaration;
  TSourceSpan Span;
};

enum class TTypeKind : std::uint8_t { Class, Interface, DispInterface, Record, Object, ClassHelper, RecordHelper };
std::string_view TypeKindText(TTypeKind kind);  // "class", "record helper", ...

// A class, interface, record, object or helper documented with its members.
struct TTypeDecl {
  TTypeKind Kind = TTypeKind::Class;
  // Qualified within the unit for nested types, with type parameters and
  // without constraints: "TOuter.TInner", "TTree<T>".
  std::string Name;
  // The same without type parameters anywhere: "TOuter.TInner", "TTree".
  std::string BaseName;
  // The heading as written: "TTree<T: class> = class(TBase, IFoo)".
  std::string Declaration;
  std::string Outer;  // the enclosing type's Name, empty at unit level
  TSourceSpan Span;   // End: the end of the heading, for a comment after it
  std::vector<TMember> Members;
};

// A constant, routine or other type: one line of the unit topic.
struct TSimpleDecl {
  std::string Name;
  std::string Declaration;
  TSourceSpan Span;
};

struct TUnitModel {
  std::string Name;  // as the heading gives it: "Lib.Core"
  std::uint32_t UnitKeyword = 0;
  std::uint32_t HeadingEnd = 0;
  std::uint32_t InterfaceKeyword = 0;
  // Types documented with members, each nested type after the type that holds it.
  std::vector<TTypeDecl> Classes;
  std::vector<TSimpleDecl> Types;
  std::vector<TSimpleDecl> Routines;
  std::vector<TSimpleDecl> Constants;
  // Every comment up to the implementation section, in text order.
  std::vector<TCommentSpan> Comments;
};

// Members of one kind that share a name (overloads), in order of first
// appearance; each group lists indexes into TTypeDecl::Members.
std::vector<std::vector<std::size_t>> GroupOverloads(const TTypeDecl& type, TMemberKind kind);

}  // namespace qm::modern
