// Whole scans (unit file in, RTF file out) of generated units of growing size
// and of the largest example unit, with the indexed and with the plain
// description lookups, next to the token scanner alone over the same texts.
// bench/run-bench.sh runs them and prints the ratios the targets are about.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "UnitGenerator.h"
#include "driver/Scan.h"
#include "driver/UnitText.h"
#include "parser/EParser.h"
#include "scanner/DeclarationIndex.h"
#include "scanner/PasScanner.h"
#include "text/FileStream.h"
#include "text/Paths.h"
#include "text/StringList.h"

namespace {

using qm::TDescriptionSearch;

// The units live in one temporary folder, removed at exit; the RTF files
// are written beside them.
class TBenchFolder {
 public:
  TBenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qmbench.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FPath = pattern + "/";
  }
  ~TBenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

const TBenchFolder& Folder() {
  static TBenchFolder folder;
  return folder;
}

struct TUnit {
  std::string Path;
  std::string Text;  // what the scanner reads: the lines joined with CR LF
};

const TUnit& GeneratedUnit(int members) {
  static std::map<int, std::unique_ptr<TUnit>> units;
  std::unique_ptr<TUnit>& unit = units[members];
  if (!unit) {
    unit = std::make_unique<TUnit>();
    unit->Path = Folder().Path() + "Gen" + std::to_string(members) + ".pas";
    std::string bytes = qm::bench::GenerateComponentUnit(members);
    qm::WriteFileAtomically(unit->Path, bytes);
    unit->Text = qm::JoinLinesCrlf(bytes);
  }
  return *unit;
}

const TUnit& ExampleUnit() {
  static const TUnit unit = [] {
    TUnit u;
    u.Path = std::string(QM_SOURCE_DIR) + "/examples/ShapeKit.pas";
    u.Text = qm::JoinLinesCrlf(qm::ReadFileBytes(u.Path));
    return u;
  }();
  return unit;
}

// One scan as the program runs it, with the standard list from beside the
// benchmark program and the project in the temporary folder.
qm::TScanResult ScanUnit(const TUnit& unit, TDescriptionSearch search) {
  qm::TStandardList standard;
  standard.LoadFromFile(qm::ExecutableFolder() + "standard5.txt");
  qm::TScanOptions options;
  options.ProjectFile = Folder().Path() + "Help.hpj";
  options.Standard = &standard;
  options.Search = search;
  // Each repetition a first scan: the topic file the last one wrote is not
  // read back (bench_rescan measures that).
  struct TFirstScanSink : qm::TFileSink {
    std::optional<std::string> ReadBack(const std::string&) override { return std::nullopt; }
  } sink;
  return qm::ScanUnit(unit.Path, qm::ReadFileBytes(unit.Path), options, sink);
}

void Tokenise(const std::string& text) {
  qm::TPasScanner scanner;
  scanner.SetSource(text.c_str());
  scanner.SetRunPos(0);
  while (scanner.Token.Kind != qm::tkEndOfText) scanner.NextToken();
  benchmark::DoNotOptimize(scanner.Token);
}

// The least disturbed of the repetitions: on a shared machine the others
// mostly measure the neighbours.
double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

void SetThroughput(benchmark::State& state, const TUnit& unit) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(unit.Text.size()));
  state.counters["unit_bytes"] = static_cast<double>(unit.Text.size());
}

// CPU time of this process in user and in system (kernel) mode, in ms.
std::pair<double, double> UserAndSystemMs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return {ms(usage.ru_utime), ms(usage.ru_stime)};
}

void BM_WholeScan(benchmark::State& state, TDescriptionSearch search) {
  const TUnit& unit = GeneratedUnit(static_cast<int>(state.range(0)));
  std::uint64_t scanned = 0;
  // The CPU time split: the kernel's share is mostly writing the RTF file
  // into the page cache (four times the unit's size) and truncating the one
  // the last repetition wrote.
  const auto before = UserAndSystemMs();
  for (auto _ : state) scanned += ScanUnit(unit, search).Lookups.ScannedAnswers;
  const auto after = UserAndSystemMs();
  const double runs = static_cast<double>(state.iterations());
  state.counters["user_ms"] = (after.first - before.first) / runs;
  state.counters["system_ms"] = (after.second - before.second) / runs;
  SetThroughput(state, unit);
  state.counters["members"] = static_cast<double>(state.range(0));
  if (search == TDescriptionSearch::Indexed)
    state.counters["scanned_lookups"] = static_cast<double>(scanned);
}
BENCHMARK_CAPTURE(BM_WholeScan, indexed, TDescriptionSearch::Indexed)
    ->Arg(10)->Arg(100)->Arg(1000)->Arg(1500)->Arg(2500)->Arg(3000)->Arg(5000)->Arg(6000)
    ->ComputeStatistics("min", Fastest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeScan, reference, TDescriptionSearch::Reference)
    ->Arg(10)->Arg(100)->Arg(1000)->Arg(3000)
    ->ComputeStatistics("min", Fastest)->Unit(benchmark::kMillisecond);

void BM_Tokenise(benchmark::State& state) {
  const TUnit& unit = GeneratedUnit(static_cast<int>(state.range(0)));
  for (auto _ : state) Tokenise(unit.Text);
  SetThroughput(state, unit);
  state.counters["members"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Tokenise)
    ->Arg(10)->Arg(100)->Arg(1000)->Arg(1500)->Arg(2500)->Arg(3000)->Arg(5000)->Arg(6000)
    ->ComputeStatistics("min", Fastest)->Unit(benchmark::kMillisecond);

// The one pass behind the indexed lookups, alone.
void BM_IndexBuild(benchmark::State& state) {
  const TUnit& unit = GeneratedUnit(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    qm::TDeclarationIndex index(unit.Text.c_str(), qm::csNone);
    bytes = index.MemoryUsed();
    benchmark::DoNotOptimize(bytes);
  }
  SetThroughput(state, unit);
  state.counters["index_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_IndexBuild)->Arg(1000)->Arg(3000)->Arg(6000)->ComputeStatistics("min", Fastest)->Unit(benchmark::kMillisecond);

// The parts of a scan that come before the topic writers: reading the unit
// as the scanner sees it, and the parser's reading and extraction.
void BM_ReadAndJoin(benchmark::State& state) {
  const TUnit& unit = GeneratedUnit(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qm::JoinLinesCrlf(qm::ReadFileBytes(unit.Path)));
  SetThroughput(state, unit);
}
BENCHMARK(BM_ReadAndJoin)->Arg(3000)->ComputeStatistics("min", Fastest)->Unit(benchmark::kMillisecond);

void BM_ParseUnit(benchmark::State& state) {
  const TUnit& unit = GeneratedUnit(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const qm::TUnitModel model = qm::ParseUnit(unit.Path, qm::ReadFileBytes(unit.Path), nullptr);
    benchmark::DoNotOptimize(model.Classes.size());
  }
  SetThroughput(state, unit);
}
BENCHMARK(BM_ParseUnit)->Arg(3000)->ComputeStatistics("min", Fastest)->Unit(benchmark::kMillisecond);

void BM_ExampleScan(benchmark::State& state, TDescriptionSearch search) {
  const TUnit& unit = ExampleUnit();
  for (auto _ : state) ScanUnit(unit, search);
  SetThroughput(state, unit);
}
BENCHMARK_CAPTURE(BM_ExampleScan, indexed, TDescriptionSearch::Indexed)
    ->ComputeStatistics("min", Fastest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ExampleScan, reference, TDescriptionSearch::Reference)
    ->ComputeStatistics("min", Fastest)->Unit(benchmark::kMicrosecond);

void BM_ExampleTokenise(benchmark::State& state) {
  const TUnit& unit = ExampleUnit();
  for (auto _ : state) Tokenise(unit.Text);
  SetThroughput(state, unit);
}
BENCHMARK(BM_ExampleTokenise)->ComputeStatistics("min", Fastest)->Unit(benchmark::kMicrosecond);

}  // namespace
