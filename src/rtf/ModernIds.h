#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "modern/UnitModel.h"

namespace qm {

// Topic ids of the Delphi 12 mode: a declaration's qualified name, the way
// the library reference names its pages. The unit's topic is its name
// ("Lib.Core"), a type's the unit and the type ("Lib.Core.TTree",
// "Lib.Core.TOuter.TInner"), a member's the type and the member
// ("Lib.Core.TTree.GetNodeData"); a popup list is the type's id and
// "_Methods_Popup", "_Events_Popup" or "_Properties_Popup". Type parameters
// are left out of ids (titles and headings keep them), every other
// character that a context string cannot hold becomes "_" (TopicId), and
// an id that would repeat an earlier one of the unit (context strings ignore
// letter case) gets "_2", "_3", ... . Overloads share their member's id.
struct TModernIds {
  std::string Unit;
  std::vector<std::string> Classes;  // per class of the model
  // Per class, per member: the id of its topic; empty for a hidden member.
  std::vector<std::vector<std::string>> Members;

  std::string Popup(std::size_t classIndex, TMemberKind kind) const;
};

TModernIds PlanModernIds(const std::string& unitName, const modern::TUnitModel& model);

// The declarations of the units of one help project, to turn a
// <see cref="..."/> into a jump. A cref is found as written, qualified or
// not: relative to the type it is written in and the types around it,
// relative to its unit, or by a name that only one unit of the project
// declares. Type parameters ("TList<T>", "TList{T}"), parameter lists and a
// "T:"-style prefix are ignored.
class TProjectSymbols {
 public:
  // UnitName: as the ids were planned with (the file name without ".pas").
  void AddUnit(const std::string& unitName, const modern::TUnitModel& model, const TModernIds& ids);
  // The topic id, or empty when the project has no such declaration.
  // Scope: the BaseName of the type the reference is written in, empty at unit level.
  std::string Resolve(std::string_view cref, const std::string& unitId, std::string_view scope) const;

 private:
  void AddShort(const std::string& key, const std::string& id);

  std::unordered_map<std::string, std::string> FQualified;  // upper-cased qualified name → id
  std::unordered_map<std::string, std::string> FShort;      // type or type.member → id; empty when ambiguous
  std::unordered_map<std::string, std::string> FUnitNames;  // unit id → upper-cased unit name
};

}  // namespace qm
