#pragma once
// A help project compiled into its HTML site (and HTML Help file): the one
// build behind the command line's --html and the window's Build Help.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compiler/HtmlHelpProject.h"
#include "compiler/SiteMap.h"
#include "text/Errors.h"

namespace qm::compiler {

struct THelpBuildOptions {
  std::string Folder;  // the site's folder, absolute
  bool Chm = false;    // also the HTML Help project, and the .chm where chmcmd is installed
  std::optional<std::string> ReferenceUrl;
  std::vector<std::string> AllowOutside;  // folders besides the project's the help may be read from
  int ChmTimeLimit = kDefaultChmTimeLimit;
  // The project's text, where it is not (yet) the file's: the window's list unsaved.
  std::optional<std::string> ProjectText;
  // Told on the building thread after each topic page is handed on: pages
  // so far and in all; before the first, (0, 0) while the help is read.
  std::function<void(std::size_t pages, std::size_t topics)> Progress;
  // Asked with each file; true stops the build with EBuildCancelled and
  // leaves the site's folder as it was.
  std::function<bool()> Cancelled;
};

class EBuildCancelled : public EAppError {
 public:
  EBuildCancelled() : EAppError("Build cancelled") {}
};

struct THelpBuildResult {
  std::string StartPage;  // Folder/index.html
  std::size_t TopicPages = 0;
  // The map's and the site's problems, a contents file that could not be read first.
  std::vector<TProblem> Problems;
  // A file of the help could not be read: the site lacks it.
  bool Unreadable = false;
  std::string HtmlHelpProject;      // Folder/Name.hhp, with Chm
  std::optional<TChmBuild> ChmBuild;  // with Chm: what chmcmd did
  std::string ChmFile;              // Folder/Name.chm
};

// Reads the project and its topic files and writes the site into Folder, in
// place only when whole. Raises EAppError when the project cannot be read or
// the site cannot be written, EBuildCancelled when stopped.
THelpBuildResult BuildHelpSite(const std::string& projectPath, const THelpBuildOptions& options);

}  // namespace qm::compiler
