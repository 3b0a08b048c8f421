#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/WriteStream.h"

namespace qm {

// Where the output files of a scan or a project save go. The core names the
// files and makes their bytes; a sink decides how they reach the disk (or a
// test's memory).
class IOutputSink {
 public:
  virtual ~IOutputSink() = default;
  // A file written piece by piece. Close() on the stream makes it final; a
  // stream dropped without Close() is abandoned (the scan failed or was
  // cancelled), and the sink decides what is left of it.
  virtual std::unique_ptr<TWriteStream> Create(const std::string& path) = 0;
  // A small file written at once: complete or not written at all.
  virtual void WriteWhole(const std::string& path, std::string_view bytes) = 0;
  // What the sink holds at Path now (an earlier topic file a scan is about
  // to replace); none when nothing is there.
  virtual std::optional<std::string> ReadBack(const std::string& /*path*/) { return std::nullopt; }
};

// Files kept in memory (fuzzing, tests, benchmarks): a stream's bytes count
// only once it is closed, as with files on disk, so a failed scan leaves the
// earlier bytes in place; ReadBack gives what is held.
class TMemorySink : public IOutputSink {
 public:
  std::unique_ptr<TWriteStream> Create(const std::string& path) override {
    return std::make_unique<TPending>(*this, path);
  }
  void WriteWhole(const std::string& path, std::string_view bytes) override {
    Files[path] = std::string(bytes);
  }
  std::optional<std::string> ReadBack(const std::string& path) override {
    auto at = Files.find(path);
    if (at == Files.end()) return std::nullopt;
    return at->second;
  }
  // A file's bytes, or empty when it was never written.
  const std::string& Bytes(const std::string& path) const {
    static const std::string kNone;
    auto at = Files.find(path);
    return at == Files.end() ? kNone : at->second;
  }
  bool Holds(const std::string& path) const { return Files.count(path) != 0; }

  // Path -> bytes, of every file written whole or closed.
  std::map<std::string, std::string> Files;

 private:
  class TPending : public TWriteStream {
   public:
    TPending(TMemorySink& sink, std::string path) : FSink(sink), FPath(std::move(path)) {}
    void Write(std::string_view bytes) override { FBytes.append(bytes); }
    void Close() override {
      FSink.Files[FPath] = std::move(FBytes);
    }

   private:
    TMemorySink& FSink;
    std::string FPath;
    std::string FBytes;
  };
};

}  // namespace qm
