#pragma once
// The site's files on disk.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "compiler/HtmlSite.h"
#include "text/FileStream.h"

namespace qm::compiler {

// The file in a site folder that names the files the site wrote.
inline constexpr const char* kManifestName = ".quillmark-files";
inline constexpr const char* kManifestHeader = "Quillmark site files 1";

// Writes a site into Folder so that every file is complete or absent, no
// link planted in the site is ever written through, and a reader of Folder
// sees the earlier site or the new one, never a mixture:
// - The files go into a private build folder beside Folder (named
//   ".quillmark-site-" and six characters, locked while the run lives). Files
//   of the earlier site that hold the same bytes are linked there, not
//   rewritten (their time stamps stay); files of the earlier site that this
//   one does not write are linked there too, links among them as links. A
//   link where a file or folder of the site goes is replaced, never followed.
// - Commit swaps the build folder's site with Folder in one step (or renames
//   it there when Folder is missing) and removes the earlier site.
// - A build folder whose run was killed is removed by the next run there.
// - When Folder is a mount point of its own the swap cannot be done: the
//   build folder is inside Folder and Commit renames the changed files one by
//   one over their places.
// - The site records the files it wrote in a manifest in Folder
//   (kManifestName: a first line naming the format, then one file a line).
//   A file an earlier site recorded that this one does not write is left
//   out; files the site never wrote (the author's own) stay.
// The site folder given through a link is the folder the link names.
// The files are written on a thread of the sink's own while the caller
// renders the next ones; an error is raised by the next Put or by Commit.
// Without Commit the build folder is removed. Makes the folders it needs.
// Errors (EAppError): "Cannot create folder ...", "Cannot create file ...",
// "Cannot write file ..." naming the file's place in Folder.
class TFolderSink : public TSiteSink {
 public:
  explicit TFolderSink(std::string folder);
  ~TFolderSink() override;
  TFolderSink(const TFolderSink&) = delete;
  TFolderSink& operator=(const TFolderSink&) = delete;
  void Put(const std::string& name, std::string_view bytes) override;
  // Waits for the files and gathers the whole site in the build folder.
  // Returns that folder (with a trailing "/"), where more files may be
  // made before Commit, or empty when the site is whole only after Commit
  // (Folder a mount point).
  std::string Prepare();
  // A file this site owns though it is not handed to Put (made later, as the
  // .chm is): an earlier one is kept, not removed as stale; call before Prepare.
  void Own(const std::string& name);
  void Commit();
  const std::string& Folder() const { return FFolder; }
  // After Commit: how many files were written, and how many already held their bytes.
  std::size_t Written() const { return FWritten; }
  std::size_t Unchanged() const { return FUnchanged; }

 private:
  struct TFile {
    std::string Name;
    std::string Bytes;
  };
  void WriteQueued();
  void Write(const TFile& file);
  void StopWriter();
  void RethrowWriterError();
  void MakeSubfolders(const std::string& root, const std::string& name, std::set<std::string>& made);
  bool CarryOver(const std::string& relative);
  void ReadManifest();
  std::string ManifestText(bool ownedOnlyWhenThere) const;
  void RemoveStaleInPlace();
  bool FolderOnWayIsLink(const std::string& name);
  void CommitFileByFile();

  std::string FFolder;      // with a trailing "/"
  std::unique_ptr<TOwnedFolder> FOwned;
  std::string FBuild;       // the build folder, with a trailing "/"; empty once committed
  std::string FBuildSite;   // where the files go: FBuild, or the site folder inside it
  bool FInPlace = false;    // Folder is a mount point: the build folder is inside it
  bool FPrepared = false;
  std::vector<std::string> FNames;  // written into the build folder, in order
  std::set<std::string> FSiteFiles;  // every file of the new site
  std::set<std::string> FOwnedFiles;  // see Own
  std::set<std::string> FOldFiles;    // the earlier site's manifest
  std::set<std::string> FBuildFolders, FFolders;
  std::set<std::string> FRealFolders;  // folders of the earlier site known to be no links
  std::size_t FWritten = 0, FUnchanged = 0;

  // The queue between the caller and the writer thread.
  std::mutex FLock;
  std::condition_variable FWake;   // the writer: work or the end
  std::condition_variable FRoom;   // the caller: the queue has room again
  std::deque<TFile> FQueue;
  std::size_t FQueuedBytes = 0;
  bool FClosing = false;
  std::exception_ptr FError;
  std::thread FWriter;
};

}  // namespace qm::compiler
