#include "text/FileStream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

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
void FailRenames(int error) { Current().renameError = error; }
void Clear() { Current() = Fault{}; }
}  // namespace file_faults

namespace {

constexpr size_t kBufferSize = 64 * 1024;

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

EAppError WriteError(const std::string& path, int error) {
  return EAppError("Cannot write file \"" + path + "\". " + SystemReason(error));
}

}  // namespace

TFileStream::TFileStream(const std::string& path) : FPath(path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw CreateError(path, EISDIR);
  FHandle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (FHandle < 0) throw CreateError(path, errno);
  FBuffer.reset(new char[kBufferSize]);
}

TFileStream::~TFileStream() {
  if (FHandle < 0) return;
  try {
    Flush();
  } catch (...) {
  }
  ::close(FHandle);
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
  size_t allowed = AllowedByFault(FPath, size, faultError);
  size_t done = 0;
  while (done < allowed) {
    ssize_t n = ::write(FHandle, data + done, allowed - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw WriteError(FPath, errno);
    }
    done += static_cast<size_t>(n);
    FWritten += static_cast<std::uint64_t>(n);
  }
  if (allowed < size) throw WriteError(FPath, faultError);
}

void TFileStream::Close() {
  if (FHandle < 0) return;
  try {
    Flush();
  } catch (...) {
    ::close(FHandle);
    FHandle = -1;
    throw;
  }
  int result = ::close(FHandle);
  FHandle = -1;
  if (result != 0) throw WriteError(FPath, errno);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw CreateError(path, EISDIR);

  static std::atomic<unsigned> counter{0};
  std::string temp = ExtractFilePath(path) + "." + ExtractFileName(path) + ".tmp" +
                     std::to_string(::getpid()) + "_" + std::to_string(counter++);
  try {
    TFileStream stream(temp);
    stream.Write(bytes);
    stream.Close();
  } catch (const EAppError& e) {
    ::unlink(temp.c_str());
    // Name the file the user asked for, not the temporary one.
    std::string message = e.what();
    size_t at = message.find(temp);
    if (at != std::string::npos) message.replace(at, temp.size(), path);
    throw EAppError(message);
  }
  int renameError = file_faults::Current().renameError;
  if (renameError == 0 && ::rename(temp.c_str(), path.c_str()) != 0) renameError = errno;
  if (renameError != 0) {
    ::unlink(temp.c_str());
    throw CreateError(path, renameError);
  }
}

}  // namespace qm
