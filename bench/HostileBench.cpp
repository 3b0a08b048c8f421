// Topic files built to stall the help compiler: one paragraph of many
// hotspots, of many hidden runs, one topic of many keywords, many topics of
// one id, many tiny runs, many topic breaks. Each is read, mapped and
// written as a site in memory at N and 2N pieces; the time must grow at most
// 2.2 times when N doubles (bench/README.md, "Hostile topic files").
//   bench_hostile                          the benchmarks
//   bench_hostile --write KIND N FILE      writes that topic file and its
//                                          project FILE.hpj (for measuring the
//                                          command line's peak memory)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "compiler/HelpModel.h"
#include "compiler/HtmlSite.h"
#include "compiler/SiteMap.h"
#include "text/FileStream.h"

namespace {

const char* const kHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
const char* const kTopic = "#{\\footnote Main}${\\footnote Main}K{\\footnote Main}\n";

const char* const kKinds[] = {"hotspots", "hidden", "keywords", "duplicates", "runs", "breaks"};

std::string Generate(const std::string& kind, long n) {
  std::string rtf = kHead;
  if (kind == "duplicates" || kind == "breaks") {
    for (long i = 0; i < n; ++i) {
      rtf += kind == "duplicates" ? "#{\\footnote Same}" : "#{\\footnote T" + std::to_string(i) + "}";
      rtf += "x\\par\\page\n";
    }
    return rtf + "}\n";
  }
  if (kind == "keywords") {
    rtf += "#{\\footnote Main}${\\footnote Main}K{\\footnote ";
    for (long i = 0; i < n; ++i) rtf += "k" + std::to_string(i) + ";";
    return rtf + "}x\\par}\n";
  }
  rtf += kTopic;
  for (long i = 0; i < n; ++i) {
    if (kind == "hotspots") rtf += "{\\uldb H}{\\v T" + std::to_string(i % 64) + "}";
    else if (kind == "hidden") rtf += "x{\\v h}";
    else rtf += i % 2 ? "{\\b x}" : "{\\i y}";  // runs
    if (i % 64 == 63) rtf += '\n';
  }
  return rtf + "\\par}\n";
}

struct TNullSink : qm::compiler::TSiteSink {
  std::size_t Bytes = 0;
  void Put(const std::string&, std::string_view bytes) override { Bytes += bytes.size(); }
};

void BM_Hostile(benchmark::State& state, const char* kind) {
  const std::string rtf = Generate(kind, state.range(0));
  for (auto _ : state) {
    qm::compiler::THelp help;
    help.Project.Path = "/bench/H.hpj";
    help.Files.push_back(qm::compiler::ReadTopicFile(rtf, "/bench/H.rtf"));
    qm::compiler::TSiteMap map(help, {});
    TNullSink sink;
    qm::compiler::WriteHtmlSite(map, sink);
    benchmark::DoNotOptimize(sink.Bytes);
  }
  state.counters["input_bytes"] = static_cast<double>(rtf.size());
}

void Register() {
  for (const char* kind : kKinds)
    benchmark::RegisterBenchmark((std::string("BM_Hostile/") + kind).c_str(), BM_Hostile, kind)
        ->Arg(32000)
        ->Arg(64000)
        ->Arg(128000)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--write") == 0) {
    const std::string file = argv[4];
    qm::WriteFileAtomically(file, Generate(argv[2], std::atol(argv[3])));
    const size_t slash = file.rfind('/');
    qm::WriteFileAtomically(file + ".hpj", "[FILES]\r\n" + file.substr(slash == std::string::npos ? 0 : slash + 1) + "\r\n");
    return 0;
  }
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
