#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace qm {

// Asked for each unit, class and member description as it is written: Id is
// the topic's id, Fresh the description as the writers write it (RTF; empty
// for the placeholder). A text returned is written instead, as it is: RTF the
// caller made in the writers' own words (the author's text of an earlier
// topic file). Null: Fresh stays.
using TCarriedText = std::function<const std::string*(std::string_view id, std::string_view fresh)>;

}  // namespace qm
