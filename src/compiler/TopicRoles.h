#pragma once
// What each topic of a topic file is to a reader of the library: the unit,
// a class, a class's list of members, a member, or something else. Read from
// the file's own structure (which topic opens which in a window of its own,
// which topic lists which), so that it holds whatever scheme the ids follow;
// the "K" footnotes' first words only decide where the structure is silent.
#include <cstddef>
#include <string>
#include <vector>

#include "compiler/HelpModel.h"

namespace qm::compiler {

enum class TTopicRole { Unit, Class, MemberList, Member, Other };

struct TTopicPlace {
  TTopicRole Role = TTopicRole::Other;
  std::string Label;  // the contents' caption: a class's or member's short name, a list's hotspot text; else empty
};

// One place per topic of File, in its order.
std::vector<TTopicPlace> TopicRoles(const TTopicFile& file);

}  // namespace qm::compiler
