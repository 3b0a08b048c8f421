// The core's one door to the operating system: every system call the
// libraries under src/ make (files, the program's own path, starting a
// program) is made here.
#include "text/FileStream.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

#include "text/Errors.h"
#include "text/Paths.h"

namespace qm {

namespace file_faults {
namespace {
struct Fault {
  bool active = false;
  std::uint64_t budget = 0;
  int error = 0;
  std::string pathPart;
  int renameError = 0;
  std::string renamePathPart;
};
Fault& Current() {
  static Fault fault;
  return fault;
}
}  // namespace

void FailWritesAfter(std::uint64_t bytes, int error, std::string pathPart) {
  Current().active = true;
  Current().budget = bytes;
  Current().error = error;
  Current().pathPart = std::move(pathPart);
}
void FailRenames(int error, std::string pathPart) {
  Current().renameError = error;
  Current().renamePathPart = std::move(pathPart);
}
void Clear() { Current() = Fault{}; }

namespace {
std::atomic<int> changesBeforeKill{0};  // 0: no kill planned
// Called before every change to folders.
void Change() {
  if (changesBeforeKill.load() > 0 && --changesBeforeKill == 0) ::raise(SIGKILL);
}
}  // namespace
void KillBeforeChange(int count) { changesBeforeKill = count; }
}  // namespace file_faults

namespace {

constexpr size_t kBufferSize = 64 * 1024;
// Links followed before a path counts as a loop (as the system does).
constexpr int kMaxLinks = 40;

// Returns how many of Size bytes may be written before the injected fault hits.
size_t AllowedByFault(const std::string& path, size_t size, int& error) {
  auto& fault = file_faults::Current();
  if (!fault.active || (!fault.pathPart.empty() && path.find(fault.pathPart) == std::string::npos))
    return size;
  if (fault.budget >= size) {
    fault.budget -= size;
    return size;
  }
  size_t allowed = static_cast<size_t>(fault.budget);
  fault.budget = 0;
  error = fault.error;
  return allowed;
}

EAppError CreateError(const std::string& path, int error) {
  return EAppError("Cannot create file \"" + path + "\". " + SystemReason(error));
}

EAppError CreateError(const std::string& path, const std::string& reason) {
  return EAppError("Cannot create file \"" + path + "\". " + reason);
}

EAppError WriteError(const std::string& path, int error) {
  return EAppError("Cannot write file \"" + path + "\". " + SystemReason(error));
}

EAppError OpenError(const std::string& path, const std::string& reason) {
  return EAppError("Cannot open file \"" + path + "\". " + reason);
}

const char* const kNotRegular = "It is not a regular file";

// The permission bits a new file gets: 0666 less the process's umask, read
// without changing it (changing it would race with other threads).
unsigned NewFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return 0666u & ~static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8));
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

void WriteAll(int fd, const char* data, size_t size, const std::string& path,
              EAppError (*error)(const std::string&, int)) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw error(path, errno);
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace

std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
    ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) return current;
    target.resize(static_cast<size_t>(n));
    current = (!target.empty() && target.front() == '/') ? target : ExtractFilePath(current) + target;
  }
  return current;  // a loop: the open below reports it
}

TFileStream::TFileStream(const std::string& path) : FPath(path), FTarget(ResolveLinks(path)) {
  struct stat st {};
  // What the name leads to, as the system follows it: also links that name
  // no path, such as /dev/stdout on a pipe.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw S_ISDIR(st.st_mode) ? CreateError(path, EISDIR) : CreateError(path, kNotRegular);
  if (::lstat(FTarget.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw CreateError(path, EISDIR);
    if (S_ISLNK(st.st_mode)) throw CreateError(path, ELOOP);
    if (!S_ISREG(st.st_mode)) throw CreateError(path, kNotRegular);
    FMode = st.st_mode & 07777;
    FOwner = static_cast<int>(st.st_uid);
    FGroup = static_cast<int>(st.st_gid);
  } else {
    FMode = NewFileMode();
  }
  // Beside the target, so that the rename stays on one file system. The
  // name is made by mkstemp (O_EXCL): nothing planted can be written through.
  const std::string name = ExtractFileName(FTarget);
  FTemp = ExtractFilePath(FTarget) + "." + (name.size() <= 200 ? name : std::string("quillmark")) + ".XXXXXX";
  FHandle = ::mkostemp(FTemp.data(), O_CLOEXEC);
  if (FHandle < 0) throw CreateError(path, errno);
  FBuffer.reset(new char[kBufferSize]);
}

TFileStream::~TFileStream() { Abandon(); }

void TFileStream::Abandon() {
  if (FHandle < 0) return;
  ::close(FHandle);
  FHandle = -1;
  ::unlink(FTemp.c_str());
}

void TFileStream::Write(std::string_view bytes) {
  if (FHandle < 0) throw WriteError(FPath, EBADF);
  if (FUsed + bytes.size() > kBufferSize) {
    Flush();
    if (bytes.size() >= kBufferSize) {
      WriteThrough(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(FBuffer.get() + FUsed, bytes.data(), bytes.size());
  FUsed += bytes.size();
}

void TFileStream::Flush() {
  if (FUsed == 0) return;
  // Emptied first: bytes a failed write could not take are not tried again.
  const size_t pending = FUsed;
  FUsed = 0;
  WriteThrough(FBuffer.get(), pending);
}

void TFileStream::WriteThrough(const char* data, size_t size) {
  int faultError = 0;
  const size_t allowed = AllowedByFault(FPath, size, faultError);
  try {
    WriteAll(FHandle, data, allowed, FPath, WriteError);
  } catch (...) {
    Abandon();
    throw;
  }
  FWritten += allowed;
  if (allowed < size) {
    Abandon();
    throw WriteError(FPath, faultError);
  }
}

void TFileStream::Close() {
  if (FHandle < 0) return;
  Flush();
  // The target's owner is kept where the system lets us (as root); its
  // permission bits always.
  if (FOwner >= 0 && ::fchown(FHandle, static_cast<uid_t>(FOwner), static_cast<gid_t>(FGroup)) != 0) {
    // Not ours to give away: the file stays the writer's, with the bits below.
  }
  if (::fchmod(FHandle, static_cast<mode_t>(FMode)) != 0) {
    const int error = errno;
    Abandon();
    throw WriteError(FPath, error);
  }
  const int result = ::close(FHandle);
  const int closeError = errno;
  FHandle = -1;
  if (result != 0) {
    ::unlink(FTemp.c_str());
    throw WriteError(FPath, closeError);
  }
  const auto& fault = file_faults::Current();
  int renameError = FPath.find(fault.renamePathPart) != std::string::npos ? fault.renameError : 0;
  if (renameError == 0 && ::rename(FTemp.c_str(), FTarget.c_str()) != 0) renameError = errno;
  if (renameError != 0) {
    ::unlink(FTemp.c_str());
    throw CreateError(FPath, renameError);
  }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  TFileStream stream(path);
  stream.Write(bytes);
  stream.Close();
}

std::string ReadFileBytes(const std::string& path, std::uint64_t maxBytes) {
  auto fail = [&](int error) { return OpenError(path, SystemReason(error)); };
  // O_NONBLOCK: a FIFO without a writer must not hang the open; the check
  // below refuses it anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw fail(errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw fail(errno);
  if (S_ISDIR(st.st_mode)) throw fail(EISDIR);
  if (!S_ISREG(st.st_mode)) throw OpenError(path, kNotRegular);
  const auto tooLarge = [&] {
    return OpenError(path, "It is larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MB");
  };
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) throw tooLarge();
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  // Read straight into the result when the size is known; a file that grows
  // meanwhile is read on to its end, up to the limit.
  std::string bytes(st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0, '\0');
  size_t got = 0;
  char buffer[65536];
  for (;;) {
    const bool intoBytes = got < bytes.size();
    char* to = intoBytes ? bytes.data() + got : buffer;
    const size_t room = intoBytes ? bytes.size() - got : sizeof buffer;
    ssize_t n = ::read(fd, to, room);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw fail(errno);
    }
    if (intoBytes) {
      got += static_cast<size_t>(n);
    } else {
      if (bytes.size() + static_cast<size_t>(n) > maxBytes) throw tooLarge();
      bytes.append(buffer, static_cast<size_t>(n));
      got = bytes.size();
    }
  }
  bytes.resize(got);
  return bytes;
}

TFolderLock::TFolderLock(const std::string& path) {
  std::string folder = ExtractFilePath(ResolveLinks(path));
  if (folder.empty()) folder.push_back('.');  // assigning "." trips a false -Wrestrict in GCC 12
  FHandle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened holds no file to update either: the write
  // that follows reports that with the file's own name.
  if (FHandle < 0) return;
  int result;
  do result = ::flock(FHandle, LOCK_EX);
  while (result != 0 && errno == EINTR);
  if (result == 0) return;
  const int error = errno;
  ::close(FHandle);
  FHandle = -1;
  throw EAppError("Cannot lock the folder of \"" + path + "\". " + SystemReason(error));
}

TFolderLock::~TFolderLock() {
  if (FHandle >= 0) ::close(FHandle);
}

bool PathMissing(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::string ExecutablePath() {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  return n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string();
}

extern "C" char** environ;

pid_t SpawnProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

void ReapInBackground(pid_t pid) {
  if (pid <= 0) return;
  try {
    std::thread([pid] {
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to wait with: reap now rather than leave a zombie behind.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

void MakeFolder(const std::string& folder) {
  file_faults::Change();
  if (::mkdir(folder.c_str(), 0777) == 0) return;
  const int error = errno;
  struct stat st {};
  if (error == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  // A file in the folder's place is named here, before anything is made inside it.
  throw EAppError("Cannot create folder \"" + folder + "\". " + SystemReason(error == EEXIST ? ENOTDIR : error));
}

std::string MakeTemporaryFolder(const std::string& prefix) {
  file_faults::Change();
  std::string pattern = prefix + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr)
    throw EAppError("Cannot create folder \"" + pattern + "\". " + SystemReason(errno));
  return pattern;
}

void WriteNewFile(const std::string& path, std::string_view bytes, const std::string& place) {
  file_faults::Change();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw CreateError(place, errno);
  try {
    WriteAll(fd, bytes.data(), bytes.size(), place, WriteError);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) throw WriteError(place, errno);
}

void RenameFile(const std::string& from, const std::string& to) {
  file_faults::Change();
  if (::rename(from.c_str(), to.c_str()) != 0) throw CreateError(to, errno);
}

bool TryRename(const std::string& from, const std::string& to) {
  file_faults::Change();
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool ExchangePaths(const std::string& first, const std::string& second, int* error) {
  file_faults::Change();
  if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0) return true;
  if (error) *error = errno;
  return false;
}

bool RenameFolderIfMissing(const std::string& from, const std::string& to) {
  file_faults::Change();
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST || errno == ENOTEMPTY) return false;
  throw EAppError("Cannot create folder \"" + to + "\". " + SystemReason(errno));
}

void LinkEntry(const std::string& path, const std::string& to) {
  file_faults::Change();
  if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), 0) != 0) throw CreateError(to, errno);
}

// Whether what is left to read of fd is exactly these bytes. One byte more than
// expected is asked for, so that a file grown since is seen.
static bool ReadsExactly(int fd, std::string_view bytes) {
  std::string held(bytes.size() + 1, '\0');
  size_t got = 0;
  while (got < held.size()) {
    ssize_t n = ::read(fd, held.data() + got, held.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got == bytes.size() && std::string_view(held.data(), got) == bytes;
}

bool LinkIfHolds(const std::string& path, std::string_view bytes, const std::string& to) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != bytes.size())
    return false;
  if (!ReadsExactly(fd, bytes)) return false;
  // The open file itself gets the new name, not whatever the path names by now.
  file_faults::Change();
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void CopyFolderMode(const std::string& model, const std::string& folder) {
  struct stat st {};
  if (::stat(model.c_str(), &st) == 0 && ::chmod(folder.c_str(), st.st_mode & 07777) != 0) {
    // The new folder keeps the bits it was made with.
  }
}

bool SameFileSystem(const std::string& first, const std::string& second) {
  struct stat a {}, b {};
  return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev;
}

TOwnedFolder::TOwnedFolder(const std::string& prefix) : FPath(MakeTemporaryFolder(prefix)) {
  FHandle = ::open(FPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (FHandle < 0 || ::flock(FHandle, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (FHandle >= 0) ::close(FHandle);
    ::rmdir(FPath.c_str());
    throw EAppError("Cannot create folder \"" + FPath + "\". " + SystemReason(error));
  }
}

TOwnedFolder::~TOwnedFolder() { ::close(FHandle); }

bool FolderAbandoned(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

bool FileHolds(const std::string& path, std::string_view bytes) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != bytes.size())
    return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool same = ReadsExactly(fd, bytes);
  ::close(fd);
  return same;
}

void RemoveFileQuietly(const std::string& path) { ::unlink(path.c_str()); }

bool IsNonEmptyFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

int ProcessId() { return static_cast<int>(::getpid()); }

std::string FindProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    size_t colon = folders.find(':');
    // An empty entry means the current folder.
    std::string candidate(colon == 0 || folders.empty() ? std::string_view(".") : folders.substr(0, colon));
    candidate += '/';
    candidate += name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (colon == std::string_view::npos) return {};
    folders.remove_prefix(colon + 1);
  }
}

TProgramRun RunProgramInFolder(const std::vector<std::string>& argv, const std::string& folder,
                               int timeLimitSeconds) {
  TProgramRun run;
  if (argv.empty()) {
    run.SpawnError = ENOENT;
    return run;
  }
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw EAppError("Cannot run " + argv[0] + ". " + SystemReason(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // A group of its own, so that at the time limit whatever it started goes too
  // (and no grandchild keeps the pipe open).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  run.SpawnError = ::posix_spawn(&child, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipeEnds[1]);
  if (run.SpawnError == 0) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(timeLimitSeconds);
    char buffer[4096];
    while (true) {
      int wait = -1;
      if (timeLimitSeconds > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
          ::kill(-child, SIGKILL);
          run.TimedOut = true;
          break;
        }
        wait = static_cast<int>(std::min<long long>(left, 60000));
      }
      pollfd ready{pipeEnds[0], POLLIN, 0};
      const int polled = ::poll(&ready, 1, wait);
      if (polled < 0 && errno != EINTR) break;
      if (polled <= 0) continue;
      const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      run.Output.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(pipeEnds[0]);
  if (run.SpawnError == 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.Exited = !run.TimedOut && WIFEXITED(status);
    if (run.Exited) run.ExitCode = WEXITSTATUS(status);
    if (!run.TimedOut && WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
  }
  return run;
}

std::string SignalName(int signal) {
  const char* abbreviation = ::sigabbrev_np(signal);
  const char* description = ::sigdescr_np(signal);
  if (abbreviation == nullptr) return "signal " + std::to_string(signal);
  std::string name = std::string("SIG") + abbreviation;
  if (description != nullptr) name += std::string(" (") + description + ")";
  return name;
}

std::optional<std::string> TFileSink::ReadBack(const std::string& path) {
  // Anything but a regular file is left to the writing, which refuses it.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return std::nullopt;
  return ReadFileBytes(path);
}

}  // namespace qm
