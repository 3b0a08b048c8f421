// Compiling a help project into the HTML site against scanning its units:
// a project of generated units is scanned (unit files in, RTF topic files
// and the .hpj out), then compiled (the .hpj and RTF files read back, every
// page, picture, index and script of the site written). The site's target
// is to cost at most what the scan of the same units cost.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "UnitGenerator.h"
#include "compiler/FolderSink.h"
#include "compiler/HtmlHelpProject.h"
#include "compiler/HtmlSite.h"
#include "compiler/SiteMap.h"
#include "driver/ProjectMerge.h"
#include "driver/Scan.h"
#include "text/FileStream.h"
#include "text/Paths.h"

namespace {

namespace fs = std::filesystem;

// Members per generated unit: three classes of thirteen.
constexpr int kMembersPerUnit = 39;

// The project lives in one temporary folder (TMPDIR decides where), removed at exit.
class TProject {
 public:
  explicit TProject(int units) {
    std::string pattern = (fs::temp_directory_path() / "qmsite.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FFolder = pattern + "/";
    std::string text = qm::bench::GenerateComponentUnit(kMembersPerUnit);
    const std::string name = "unit GenBench;";
    for (int i = 0; i < units; ++i) {
      // Each unit its own name, so that topic ids differ from unit to unit.
      std::string unit = text;
      std::string prefix = "Gen" + std::to_string(i) + "_";
      for (size_t at = unit.find("TGenControl"); at != std::string::npos; at = unit.find("TGenControl", at + 11 + prefix.size())) unit.insert(at + 1, prefix);
      unit.replace(unit.find(name), name.size(), "unit GenBench" + std::to_string(i) + ";");
      FUnits.push_back(FFolder + "GenBench" + std::to_string(i) + ".pas");
      qm::WriteFileAtomically(FUnits.back(), unit);
      FUnitBytes += unit.size();
    }
  }
  ~TProject() {
    std::error_code ignored;
    fs::remove_all(FFolder, ignored);
  }
  const std::string& Folder() const { return FFolder; }
  std::string ProjectFile() const { return FFolder + "Help.hpj"; }
  const std::vector<std::string>& Units() const { return FUnits; }
  std::size_t UnitBytes() const { return FUnitBytes; }

  // Every unit scanned into its topic file, and the project saved, as the
  // command line does it.
  void Scan() const {
    qm::TStandardList standard;
    standard.LoadFromFile(qm::ExecutableFolder() + "standard5.txt");
    qm::TScanOptions options;
    options.ProjectFile = ProjectFile();
    options.Standard = &standard;
    qm::TFileSink sink;
    std::vector<std::string> list;
    for (const std::string& unit : FUnits) {
      qm::TScanResult result = qm::ScanUnit(unit, qm::ReadFileBytes(unit), options, sink);
      list.push_back(qm::ExtractFileName(result.RtfFile));
    }
    qm::SaveProjectFile(ProjectFile(), list, nullptr);
  }

  std::size_t RtfBytes() const {
    std::size_t bytes = 0;
    for (const std::string& unit : FUnits) bytes += fs::file_size(qm::ChangeFileExt(unit, ".rtf"));
    return bytes;
  }

 private:
  std::string FFolder;
  std::vector<std::string> FUnits;
  std::size_t FUnitBytes = 0;
};

TProject& Project(int units) {
  static std::unique_ptr<TProject> project;
  if (!project || static_cast<int>(project->Units().size()) != units) {
    project.reset();
    project = std::make_unique<TProject>(units);
    project->Scan();
  }
  return *project;
}

void BM_ScanUnits(benchmark::State& state) {
  TProject& project = Project(static_cast<int>(state.range(0)));
  for (auto _ : state) project.Scan();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * project.RtfBytes()));
  state.counters["units"] = static_cast<double>(project.Units().size());
  state.counters["unit_MB"] = static_cast<double>(project.UnitBytes()) / 1e6;
  state.counters["rtf_MB"] = static_cast<double>(project.RtfBytes()) / 1e6;
}

// One compile as quillmark-cli --html does it: the project read back and the site written.
std::size_t CompileInto(const TProject& project, const std::string& site) {
  qm::compiler::THelp help = qm::compiler::LoadHelp(project.ProjectFile());
  qm::compiler::TSiteMap map(help, {});
  qm::compiler::TFolderSink sink(site);
  qm::compiler::TSiteResult result = qm::compiler::WriteHtmlSite(map, sink);
  sink.Commit();
  return result.Files.size();
}

void RemoveFolder(const std::string& folder) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// A first conversion: the site's folder does not exist yet.
void BM_CompileSite(benchmark::State& state) {
  TProject& project = Project(static_cast<int>(state.range(0)));
  const std::string site = project.Folder() + "site";
  std::size_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveFolder(site);
    state.ResumeTiming();
    pages = CompileInto(project, site);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * project.RtfBytes()));
  state.counters["files"] = static_cast<double>(pages);
  state.counters["rtf_MB"] = static_cast<double>(project.RtfBytes()) / 1e6;
}

// The same conversion again over its own site, as after an edit that changed no page.
void BM_RecompileSite(benchmark::State& state) {
  TProject& project = Project(static_cast<int>(state.range(0)));
  const std::string site = project.Folder() + "site-again";
  RemoveFolder(site);
  CompileInto(project, site);
  for (auto _ : state) CompileInto(project, site);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * project.RtfBytes()));
}

// The two halves of the compile on their own: reading, and rendering into memory.
void BM_ReadProject(benchmark::State& state) {
  TProject& project = Project(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qm::compiler::LoadHelp(project.ProjectFile()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * project.RtfBytes()));
}

struct TNullSink : qm::compiler::TSiteSink {
  std::size_t Bytes = 0;
  void Put(const std::string&, std::string_view bytes) override { Bytes += bytes.size(); }
};

void BM_RenderSite(benchmark::State& state) {
  TProject& project = Project(static_cast<int>(state.range(0)));
  qm::compiler::THelp help = qm::compiler::LoadHelp(project.ProjectFile());
  TNullSink sink;
  for (auto _ : state) {
    qm::compiler::TSiteMap map(help, {});
    qm::compiler::WriteHtmlSite(map, sink);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * project.RtfBytes()));
  state.counters["html_MB"] = static_cast<double>(sink.Bytes) / static_cast<double>(state.iterations()) / 1e6;
}

// The map alone (page names, targets of every hotspot, contents, keywords),
// which the rendering above includes and which runs on one thread.
void BM_SiteMap(benchmark::State& state) {
  TProject& project = Project(static_cast<int>(state.range(0)));
  qm::compiler::THelp help = qm::compiler::LoadHelp(project.ProjectFile());
  for (auto _ : state) benchmark::DoNotOptimize(qm::compiler::TSiteMap(help, {}));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * project.RtfBytes()));
}

// The floor under any site of one file per topic: the same files with the
// same bytes written as plainly as the system allows (create, write, close
// in one new folder), rendered beforehand.
struct TMemorySink : qm::compiler::TSiteSink {
  std::vector<std::pair<std::string, std::string>> Files;
  void Put(const std::string& name, std::string_view bytes) override { Files.emplace_back(name, std::string(bytes)); }
};

void BM_WriteFilesOnly(benchmark::State& state) {
  TProject& project = Project(static_cast<int>(state.range(0)));
  qm::compiler::THelp help = qm::compiler::LoadHelp(project.ProjectFile());
  qm::compiler::TSiteMap map(help, {});
  TMemorySink files;
  qm::compiler::WriteHtmlSite(map, files);
  const std::string site = project.Folder() + "site-plain/";
  for (auto _ : state) {
    state.PauseTiming();
    RemoveFolder(site);
    state.ResumeTiming();
    qm::MakeFolder(site);
    for (const auto& [name, bytes] : files.Files) {
      const size_t slash = name.rfind('/');
      if (slash != std::string::npos) qm::MakeFolder(site + name.substr(0, slash));
    }
    // Arg 1: threads, each writing every n-th file.
    const int threads = static_cast<int>(state.range(1));
    auto write = [&](int first) {
      for (size_t i = static_cast<size_t>(first); i < files.Files.size(); i += static_cast<size_t>(threads))
        qm::WriteNewFile(site + files.Files[i].first, files.Files[i].second, site + files.Files[i].first);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) helpers.emplace_back(write, t);
    write(0);
    for (std::thread& helper : helpers) helper.join();
  }
  state.counters["files"] = static_cast<double>(files.Files.size());
}

}  // namespace

BENCHMARK(BM_ScanUnits)->Arg(300)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_CompileSite)->Arg(300)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RecompileSite)->Arg(300)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ReadProject)->Arg(300)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RenderSite)->Arg(300)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_SiteMap)->Arg(300)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_WriteFilesOnly)->Args({300, 1})->Args({300, 2})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
