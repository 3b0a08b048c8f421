#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/WriteStream.h"

namespace qm {

// A file opened for writing, created anew or replacing an existing file.
// Writes are buffered so that many small pieces cost few system calls; a
// failed write or close raises an error instead of passing silently.
class TFileStream : public TWriteStream {
 public:
  // Error: "Cannot create file "%s". %s".
  explicit TFileStream(const std::string& path);
  ~TFileStream();  // closes; errors at this point are dropped, call Close() to see them
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  // Error: "Cannot write file "%s". %s".
  void Write(std::string_view bytes) override;
  void Close() override;

  const std::string& Path() const { return FPath; }
  std::uint64_t BytesWritten() const { return FWritten; }

 private:
  void Flush();
  void WriteThrough(const char* data, size_t size);

  std::string FPath;
  int FHandle = -1;
  std::unique_ptr<char[]> FBuffer;
  size_t FUsed = 0;
  std::uint64_t FWritten = 0;
};

// Writes Bytes to Path through a temporary file in the same folder that is
// renamed over Path only when complete: on any failure the old file stays as
// it was and the temporary file is removed.
// Errors: "Cannot create file "%s". %s", "Cannot write file "%s". %s".
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Test seam: make writes fail once this many bytes have reached files whose
// path contains PathPart (all files when empty), with the given errno.
namespace file_faults {
void FailWritesAfter(std::uint64_t bytes, int error, std::string pathPart = {});
void FailRenames(int error);
void Clear();
}  // namespace file_faults

}  // namespace qm
