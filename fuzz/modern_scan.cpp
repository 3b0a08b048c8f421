// libFuzzer entry: the Delphi 12 scan (Unicode reading, today's syntax,
// comment styles, qualified ids) over arbitrary bytes, written to memory.
// Rules: the scan never fails on bytes alone (only a UTF-16 unit with an odd
// tail may be refused), the topic file is one balanced document, and every
// topic id is a context string.
#include "FuzzTargets.h"
#include "driver/Scan.h"
#include "text/OutputSink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qm;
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
    Require(IsUtf16Text(bytes), "the Delphi 12 scan failed: ", error.what());
    return 0;
  }
  const std::string& rtf = sink.Bytes(result.RtfFile);
  Require(rtf.rfind("{\\rtf1", 0) == 0, "the topic file does not start with its header");
  const std::string problem = RtfGroupProblem(rtf);
  Require(problem.empty(), "the topic file is not sound: ", problem);
  for (const std::string& id : TopicIdsOf(rtf)) Require(IsContextString(id), "a topic id that is no context string: ", id);
  return 0;
}
