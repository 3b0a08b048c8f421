#pragma once
// The site's files on disk.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/HtmlSite.h"

namespace qm::compiler {

// Writes the files into a fresh build folder inside Folder, then Commit
// renames each over its place in Folder: a site that fails half-way leaves
// the earlier site as it was, and every file is complete or absent. Without
// Commit the build folder is removed. Makes the folders it needs.
// Errors (EAppError): "Cannot create folder ...", "Cannot create file ...",
// "Cannot write file ..." naming the file's place in Folder.
class TFolderSink : public TSiteSink {
 public:
  explicit TFolderSink(std::string folder);
  ~TFolderSink() override;
  TFolderSink(const TFolderSink&) = delete;
  TFolderSink& operator=(const TFolderSink&) = delete;
  void Put(const std::string& name, std::string_view bytes) override;
  void Commit();
  const std::string& Folder() const { return FFolder; }

 private:
  void MakeSubfolders(const std::string& root, const std::string& name, std::set<std::string>& made);
  std::string FFolder;  // with a trailing "/"
  std::string FBuild;   // the build folder, with a trailing "/"; empty once committed
  std::vector<std::string> FNames;
  std::set<std::string> FBuildFolders, FFolders;
};

}  // namespace qm::compiler
