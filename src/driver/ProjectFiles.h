#pragma once
#include <string>
#include <string_view>

namespace qm {

// Replaces every occurrence of Pattern, ignoring case by the locale's rules,
// scanning left to right; inserted text is not searched again.
std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view pattern, std::string_view with);

// A project file from Template: every "%files" (any case) becomes ListText
// and every "%helpfile" (any case) HelpFile, in one pass, so nothing
// inserted is replaced again; the result split into lines, each ended by CR LF.
std::string ComposeProjectText(std::string_view projectTemplate, std::string_view listText,
                               std::string_view helpFile);
// The same from the program's project template.
std::string ComposeProjectText(std::string_view listText, std::string_view helpFile);

}  // namespace qm
