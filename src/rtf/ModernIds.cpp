/*
 * Plans the topic ids of one unit and resolves cref strings against the ids of a project's units.
 * PlanModernIds claims ids through a registry that remembers a case-folded hash of each: first the
 * unit, then every class with its three popup ids, and only then the members, so a clash suffixes
 * a member rather than a type. TProjectSymbols::AddUnit takes the same unit name, model and
 * planned ids and fills the qualified, short and unit-name maps that Resolve reads. Resolve finds
 * only what was added before it.
 */
#include "rtf/ModernIds.h"

#include <unordered_set>

#include "rtf/TopicId.h"
#include "text/Ascii.h"

namespace qm {

namespace {

// Hands out ids, each at most once whatever its letter case.
class TIdRegistry {
 public:
  // A clash is judged on the 64-bit folded hash, not on the text. Claiming "Lib.Core.TTree" and
  // then "LIB.CORE.TTREE" returns "LIB.CORE.TTREE_2", and a third claim of either returns a "_3"
  // form. The loop ends at the first suffix whose hash is new.
  std::string Claim(std::string id) {
    if (FTaken.insert(AsciiFoldedFnv1a(id)).second) return id;
    for (int n = 2;; ++n) {
      std::string next = id + "_" + std::to_string(n);
      if (FTaken.insert(AsciiFoldedFnv1a(next)).second) return next;
    }
  }
  void Reserve(std::size_t count) { FTaken.reserve(count); }

 private:
  // Hashes of the claimed ids, folded to one letter case; the text itself is not kept.
  std::unordered_set<std::uint64_t> FTaken;
};

// What a cref names, without type parameters, parameter lists, prefix and "&".
std::string NormaliseCref(std::string_view cref) {
  // Drops a one-letter prefix such as "M:". Traced, "M:TList<T>.Add(T)" gives "TLIST.ADD": the
  // prefix goes, "T" inside "<>" is skipped at depth 1, and the "(" ends the scan.
  if (cref.size() > 2 && cref[1] == ':') cref.remove_prefix(2);
  std::string out;
  int depth = 0;
  for (char c : cref) {
    if (c == '<' || c == '{') {
      ++depth;
    } else if (c == '>' || c == '}') {
      // A stray closer at depth 0 is ignored instead of taking the depth below zero.
      if (depth > 0) --depth;
    } else if (c == '(') {
      break;
    } else if (depth == 0 && c != '&' && c != ' ' && c != '\t') {
      out += c;
    }
  }
  return AsciiUpperCase(out);
}

}  // namespace

std::string TModernIds::Popup(std::size_t classIndex, TMemberKind kind) const {
  const char* suffix = kind == TMemberKind::Method ? "_Methods_Popup"
                       : kind == TMemberKind::Event ? "_Events_Popup"
                                                    : "_Properties_Popup";
  // at() throws std::out_of_range for an index past the planned classes.
  return Classes.at(classIndex) + suffix;
}

TModernIds PlanModernIds(const std::string& unitName, const modern::TUnitModel& model) {
  TIdRegistry registry;
  std::size_t members = 0;
  // Four per class, for the class id and its three popup ids; the extra one is for the unit.
  for (const modern::TTypeDecl& type : model.Classes) members += type.Members.size() + 4;
  registry.Reserve(members + 1);
  TModernIds ids;
  // Claimed first, so the unit's own id never gets a suffix.
  ids.Unit = registry.Claim(TopicId(unitName));
  ids.Classes.reserve(model.Classes.size());
  for (const modern::TTypeDecl& type : model.Classes) {
    const std::string id = registry.Claim(TopicId(unitName + "." + type.BaseName));
    ids.Classes.push_back(id);
    // The popups' ids are taken too, so no member or type can have them.
    for (TMemberKind kind : {TMemberKind::Method, TMemberKind::Event, TMemberKind::Property})
      registry.Claim(ids.Popup(ids.Classes.size() - 1, kind));
  }
  ids.Members.resize(model.Classes.size());
  for (std::size_t c = 0; c < model.Classes.size(); ++c) {
    const modern::TTypeDecl& type = model.Classes[c];
    std::vector<std::string>& members = ids.Members[c];
    // Hidden members keep the empty string that resize gives them, and AddUnit skips those.
    members.resize(type.Members.size());
    // Overloads share the id of the first of them.
    std::unordered_map<std::uint64_t, std::size_t> firstOfName;
    for (std::size_t m = 0; m < type.Members.size(); ++m) {
      const modern::TMember& member = type.Members[m];
      if (IsHidden(member.Visibility)) continue;
      // The key is the folded hash of BaseName, so "Add" and "ADD" form one overload group. Only
      // visible members enter the map, so the copied id is never empty.
      auto [at, added] = firstOfName.emplace(AsciiFoldedFnv1a(member.BaseName), m);
      members[m] = added ? registry.Claim(TopicId(ids.Classes[c] + "." + member.BaseName)) : members[at->second];
    }
  }
  return ids;
}

void TProjectSymbols::AddShort(const std::string& key, const std::string& id) {
  auto [at, added] = FShort.emplace(key, id);
  // Once cleared, a key stays empty, because any later id differs from the empty string and clears
  // it again. Resolve then returns the empty entry, which means not found.
  if (!added && at->second != id) at->second.clear();  // two units declare it: not a short name
}

void TProjectSymbols::AddUnit(const std::string& unitName, const modern::TUnitModel& model, const TModernIds& ids) {
  const std::string unit = AsciiUpperCase(unitName);
  // Keys are upper-cased here and by NormaliseCref, so lookups ignore letter case.
  FUnitNames[ids.Unit] = unit;
  FQualified[unit] = ids.Unit;
  for (std::size_t c = 0; c < model.Classes.size(); ++c) {
    const modern::TTypeDecl& type = model.Classes[c];
    const std::string typeKey = AsciiUpperCase(type.BaseName);
    FQualified.emplace(unit + "." + typeKey, ids.Classes[c]);
    AddShort(typeKey, ids.Classes[c]);
    for (std::size_t m = 0; m < type.Members.size(); ++m) {
      const std::string& id = ids.Members[c][m];
      if (id.empty()) continue;
      const std::string memberKey = typeKey + "." + AsciiUpperCase(type.Members[m].BaseName);
      FQualified.emplace(unit + "." + memberKey, id);
      AddShort(memberKey, id);
    }
  }
}

std::string TProjectSymbols::Resolve(std::string_view cref, const std::string& unitId, std::string_view scope) const {
  const std::string name = NormaliseCref(cref);
  if (name.empty()) return {};
  auto lookup = [&](const std::string& key) -> std::string {
    auto at = FQualified.find(key);
    return at == FQualified.end() ? std::string() : at->second;
  };
  if (std::string id = lookup(name); !id.empty()) return id;
  const auto unitAt = FUnitNames.find(unitId);
  if (unitAt != FUnitNames.end()) {
    // From the innermost type outwards, then the unit itself.
    std::string outer = AsciiUpperCase(scope);
    while (!outer.empty()) {
      // With scope "TOuter.TInner", name "FOO" and unit "LIB.CORE", this tries
      // "LIB.CORE.TOUTER.TINNER.FOO", then "LIB.CORE.TOUTER.FOO". After the loop it tries
      // "LIB.CORE.FOO".
      if (std::string id = lookup(unitAt->second + "." + outer + "." + name); !id.empty()) return id;
      const std::size_t dot = outer.rfind('.');
      outer.resize(dot == std::string::npos ? 0 : dot);
    }
    if (std::string id = lookup(unitAt->second + "." + name); !id.empty()) return id;
  }
  // The short map holds only type and type-member keys whose every declaration gave the same id.
  auto at = FShort.find(name);
  return at == FShort.end() ? std::string() : at->second;
}

}  // namespace qm
