#include "compiler/FolderSink.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "text/Errors.h"
#include "text/FileStream.h"

namespace qm::compiler {
namespace {

// Files rendered but not yet written, at most: the caller waits beyond it.
constexpr std::size_t kMaxQueuedBytes = 32u << 20;

void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    MakeFolder(path.substr(0, slash));
}

std::string WithoutSlash(const std::string& folder) {
  return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

// The folder that holds Folder (given with a trailing "/"), with a trailing "/".
std::string ParentOf(const std::string& folder) {
  const std::string path = WithoutSlash(folder);
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

void RemoveQuietly(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

TFolderSink::TFolderSink(std::string folder) : FFolder(std::move(folder)) {
  if (!FFolder.empty() && FFolder.back() != '/') FFolder += '/';
  FWhole = PathMissing(WithoutSlash(FFolder));
  if (FWhole) {
    // Built beside its place, so that one rename puts the whole site there.
    const std::string parent = ParentOf(FFolder);
    MakeFolders(parent);
    FBuild = MakeTemporaryFolder(parent + ".quillmark-site-") + "/";
    FBuildSite = FBuild + "site/";
    try {
      MakeFolder(FBuildSite);  // with the permissions a new folder gets, unlike the build folder
    } catch (...) {
      RemoveQuietly(FBuild);
      throw;
    }
  } else {
    MakeFolders(FFolder);
    FBuild = MakeTemporaryFolder(FFolder + ".quillmark-site-") + "/";
    FBuildSite = FBuild;
  }
  FWriter = std::thread([this] { WriteQueued(); });
}

TFolderSink::~TFolderSink() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FQueue.clear();  // not committed: what is still queued is not wanted
  }
  StopWriter();
  if (!FBuild.empty()) RemoveQuietly(FBuild);
}

void TFolderSink::StopWriter() {
  if (!FWriter.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FClosing = true;
  }
  FWake.notify_one();
  FWriter.join();
}

void TFolderSink::RethrowWriterError() {
  std::exception_ptr error;
  {
    std::lock_guard<std::mutex> lock(FLock);
    error = FError;
  }
  if (error) std::rethrow_exception(error);
}

void TFolderSink::Put(const std::string& name, std::string_view bytes) {
  {
    std::unique_lock<std::mutex> lock(FLock);
    FRoom.wait(lock, [&] { return FError || FQueuedBytes < kMaxQueuedBytes; });
    if (FError) std::rethrow_exception(FError);
    FQueue.push_back({name, std::string(bytes)});
    FQueuedBytes += bytes.size();
  }
  FWake.notify_one();
}

// The writer thread: takes whatever is queued in one go, so that the two
// threads seldom wait for each other.
void TFolderSink::WriteQueued() {
  std::deque<TFile> batch;
  while (true) {
    {
      std::unique_lock<std::mutex> lock(FLock);
      FWake.wait(lock, [&] { return FClosing || !FQueue.empty(); });
      if (FQueue.empty()) return;
      batch.swap(FQueue);
    }
    for (const TFile& file : batch) {
      bool failed = false;
      try {
        Write(file);
      } catch (...) {
        std::lock_guard<std::mutex> lock(FLock);
        FError = std::current_exception();
        FQueue.clear();
        failed = true;
      }
      if (failed) break;
    }
    {
      std::lock_guard<std::mutex> lock(FLock);
      for (const TFile& file : batch) FQueuedBytes -= std::min(FQueuedBytes, file.Bytes.size());
    }
    batch.clear();
    FRoom.notify_one();
  }
}

void TFolderSink::Write(const TFile& file) {
  const std::string place = FFolder + file.Name;
  if (!FWhole && FileHolds(place, file.Bytes)) {
    ++FUnchanged;
    return;
  }
  MakeSubfolders(FBuildSite, file.Name, FBuildFolders);
  // A new file in a folder of our own: no link or device can be in its place.
  WriteNewFile(FBuildSite + file.Name, file.Bytes, place);
  FNames.push_back(file.Name);
  ++FWritten;
}

void TFolderSink::MakeSubfolders(const std::string& root, const std::string& name, std::set<std::string>& made) {
  for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    std::string folder = name.substr(0, slash);
    if (made.insert(folder).second) MakeFolder(root + folder);
  }
}

void TFolderSink::Commit() {
  StopWriter();
  RethrowWriterError();
  if (FBuild.empty()) return;
  // A folder that appeared at Folder since (or another file system there)
  // takes the files one by one, as an earlier site does.
  if (!FWhole || !TryRename(WithoutSlash(FBuildSite), WithoutSlash(FFolder))) {
    if (FWhole) MakeFolders(FFolder);
    for (const std::string& name : FNames) {
      MakeSubfolders(FFolder, name, FFolders);
      RenameFile(FBuildSite + name, FFolder + name);
    }
  }
  FNames.clear();
  RemoveQuietly(FBuild);
  FBuild.clear();
}

}  // namespace qm::compiler
