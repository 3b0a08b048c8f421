#pragma once
// The site's files on disk.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "compiler/HtmlSite.h"

namespace qm::compiler {

// Writes a site into Folder so that every file is complete or absent and a
// site that fails half-way leaves the earlier one as it was:
// - Folder missing: the files go into a fresh build folder beside it, which
//   Commit renames to Folder in one step.
// - Folder there: a file already holding the same bytes is left untouched
//   (its time stamp too); the others go into a build folder inside Folder
//   and Commit renames each over its place. Files of an earlier site that
//   this one does not write are kept.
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

  std::string FFolder;      // with a trailing "/"
  std::string FBuild;       // the build folder, with a trailing "/"; empty once committed
  std::string FBuildSite;   // where the files go: FBuild, or the site folder inside it
  bool FWhole = false;      // Folder was missing: Commit renames FBuildSite to it
  std::vector<std::string> FNames;  // written into the build folder, in order
  std::set<std::string> FBuildFolders, FFolders;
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
