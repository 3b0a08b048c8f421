#include "driver/ProjectFiles.h"

#include <string>

#include "EmbeddedResources.h"
#include "driver/ProjectFiles.h"
#include "driver/ProjectMerge.h"
#include "text/Locale.h"
#include "text/StringList.h"

namespace qm {

std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view pattern, std::string_view with) {
  if (pattern.empty()) return std::string(text);
  const std::string upperText = AnsiUpperCase(text);
  const std::string upperPattern = AnsiUpperCase(pattern);
  std::string out;
  size_t from = 0;
  for (size_t at = upperText.find(upperPattern); at != std::string::npos;
       at = upperText.find(upperPattern, from)) {
    out.append(text.substr(from, at - from));
    out.append(with);
    from = at + pattern.size();
  }
  out.append(text.substr(from));
  return out;
}

std::string ComposeProjectText(std::string_view projectTemplate, std::string_view listText,
                               std::string_view helpFile) {
  return FillProjectTemplate(projectTemplate, listText, helpFile);
}

std::string ComposeProjectText(std::string_view listText, std::string_view helpFile) {
  return ComposeProjectText(resources::PrjFile(), listText, helpFile);
}

}  // namespace qm
