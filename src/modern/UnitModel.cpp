#include "modern/UnitModel.h"

#include <unordered_map>

#include "text/Ascii.h"

namespace qm::modern {

std::string_view TypeKindText(TTypeKind kind) {
  switch (kind) {
    case TTypeKind::Class: return "class";
    case TTypeKind::Interface: return "interface";
    case TTypeKind::DispInterface: return "dispinterface";
    case TTypeKind::Record: return "record";
    case TTypeKind::Object: return "object";
    case TTypeKind::ClassHelper: return "class helper";
    case TTypeKind::RecordHelper: return "record helper";
  }
  return "class";
}

std::vector<std::vector<std::size_t>> GroupOverloads(const TTypeDecl& type, TMemberKind kind) {
  std::vector<std::vector<std::size_t>> groups;
  // A group's place by the name's hash, letters folded to upper case.
  std::unordered_map<std::uint64_t, std::size_t> groupOf;
  for (std::size_t k = 0; k < type.Members.size(); ++k) {
    const TMember& member = type.Members[k];
    if (member.Kind != kind || IsHidden(member.Visibility)) continue;
    auto [at, added] = groupOf.emplace(AsciiFoldedFnv1a(member.BaseName), groups.size());
    if (added) groups.emplace_back();
    groups[at->second].push_back(k);
  }
  return groups;
}

}  // namespace qm::modern
