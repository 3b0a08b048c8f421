#include "compiler/FolderSink.h"

#include <algorithm>
#include <cerrno>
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

constexpr const char* kBuildPrefix = ".quillmark-site-";

// Build folders in Home whose runs have ended (killed, or the machine went
// down) are removed; those still locked belong to running builds.
void RemoveAbandoned(const std::string& home) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(home, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(kBuildPrefix) && FolderAbandoned(entry.path().string())) RemoveQuietly(entry.path().string());
  }
}

bool IsLink(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}

}  // namespace

TFolderSink::TFolderSink(std::string folder) {
  // A site folder named through a link is the folder the link names.
  const std::string site = ResolveLinks(WithoutSlash(folder));
  FFolder = site + "/";
  const std::string parent = ParentOf(FFolder);
  MakeFolders(parent);
  const bool exists = !PathMissing(site);
  if (exists) MakeFolder(site);  // names a file in the folder's place
  // The swap needs both folders on one file system.
  FInPlace = exists && !SameFileSystem(site, parent);
  const std::string home = FInPlace ? FFolder : parent;
  {
    // Runs starting here take turns, so none removes another's new folder
    // before it is locked.
    TFolderLock lock(home + kBuildPrefix);
    RemoveAbandoned(home);
    FOwned = std::make_unique<TOwnedFolder>(home + kBuildPrefix);
  }
  ReadManifest();
  FBuild = FOwned->Path() + "/";
  FBuildSite = FInPlace ? FBuild : FBuild + "site/";
  if (!FInPlace) {
    try {
      MakeFolder(FBuildSite);  // with the permissions a new folder gets, unlike the build folder
    } catch (...) {
      RemoveQuietly(FBuild);
      throw;
    }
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
  FSiteFiles.insert(file.Name);
  if (FInPlace) {
    if (FileHolds(place, file.Bytes)) {
      ++FUnchanged;
      return;
    }
    MakeSubfolders(FBuildSite, file.Name, FBuildFolders);
  } else {
    MakeSubfolders(FBuildSite, file.Name, FBuildFolders);
    // The earlier file itself, when it holds these bytes and no link leads to it.
    if (!FolderOnWayIsLink(file.Name) && LinkIfHolds(place, file.Bytes, FBuildSite + file.Name)) {
      ++FUnchanged;
      return;
    }
  }
  // A new file in a folder of our own: no link or device can be in its place.
  WriteNewFile(FBuildSite + file.Name, file.Bytes, place);
  FNames.push_back(file.Name);
  ++FWritten;
}

bool TFolderSink::FolderOnWayIsLink(const std::string& name) {
  for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    std::string folder = name.substr(0, slash);
    if (FRealFolders.count(folder)) continue;
    if (IsLink(FFolder + folder)) return true;
    FRealFolders.insert(folder);
  }
  return false;
}

void TFolderSink::MakeSubfolders(const std::string& root, const std::string& name, std::set<std::string>& made) {
  for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    std::string folder = name.substr(0, slash);
    if (!made.insert(folder).second) continue;
    // A link where a folder of the site goes is replaced, never followed.
    if (IsLink(root + folder)) RemoveFileQuietly(root + folder);
    MakeFolder(root + folder);
  }
}

// Links what the earlier site holds under Relative (empty or ending in "/")
// and this one does not write into the build folder, as it is, but for the
// files the earlier site wrote and this one no longer does. False when
// nothing under Relative was kept and something was left out.
bool TFolderSink::CarryOver(const std::string& relative) {
  namespace fs = std::filesystem;
  std::error_code error;
  bool kept = false, dropped = false;
  for (const auto& entry : fs::directory_iterator(FFolder + relative, error)) {
    const std::string leaf = entry.path().filename().string();
    // Build folders of earlier versions, killed inside the site, are dropped;
    // the manifest is written anew.
    if (relative.empty() && (leaf.starts_with(kBuildPrefix) || leaf == kManifestName)) continue;
    const std::string name = relative + leaf;
    const fs::file_status status = entry.symlink_status(error);
    const bool folder = fs::is_directory(status);
    if (FSiteFiles.count(name)) {
      if (folder) throw EAppError("Cannot create file \"" + FFolder + name + "\". " + SystemReason(EISDIR));
      kept = true;
    } else if (FBuildFolders.count(name)) {
      if (folder) CarryOver(name + "/");
      else if (!fs::is_symlink(status))
        throw EAppError("Cannot create folder \"" + FFolder + name + "\". " + SystemReason(ENOTDIR));
      kept = true;
    } else if (folder) {
      MakeFolder(FBuildSite + name);
      if (CarryOver(name + "/")) {
        kept = true;
      } else {
        // Held only files of the earlier site: goes with them.
        std::filesystem::remove(FBuildSite + name, error);
        error.clear();
        dropped = true;
      }
    } else if (FOldFiles.count(name) && !FOwnedFiles.count(name)) {
      dropped = true;  // the earlier site's, no longer written
    } else {
      LinkEntry(FFolder + name, FBuildSite + name);
      kept = true;
    }
  }
  if (error) throw EAppError("Cannot open folder \"" + FFolder + relative + "\". " + error.message());
  return kept || !dropped;
}

void TFolderSink::Own(const std::string& name) { FOwnedFiles.insert(name); }

// Only a regular file of the expected form counts; a name that could lead
// out of the site is never recorded.
void TFolderSink::ReadManifest() {
  const std::string path = FFolder + kManifestName;
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return;
  std::string text;
  try {
    text = ReadFileBytes(path);
  } catch (const EAppError&) {
    return;  // an unreadable manifest: nothing is taken for stale
  }
  size_t at = text.find('\n');
  if (at == std::string::npos || text.substr(0, at) != kManifestHeader) return;
  while (++at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(at, end - at);
    at = end;
    const bool safe = !name.empty() && name.front() != '/' && name.find("//") == std::string::npos &&
                      name.back() != '/' && ("/" + name + "/").find("/../") == std::string::npos &&
                      ("/" + name + "/").find("/./") == std::string::npos && name.find('\0') == std::string::npos;
    if (safe) FOldFiles.insert(std::move(name));
  }
}

std::string TFolderSink::ManifestText(bool ownedOnlyWhenThere) const {
  std::set<std::string> names = FSiteFiles;
  for (const std::string& name : FOwnedFiles)
    if (!ownedOnlyWhenThere || !PathMissing(FBuildSite + name)) names.insert(name);
  std::string text = std::string(kManifestHeader) + "\n";
  for (const std::string& name : names) text += name + "\n";
  return text;
}

// A site written file by file into its own folder (a mount point) removes
// the earlier site's files itself, never through a link.
void TFolderSink::RemoveStaleInPlace() {
  for (const std::string& name : FOldFiles) {
    if (FSiteFiles.count(name) || FOwnedFiles.count(name) || FolderOnWayIsLink(name)) continue;
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(FFolder + name, error))) continue;
    RemoveFileQuietly(FFolder + name);
  }
}

std::string TFolderSink::Prepare() {
  if (!FPrepared) {
    StopWriter();
    RethrowWriterError();
    if (!FInPlace && !PathMissing(WithoutSlash(FFolder))) CarryOver("");
    FPrepared = true;
  }
  return FInPlace || FBuild.empty() ? std::string() : FBuildSite;
}

void TFolderSink::CommitFileByFile() {
  for (const std::string& name : FNames) {
    MakeSubfolders(FFolder, name, FFolders);
    RenameFile(FBuildSite + name, FFolder + name);
  }
}

void TFolderSink::Commit() {
  Prepare();
  if (FBuild.empty()) return;
  if (FInPlace) {
    CommitFileByFile();
    RemoveStaleInPlace();
    // The .chm of an in-place site is made after Commit: what it owns is recorded now.
    WriteFileAtomically(FFolder + kManifestName, ManifestText(false));
  } else {
    WriteNewFile(FBuildSite + kManifestName, ManifestText(true), FFolder + kManifestName);
    const std::string site = WithoutSlash(FFolder), built = WithoutSlash(FBuildSite);
    if (!RenameFolderIfMissing(built, site)) {
      CopyFolderMode(site, built);
      // One step: a reader sees the earlier site or this one. A file system
      // that cannot swap folders gets the changed files one by one.
      if (!ExchangePaths(built, site)) CommitFileByFile();
    }
  }
  FNames.clear();
  RemoveQuietly(FBuild);  // the earlier site, after the swap
  FBuild.clear();
}

}  // namespace qm::compiler
