// A library scanned again while its topic files exist: each earlier topic
// file is read back and compared topic by topic before the new one is
// written. Against a scan that finds no topic files, as the first scan of a
// library does. bench/README.md has the figures.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "UnitGenerator.h"
#include "driver/Scan.h"
#include "text/FileStream.h"

namespace {

constexpr int kUnits = 40;
constexpr int kMembers = 150;

// A sink that finds no earlier files: every scan is a first scan.
class TFirstScanSink : public qm::TFileSink {
 public:
  std::optional<std::string> ReadBack(const std::string&) override { return std::nullopt; }
};

class TLibrary {
 public:
  TLibrary() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qmrescan.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FFolder = pattern + "/";
    const std::string unit = qm::bench::GenerateComponentUnit(kMembers);
    for (int i = 0; i < kUnits; ++i) {
      FUnits.push_back(FFolder + "Unit" + std::to_string(i) + ".pas");
      qm::WriteFileAtomically(FUnits.back(), unit);
    }
  }
  ~TLibrary() {
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
  }

  // Every unit scanned into its topic file; the topics carried over in all.
  int ScanAll(int version, qm::IOutputSink& sink) const {
    qm::TScanOptions options;
    options.ProjectFile = FFolder + "Help" + std::to_string(version) + "/Help.hpj";
    std::filesystem::create_directories(FFolder + "Help" + std::to_string(version));
    options.DelphiVersion = version;
    int carried = 0;
    for (const std::string& unit : FUnits)
      carried += qm::ScanUnit(unit, qm::ReadFileBytes(unit), options, sink).Kept.Carried;
    return carried;
  }

  // Every tenth placeholder of every topic file replaced by a formatted text.
  void EditTopicFiles(int version) const {
    for (const auto& entry : std::filesystem::directory_iterator(FFolder + "Help" + std::to_string(version))) {
      if (entry.path().extension() != ".rtf") continue;
      std::string rtf = qm::ReadFileBytes(entry.path().string());
      int seen = 0;
      for (size_t at = 0; (at = rtf.find("!!! ENTER DESCRIPTION HERE", at)) != std::string::npos;)
        if (seen++ % 10 == 0)
          rtf.replace(at, 26, "Written by the author, {\\b bold} and\\par a second paragraph.");
        else
          at += 26;
      qm::WriteFileAtomically(entry.path().string(), rtf);
    }
  }

 private:
  std::string FFolder;
  std::vector<std::string> FUnits;
};

const TLibrary& Library() {
  static TLibrary library;
  return library;
}

void Prepare(int version) {
  qm::TFileSink sink;
  Library().ScanAll(version, sink);
}

void BM_FirstScan(benchmark::State& state) {
  const int version = static_cast<int>(state.range(0));
  Prepare(version);
  TFirstScanSink sink;
  for (auto _ : state) benchmark::DoNotOptimize(Library().ScanAll(version, sink));
}

void BM_Rescan(benchmark::State& state) {
  const int version = static_cast<int>(state.range(0));
  Prepare(version);
  qm::TFileSink sink;
  for (auto _ : state) benchmark::DoNotOptimize(Library().ScanAll(version, sink));
}

void BM_RescanEdited(benchmark::State& state) {
  const int version = static_cast<int>(state.range(0));
  Prepare(version);
  Library().EditTopicFiles(version);
  qm::TFileSink sink;
  int carried = 0;
  for (auto _ : state) carried = Library().ScanAll(version, sink);
  state.counters["carried"] = carried;
}

BENCHMARK(BM_FirstScan)->Arg(5)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rescan)->Arg(5)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RescanEdited)->Arg(5)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
