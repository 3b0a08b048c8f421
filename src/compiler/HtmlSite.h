#pragma once
// The HTML help site: a start page with the contents, one page per topic,
// the keyword index, a search page with its index as a script (so that it
// works from file:// without a server), pictures as PNG, and a style sheet
// for the screen and for print.
#include <string>
#include <string_view>
#include <vector>

#include "compiler/SiteMap.h"

namespace qm::compiler {

// Where the files of a site go; names are relative, with "/" between parts.
class TSiteSink {
 public:
  virtual ~TSiteSink() = default;
  virtual void Put(const std::string& name, std::string_view bytes) = 0;
};

struct TSiteResult {
  std::vector<std::string> Files;    // every file written, in order
  std::vector<TProblem> Problems;    // the map's and those met while writing
};

// The site's own files besides the topic pages.
inline constexpr const char* kStartPage = "index.html";
inline constexpr const char* kKeywordPage = "keywords.html";
inline constexpr const char* kSearchPage = "search.html";

TSiteResult WriteHtmlSite(const TSiteMap& map, TSiteSink& sink);

// Text with &, <, > and " as character references.
std::string HtmlEscaped(std::string_view text);

// The style sheet and the script every page loads (SiteAssets.cpp).
extern const char* const kHelpCss;
extern const char* const kHelpJs;

}  // namespace qm::compiler
