#include "HelpSite.h"

#include <filesystem>
#include <new>

#include "compiler/HelpBuild.h"
#include "text/StringList.h"

namespace qm::cli {
namespace {

namespace fs = std::filesystem;
using namespace qm::compiler;

std::string ProblemText(const TProblem& problem) {
  return problem.File + (problem.Topic.empty() ? "" : ": topic " + problem.Topic) + ": " + problem.Message;
}

}  // namespace

int CompileHelp(const TCliOptions& options, const std::string& projectPath, TPrinter& printer) {
  THelpBuildOptions build;
  build.Folder = fs::absolute(*options.HtmlDir).lexically_normal().string();
  build.Chm = options.Chm;
  build.ReferenceUrl = options.ReferenceUrl;
  build.AllowOutside = options.AllowOutside;
  build.ChmTimeLimit = options.ChmTimeLimit;
  // How far the site is, as the scan's progress shows it; a big help takes seconds.
  build.Progress = [&](std::size_t pages, std::size_t topics) {
    // Every page would be a flood of writes on a big help.
    if (topics != 0 && pages % 16 != 0 && pages != topics) return;
    printer.Status(topics == 0 ? std::string("reading the help...")
                               : "writing the site: " + std::to_string(pages) + "/" + std::to_string(topics) +
                                     " pages");
  };
  THelpBuildResult site;
  try {
    site = BuildHelpSite(projectPath, build);
  } catch (const std::bad_alloc&) {
    printer.Error("not enough memory to compile the help \"" + projectPath + "\"");
    return 1;
  } catch (const std::exception& e) {
    printer.Error(e.what());
    return 1;
  }
  for (const TProblem& problem : site.Problems) printer.Warning(ProblemText(problem));

  printer.Done("site -> " + site.StartPage + " (" + std::to_string(site.TopicPages) + " topic pages)");
  bool failed = site.Unreadable;
  if (site.ChmBuild) {
    const TChmBuild& chm = *site.ChmBuild;
    printer.Done("HTML Help project -> " + site.HtmlHelpProject);
    // What chmcmd said matters to a quiet run only when the build failed.
    for (const std::string& line : SplitLines(chm.Output))
      if (!line.empty()) chm.Built ? printer.Detail("chmcmd: " + line) : printer.Problem("chmcmd: " + line);
    if (chm.Built) {
      printer.Done("chm -> " + site.ChmFile);
    } else if (!chm.Found) {
      printer.Problem("note: " + chm.Message);
    } else {
      printer.Error(chm.Message);
      failed = true;
    }
  }
  // Quiet: a count of no warnings is neither a warning nor the total.
  const std::string count = std::to_string(site.Problems.size()) +
                            (site.Problems.size() == 1 ? " warning" : " warnings") + " while compiling the help";
  site.Problems.empty() ? printer.Detail(count) : printer.Problem(count);
  return failed ? 1 : 0;
}

}  // namespace qm::cli
