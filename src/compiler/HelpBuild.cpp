#include "compiler/HelpBuild.h"

#include <filesystem>
#include <thread>

#include "compiler/FolderSink.h"
#include "compiler/HtmlSite.h"
#include "compiler/Png.h"
#include "text/FileStream.h"

namespace qm::compiler {
namespace {

namespace fs = std::filesystem;

std::string ProjectName(const std::string& projectPath) {
  std::string name = fs::path(projectPath).stem().string();
  return name.empty() ? "Help" : name;
}

// Passes each file on, telling how far the topic pages are and asking
// whether to stop; only on the building thread, where a window may handle
// its events.
class TWatchedSink : public TSiteSink {
 public:
  TWatchedSink(TSiteSink& inner, const THelpBuildOptions& options, const TSiteMap& map)
      : FInner(inner), FOptions(options), FPages(map.Topics.size()), FOwner(std::this_thread::get_id()) {
    for (const auto& topic : map.Topics) FTopicPages.push_back(topic.Page);
  }
  void Put(const std::string& name, std::string_view bytes) override {
    const bool owner = std::this_thread::get_id() == FOwner;
    if (owner && FOptions.Cancelled && FOptions.Cancelled()) throw EBuildCancelled();
    FInner.Put(name, bytes);
    if (owner && FDone < FTopicPages.size() && name == FTopicPages[FDone]) {
      ++FDone;
      if (FOptions.Progress) FOptions.Progress(FDone, FPages);
    }
  }

 private:
  TSiteSink& FInner;
  const THelpBuildOptions& FOptions;
  std::size_t FPages;
  std::vector<std::string> FTopicPages;
  std::size_t FDone = 0;
  std::thread::id FOwner;
};

}  // namespace

THelpBuildResult BuildHelpSite(const std::string& projectPath, const THelpBuildOptions& options) {
  if (options.Progress) options.Progress(0, 0);
  THelp help = options.ProjectText ? LoadHelp(*options.ProjectText, projectPath, options.AllowOutside)
                                   : LoadHelp(projectPath, options.AllowOutside);
  THelpBuildResult result;
  result.Unreadable = help.HadUnreadableFile;
  std::vector<TProblem> extra;

  TSiteOptions siteOptions;
  if (options.ReferenceUrl) siteOptions.ReferenceUrl = *options.ReferenceUrl;
  if (!help.Project.ContentsFile.empty()) {
    try {
      siteOptions.ContentsText = ReadFileBytes(help.Project.ContentsFile);
    } catch (const EAppError& e) {
      extra.push_back({help.Project.ContentsFile, "", std::string(e.what()) + "; contents built from the topics"});
      result.Unreadable = true;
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
      if (fs::file_size(path, error) > kMaxPictureFileBytes) continue;
      try {
        return ReadFileBytes(path.string());
      } catch (const EAppError&) {
      }
    }
    return std::nullopt;
  };

  TSiteMap map(help, siteOptions);
  const std::string& folder = options.Folder;
  const std::string name = ProjectName(projectPath);
  TSiteResult site;
  {
    TFolderSink sink(folder);
    // An earlier .chm is rebuilt (or kept when chmcmd fails) with --chm, and
    // goes with the rest of the earlier site's files without it.
    if (options.Chm) sink.Own(name + ".chm");
    TWatchedSink watched(sink, options, map);
    site = WriteHtmlSite(map, watched);
    if (options.Chm) WriteHtmlHelpProject(map, name, site.Files, watched);
    // The .chm is made among the new site's files, before they are put in place.
    const std::string staged = sink.Prepare();
    if (options.Chm && !staged.empty() && FindProgram("chmcmd"))
      result.ChmBuild = BuildChm(map, staged, name, site.Files, folder, options.ChmTimeLimit);
    sink.Commit();
  }
  result.Problems = std::move(extra);
  result.Problems.insert(result.Problems.end(), site.Problems.begin(), site.Problems.end());
  result.StartPage = (fs::path(folder) / kStartPage).string();
  result.TopicPages = map.Topics.size();
  if (options.Chm) {
    result.HtmlHelpProject = (fs::path(folder) / (name + ".hhp")).string();
    result.ChmFile = (fs::path(folder) / (name + ".chm")).string();
    // A site folder that is a mount point of its own is whole only now.
    if (!result.ChmBuild) result.ChmBuild = BuildChm(map, folder, name, site.Files, folder, options.ChmTimeLimit);
  }
  return result;
}

}  // namespace qm::compiler
