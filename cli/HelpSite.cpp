#include "HelpSite.h"

#include <filesystem>
#include <iostream>
#include <new>

#include "compiler/HelpBuild.h"
#include "text/StringList.h"

namespace qm::cli {
namespace {

namespace fs = std::filesystem;
using namespace qm::compiler;

void PrintProblem(const TProblem& problem) {
  std::cerr << "warning: " << problem.File;
  if (!problem.Topic.empty()) std::cerr << ": topic " << problem.Topic;
  std::cerr << ": " << problem.Message << "\n";
}

}  // namespace

int CompileHelp(const TCliOptions& options, const std::string& projectPath, bool errIsTerminal) {
  THelpBuildOptions build;
  build.Folder = fs::absolute(*options.HtmlDir).lexically_normal().string();
  build.Chm = options.Chm;
  build.ReferenceUrl = options.ReferenceUrl;
  build.AllowOutside = options.AllowOutside;
  build.ChmTimeLimit = options.ChmTimeLimit;
  // On a terminal, a line that tells how far the site is, as the scan's does;
  // a big help takes seconds.
  bool shown = false;
  auto clear = [&] {
    if (shown) std::cerr << "\r\033[K" << std::flush;
    shown = false;
  };
  if (errIsTerminal && !options.Quiet) {
    build.Progress = [&](std::size_t pages, std::size_t topics) {
      // Every page would be a flood of writes on a big help.
      if (topics != 0 && pages % 16 != 0 && pages != topics) return;
      std::cerr << "\r\033[K";
      if (topics == 0)
        std::cerr << "reading the help...";
      else
        std::cerr << "writing the site: " << pages << "/" << topics << " pages";
      std::cerr << std::flush;
      shown = true;
    };
  }
  THelpBuildResult site;
  try {
    site = BuildHelpSite(projectPath, build);
  } catch (const std::bad_alloc&) {
    clear();
    std::cerr << "error: not enough memory to compile the help \"" << projectPath << "\"\n";
    return 1;
  } catch (const std::exception& e) {
    clear();
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  clear();
  for (const TProblem& problem : site.Problems) PrintProblem(problem);

  if (!options.Quiet) std::cout << "site -> " << site.StartPage << " (" << site.TopicPages << " topic pages)\n";
  bool failed = site.Unreadable;
  if (site.ChmBuild) {
    const TChmBuild& chm = *site.ChmBuild;
    if (!options.Quiet) std::cout << "HTML Help project -> " << site.HtmlHelpProject << "\n";
    for (const std::string& line : SplitLines(chm.Output))
      if (!line.empty() && (!options.Quiet || !chm.Built)) std::cerr << "chmcmd: " << line << "\n";
    if (chm.Built) {
      if (!options.Quiet) std::cout << "chm -> " << site.ChmFile << "\n";
    } else if (!chm.Found) {
      std::cerr << "note: " << chm.Message << "\n";
    } else {
      std::cerr << "error: " << chm.Message << "\n";
      failed = true;
    }
  }
  // Quiet: a count of no warnings is neither a warning nor the total.
  if (!options.Quiet || !site.Problems.empty())
    std::cerr << site.Problems.size() << (site.Problems.size() == 1 ? " warning" : " warnings")
              << " while compiling the help\n";
  return failed ? 1 : 0;
}

}  // namespace qm::cli
