#pragma once
// The HTML Help project beside the site: NAME.hhp (options and the files to
// compile), NAME.hhc (the contents) and NAME.hhk (the keyword index), in the
// forms that Free Pascal's chmcmd and Microsoft's HTML Help Workshop read;
// and running chmcmd when it is installed.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "compiler/HtmlSite.h"
#include "compiler/SiteMap.h"

namespace qm::compiler {

// Topics in one entry of the keyword index at most; a keyword with more is
// split into several entries.
inline constexpr std::size_t kMaxIndexEntryTopics = 200;

// The project's text; Compiled names the .chm to write.
std::string HhpText(const TSiteMap& map, const std::string& name, const std::string& compiled,
                    const std::vector<std::string>& siteFiles);
std::string HhcText(const TSiteMap& map);
std::string HhkText(const TSiteMap& map);

// Writes NAME.hhp, NAME.hhc and NAME.hhk through the sink.
void WriteHtmlHelpProject(const TSiteMap& map, const std::string& name, const std::vector<std::string>& siteFiles,
                          TSiteSink& sink);

// The full path of an executable program found on PATH.
std::optional<std::string> FindProgram(const std::string& name);

struct TChmBuild {
  bool Found = false;   // chmcmd is installed
  bool Built = false;   // the .chm is in place
  std::string Output;   // what chmcmd printed
  std::string Message;  // what to tell the user when it was not built
};

// How long chmcmd may take before it is stopped, unless told otherwise.
inline constexpr int kDefaultChmTimeLimit = 600;

// Compiles FOLDER/NAME.hhp into FOLDER/NAME.chm with chmcmd (through a
// temporary file, so a failed run leaves no half .chm and keeps an older
// one). Folder is where the site's files are (a site's build folder); Shown
// is the site folder messages name. chmcmd is stopped after TimeLimitSeconds.
TChmBuild BuildChm(const TSiteMap& map, const std::string& folder, const std::string& name,
                   const std::vector<std::string>& siteFiles, const std::string& shown,
                   int timeLimitSeconds = kDefaultChmTimeLimit);

// How to get chmcmd on this system.
inline constexpr const char* kChmcmdHint =
    "chmcmd, the CHM compiler of Free Pascal, is not installed; on Debian and Ubuntu it comes with the package "
    "fp-utils (apt-get install fp-utils). The HTML Help project beside the site can also be compiled with "
    "Microsoft HTML Help Workshop on Windows.";

// What to try when chmcmd crashed.
inline constexpr const char* kChmcmdCrashHint =
    ". The site is complete; the HTML Help project beside it can be compiled with Microsoft HTML Help Workshop "
    "on Windows, or with another version of chmcmd.";

}  // namespace qm::compiler
