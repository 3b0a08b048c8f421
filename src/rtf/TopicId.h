#pragma once
#include <string>
#include <string_view>

namespace qm {

// The one mapping from names (units, classes, members, qualified names) to
// topic ids. A WinHelp context string holds only letters, digits, "_" and
// ".", so every other byte becomes "_": a name cut from a hostile file name
// or source text ("x}y", "back\slash", a line break) can then neither end a
// footnote, start a control word nor break a link template line. Names made
// of identifier characters and dots come back unchanged. Used alike for the
// "#" footnotes, the jumps to them and the link template, so they match.
std::string TopicId(std::string_view name);
// The same, appended to Out.
void AppendTopicId(std::string& out, std::string_view name);
// Whether Name already is a valid topic id (non-empty, allowed bytes only).
bool IsTopicId(std::string_view name);

}  // namespace qm
