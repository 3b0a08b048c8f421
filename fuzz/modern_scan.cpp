// libFuzzer entry: the Delphi 12 scan (Unicode reading, today's syntax,
// comment styles, qualified ids) over arbitrary bytes, written to memory.
// Rules: the scan never fails on bytes alone (only a UTF-16 unit with an odd
// tail may be refused), the topic file is one balanced document, and every
// topic id is a context string.
#include <map>

#include "FuzzTargets.h"
#include "driver/Scan.h"

namespace {

using namespace qm;

class TMemorySink : public IOutputSink {
 public:
  std::unique_ptr<TWriteStream> Create(const std::string& path) override {
    auto stream = std::make_unique<TNamedStream>(Files[path]);
    return stream;
  }
  void WriteWhole(const std::string& path, std::string_view bytes) override { Files[path] = std::string(bytes); }
  std::map<std::string, std::string> Files;

 private:
  class TNamedStream : public TWriteStream {
   public:
    explicit TNamedStream(std::string& target) : FTarget(target) { FTarget.clear(); }
    void Write(std::string_view bytes) override { FTarget.append(bytes); }

   private:
    std::string& FTarget;
  };
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qm::fuzz;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TScanOptions options;
  options.ProjectFile = "/fuzz/help/Fuzz.hpj";
  options.DelphiVersion = 12;
  options.Template = true;
  TMemorySink sink;
  TScanResult result;
  try {
    result = ScanUnit("/fuzz/src/Lib.Fuzz.pas", bytes, options, sink);
  } catch (const EAppError& error) {
    Require(IsUtf16Text(bytes), std::string("the Delphi 12 scan failed: ") + error.what());
    return 0;
  }
  const std::string& rtf = sink.Files[result.RtfFile];
  Require(rtf.rfind("{\\rtf1", 0) == 0, "the topic file does not start with its header");
  const std::string problem = RtfGroupProblem(rtf);
  Require(problem.empty(), "the topic file is not sound: " + problem);
  for (const std::string& id : TopicIdsOf(rtf)) Require(IsContextString(id), "a topic id that is no context string: " + id);
  return 0;
}
