#pragma once
#include <string_view>

namespace qm::resources {

// The help project template; every line ends in CR LF.
std::string_view PrjFile();

// The class picture as RTF bitmap text, ending with the "}}" that also closes
// the character group the class topic opens before it.
std::string_view PictFile();

}  // namespace qm::resources
