#include "HelpSite.h"

#include <filesystem>
#include <iostream>
#include <optional>

#include "compiler/FolderSink.h"
#include "compiler/HtmlHelpProject.h"
#include "compiler/HtmlSite.h"
#include "compiler/SiteMap.h"
#include "text/Errors.h"
#include "text/StringList.h"

namespace qm::cli {
namespace {

namespace fs = std::filesystem;
using namespace qm::compiler;

// A picture file larger than this is not read: no help holds such a bitmap.
constexpr std::uintmax_t kMaxPictureFile = 64u << 20;

std::string ProjectName(const std::string& projectPath) {
  std::string name = fs::path(projectPath).stem().string();
  return name.empty() ? "Help" : name;
}

void PrintProblem(const TProblem& problem) {
  std::cerr << "warning: " << problem.File;
  if (!problem.Topic.empty()) std::cerr << ": topic " << problem.Topic;
  std::cerr << ": " << problem.Message << "\n";
}

}  // namespace

int CompileHelp(const TCliOptions& options, const std::string& projectPath) {
  THelp help;
  try {
    help = LoadHelp(projectPath, options.AllowOutside);
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  bool unreadable = help.HadUnreadableFile;
  std::vector<TProblem> extra;

  TSiteOptions siteOptions;
  if (options.ReferenceUrl) siteOptions.ReferenceUrl = *options.ReferenceUrl;
  if (!help.Project.ContentsFile.empty()) {
    try {
      siteOptions.ContentsText = ReadFileBytes(help.Project.ContentsFile);
    } catch (const EAppError& e) {
      extra.push_back({help.Project.ContentsFile, "", std::string(e.what()) + "; contents built from the topics"});
      unreadable = true;
    }
  }
  // {bmc name} pictures are looked for in the bitmap folders, then beside the
  // project; only inside the folders the help may be read from.
  std::vector<fs::path> pictureFolders(help.Project.BitmapFolders.begin(), help.Project.BitmapFolders.end());
  pictureFolders.push_back(fs::path(projectPath).parent_path());
  siteOptions.ReadPictureFile = [&](const std::string& name, std::string& refusal) -> std::optional<std::string> {
    for (const fs::path& folder : pictureFolders) {
      std::error_code error;
      fs::path path = (folder / name).lexically_normal();
      if (!fs::is_regular_file(path, error)) continue;
      if (!InsideFolders(help.ReadableFolders, path.string())) {
        if (refusal.empty()) refusal = "picture " + OutsideMessage(0, path.string());
        continue;
      }
      if (fs::file_size(path, error) > kMaxPictureFile) continue;
      try {
        return ReadFileBytes(path.string());
      } catch (const EAppError&) {
      }
    }
    return std::nullopt;
  };

  TSiteMap map(help, siteOptions);
  const std::string folder = fs::absolute(*options.HtmlDir).lexically_normal().string();
  const std::string name = ProjectName(projectPath);
  TSiteResult site;
  std::optional<TChmBuild> build;
  try {
    TFolderSink sink(folder);
    site = WriteHtmlSite(map, sink);
    if (options.Chm) WriteHtmlHelpProject(map, name, site.Files, sink);
    // The .chm is made among the new site's files, before they are put in place.
    const std::string staged = sink.Prepare();
    if (options.Chm && !staged.empty() && FindProgram("chmcmd"))
      build = BuildChm(map, staged, name, site.Files, folder, options.ChmTimeLimit);
    sink.Commit();
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  site.Problems.insert(site.Problems.begin(), extra.begin(), extra.end());
  for (const TProblem& problem : site.Problems) PrintProblem(problem);

  const fs::path start = fs::path(folder) / kStartPage;
  if (!options.Quiet)
    std::cout << "site -> " << start.string() << " (" << map.Topics.size() << " topic pages)\n";
  bool failed = unreadable;
  if (options.Chm) {
    if (!options.Quiet) std::cout << "HTML Help project -> " << (fs::path(folder) / (name + ".hhp")).string() << "\n";
    // A site folder that is a mount point of its own is whole only now.
    if (!build) build = BuildChm(map, folder, name, site.Files, folder, options.ChmTimeLimit);
    for (const std::string& line : SplitLines(build->Output))
      if (!line.empty() && (!options.Quiet || !build->Built)) std::cerr << "chmcmd: " << line << "\n";
    if (build->Built) {
      if (!options.Quiet) std::cout << "chm -> " << (fs::path(folder) / (name + ".chm")).string() << "\n";
    } else if (!build->Found) {
      std::cerr << "note: " << build->Message << "\n";
    } else {
      std::cerr << "error: " << build->Message << "\n";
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
