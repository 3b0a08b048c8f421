#pragma once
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

}  // namespace qm
