#include "modern/UnitModel.h"

namespace qm::modern {

std::string_view VisibilityText(TVisibility visibility) {
  switch (visibility) {
    case TVisibility::StrictPrivate: return "strict private";
    case TVisibility::Private: return "private";
    case TVisibility::StrictProtected: return "strict protected";
    case TVisibility::Protected: return "protected";
    case TVisibility::Public: return "public";
    case TVisibility::Published: return "published";
  }
  return "public";
}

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
  for (std::size_t k = 0; k < type.Members.size(); ++k) {
    const TMember& member = type.Members[k];
    if (member.Kind != kind || IsHidden(member.Visibility)) continue;
    bool placed = false;
    for (auto& group : groups) {
      if (SameWord(type.Members[group.front()].BaseName, member.BaseName)) {
        group.push_back(k);
        placed = true;
        break;
      }
    }
    if (!placed) groups.push_back({k});
  }
  return groups;
}

}  // namespace qm::modern
