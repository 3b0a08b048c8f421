#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/OutputSink.h"
#include "text/WriteStream.h"

namespace qm {

// The largest input file read (units, standard lists, projects): a larger one
// is refused instead of being read until memory runs out.
inline constexpr std::uint64_t kMaxInputBytes = 256ull * 1024 * 1024;

// An output file written safely: the bytes go to a new temporary file made
// beside the target, which Close renames over the target only when every
// byte is written and the file closed without error. Until then the earlier
// file stays whole; a stream dropped or failed leaves no temporary behind.
// A target that is a symbolic link is resolved, so the link stays and the
// file it names is replaced; that file's permission bits are kept. A target
// that exists and is not a regular file (a folder, a device, a FIFO) is
// refused. Writes are buffered, so that many small pieces cost few calls.
class TFileStream : public TWriteStream {
 public:
  // Errors: "Cannot create file "%s". %s".
  explicit TFileStream(const std::string& path);
  ~TFileStream();  // abandons the file unless Close() succeeded
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  // Error: "Cannot write file "%s". %s".
  void Write(std::string_view bytes) override;
  // Makes the file final (renamed over the target).
  // Errors: "Cannot write file "%s". %s", "Cannot create file "%s". %s".
  void Close() override;
  // Drops what was written: the target stays as it was.
  void Abandon();

  const std::string& Path() const { return FPath; }
  std::uint64_t BytesWritten() const { return FWritten; }

 private:
  void Flush();
  void WriteThrough(const char* data, size_t size);

  std::string FPath;    // as the caller named it (messages)
  std::string FTarget;  // after following symbolic links
  std::string FTemp;
  unsigned FMode = 0;   // permission bits the finished file gets
  int FOwner = -1, FGroup = -1;
  int FHandle = -1;
  std::unique_ptr<char[]> FBuffer;
  size_t FUsed = 0;
  std::uint64_t FWritten = 0;
};

// Writes Bytes to Path the same safe way (a TFileStream written and closed).
// Errors: "Cannot create file "%s". %s", "Cannot write file "%s". %s".
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// The whole of a regular file (after following links) of at most MaxBytes.
// A FIFO, device or folder is refused without waiting for a writer.
// Error: "Cannot open file "%s". %s".
std::string ReadFileBytes(const std::string& path, std::uint64_t maxBytes = kMaxInputBytes);

// An exclusive lock (flock) held for the object's life on the folder of
// Path, so that runs updating one file there take turns. Waits for it. A
// folder that cannot be opened is not locked (writing there fails anyway).
// Error: "Cannot lock the folder of "%s". %s".
class TFolderLock {
 public:
  explicit TFolderLock(const std::string& path);
  ~TFolderLock();
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

 private:
  int FHandle = -1;
};

// The path with its symbolic links followed to the file they name (which
// need not exist); the path itself when it is no link.
std::string ResolveLinks(const std::string& path);

// The sink of the program: streams are TFileStream (one dropped without
// Close leaves the earlier file as it was), whole files go through
// WriteFileAtomically.
class TFileSink : public IOutputSink {
 public:
  std::unique_ptr<TWriteStream> Create(const std::string& path) override {
    return std::make_unique<TFileStream>(path);
  }
  void WriteWhole(const std::string& path, std::string_view bytes) override { WriteFileAtomically(path, bytes); }
  std::optional<std::string> ReadBack(const std::string& path) override;
};

// Whether nothing is found at Path (no such file, or a folder of it is no folder).
bool PathMissing(const std::string& path);

// The running program's file, or empty when the system does not tell.
std::string ExecutablePath();

// Starts Argv[0], looked up on PATH, with exactly these arguments and the
// current environment, without a shell. Returns the child's process id, or
// -1 when it could not be started. The caller must reap the child.
pid_t SpawnProgram(const std::vector<std::string>& argv);
// Reaps the child on a thread of its own, so that no zombie is left.
void ReapInBackground(pid_t pid);

// Creates one folder; one that exists already is fine, a file of that name is not.
// Error: "Cannot create folder "%s". %s".
void MakeFolder(const std::string& folder);
// A new, empty folder named Prefix followed by six random characters.
// Error: "Cannot create folder "%s". %s".
std::string MakeTemporaryFolder(const std::string& prefix);
// Writes a file that must not exist yet (a folder of the caller's own);
// Place names the file in messages.
// Errors: "Cannot create file "%s". %s", "Cannot write file "%s". %s".
void WriteNewFile(const std::string& path, std::string_view bytes, const std::string& place);
// Renames From over To. Error: "Cannot create file "<To>". %s".
void RenameFile(const std::string& from, const std::string& to);
// Swaps two folders (or files) in one step, so that a reader of either name
// sees the one or the other, never a mixture; false, with nothing changed,
// when the file system cannot (then Errno tells why).
bool ExchangePaths(const std::string& first, const std::string& second, int* error = nullptr);
// Renames From to To in one step unless something is at To; false when it is.
// Error: "Cannot create folder "<To>". %s" for any other failure.
bool RenameFolderIfMissing(const std::string& from, const std::string& to);
// A new name To for what Path is (a file, a link itself, never what it names).
// Error: "Cannot create file "<To>". %s".
void LinkEntry(const std::string& path, const std::string& to);
// Links To to the file at Path when Path is a regular file (not a link)
// holding exactly Bytes: the very file compared, whatever happens to the name
// meanwhile. False, with nothing made, otherwise.
bool LinkIfHolds(const std::string& path, std::string_view bytes, const std::string& to);
// Gives Folder the permission bits of Model, quietly.
void CopyFolderMode(const std::string& model, const std::string& folder);
// Whether two existing paths are on the same file system.
bool SameFileSystem(const std::string& first, const std::string& second);

// A new folder named Prefix followed by six random characters, locked (flock)
// for the object's life: a run that finds such a folder it can lock knows that
// its maker has ended, however it ended. The folder is not removed here.
// Error: "Cannot create folder "%s". %s".
class TOwnedFolder {
 public:
  explicit TOwnedFolder(const std::string& prefix);
  ~TOwnedFolder();
  TOwnedFolder(const TOwnedFolder&) = delete;
  TOwnedFolder& operator=(const TOwnedFolder&) = delete;
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
  int FHandle = -1;
};
// Whether Path is a folder (not a link) that no living run holds as a
// TOwnedFolder.
bool FolderAbandoned(const std::string& path);
// Renames From to To in one step; false, with nothing changed, when the
// system refuses (To exists and is no empty folder, another file system...).
bool TryRename(const std::string& from, const std::string& to);
// Whether Path is a regular file (not a link) holding exactly Bytes.
bool FileHolds(const std::string& path, std::string_view bytes);
// Removes a file when it is there; failures are ignored.
void RemoveFileQuietly(const std::string& path);
// Whether Path is a regular file holding at least one byte.
bool IsNonEmptyFile(const std::string& path);
// The running program's process id.
int ProcessId();

// Name looked up in the folders of PATH: the first executable regular file.
std::string FindProgramOnPath(const std::string& name);  // empty when none
// What a program run to its end printed (standard output and error together).
struct TProgramRun {
  int SpawnError = 0;   // errno when it could not be started, else 0
  bool Exited = false;  // it ended by itself (not by a signal)
  bool TimedOut = false;  // it was killed at the time limit
  int ExitCode = -1;
  int Signal = 0;  // the signal that ended it, when it was not stopped at the time limit
  std::string Output;
};
// A signal as "SIGSEGV (Segmentation fault)", or "signal N".
std::string SignalName(int signal);
// Runs Argv[0] (a path) in Folder with these arguments, standard input from
// /dev/null, without a shell, and waits for it.
// Error: "Cannot run %s. %s" when no pipe can be made.
// After TimeLimitSeconds (0: none) the program and whatever it started are
// killed and TimedOut is set.
TProgramRun RunProgramInFolder(const std::vector<std::string>& argv, const std::string& folder,
                               int timeLimitSeconds = 0);

// Test seam: make writes fail once this many bytes have reached files whose
// path contains PathPart (all files when empty), with the given errno.
namespace file_faults {
void FailWritesAfter(std::uint64_t bytes, int error, std::string pathPart = {});
// Make the final rename of files whose path contains PathPart fail.
void FailRenames(int error, std::string pathPart = {});
void Clear();
// Kill the process (SIGKILL) just before the Count-th change this layer makes
// to folders (files made, linked, renamed, folders made or swapped), counted
// from this call: what a power cut or an impatient user does.
void KillBeforeChange(int count);
}  // namespace file_faults

}  // namespace qm
