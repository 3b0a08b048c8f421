#include "compiler/FolderSink.h"

#include <filesystem>

#include "text/Errors.h"
#include "text/FileStream.h"

namespace qm::compiler {
namespace {

void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    MakeFolder(path.substr(0, slash));
}

}  // namespace

TFolderSink::TFolderSink(std::string folder) : FFolder(std::move(folder)) {
  if (!FFolder.empty() && FFolder.back() != '/') FFolder += '/';
  MakeFolders(FFolder);
  FBuild = MakeTemporaryFolder(FFolder + ".quillmark-site-") + "/";
}

TFolderSink::~TFolderSink() {
  if (FBuild.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(FBuild, ignored);
}

void TFolderSink::MakeSubfolders(const std::string& root, const std::string& name, std::set<std::string>& made) {
  for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    std::string folder = name.substr(0, slash);
    if (made.insert(folder).second) MakeFolder(root + folder);
  }
}

void TFolderSink::Put(const std::string& name, std::string_view bytes) {
  const std::string place = FFolder + name;
  MakeSubfolders(FBuild, name, FBuildFolders);
  // A new file in a folder of our own: no link or device can be in its place.
  const std::string path = FBuild + name;
  WriteNewFile(path, bytes, place);
  FNames.push_back(name);
}

void TFolderSink::Commit() {
  for (const std::string& name : FNames) {
    MakeSubfolders(FFolder, name, FFolders);
    const std::string place = FFolder + name;
    RenameFile(FBuild + name, place);
  }
  FNames.clear();
  std::error_code ignored;
  std::filesystem::remove_all(FBuild, ignored);
  FBuild.clear();
}

}  // namespace qm::compiler
