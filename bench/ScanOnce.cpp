// Scans one unit file once and reports the time and the memory it took: the
// peak resident size of this process (getrusage), what was resident before
// the scan, and what the description index held. A benchmark process runs
// many scans, so its peak says nothing about one; this one runs exactly one.
//
// Usage: bench_scan_once [--reference] UNIT.pas
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver/HelpGenerator.h"
#include "rtf/DescriptionLookup.h"
#include "services/HeadlessWindow.h"
#include "text/Paths.h"

namespace {

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

long PeakKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  bool reference = false;
  std::string unit;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--reference")
      reference = true;
    else
      unit = arg;
  }
  if (unit.empty()) {
    std::fprintf(stderr, "usage: bench_scan_once [--reference] UNIT.pas\n");
    return 2;
  }
  try {
    const std::string folder = std::filesystem::temp_directory_path() / ("qmscan." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    qm::SetDescriptionSearch(reference ? qm::TDescriptionSearch::Reference : qm::TDescriptionSearch::Indexed);
    qm::THeadlessWindow window;
    window.KeepInformations = false;
    qm::THelpGenerator gen(window, qm::ExecutableFolder());
    gen.FormCreate();
    gen.FProjectFileName = folder + "/Help.hpj";
    window.QueueUnitFile(std::filesystem::absolute(unit).string());

    const long before = ResidentKb();
    const auto start = std::chrono::steady_clock::now();
    gen.actScanUnitExecute();
    const auto stop = std::chrono::steady_clock::now();
    const std::size_t indexBytes = qm::DescriptionIndexBytes();
    const qm::TDescriptionSearchStats& stats = qm::DescriptionSearchStats();

    const auto unitBytes = std::filesystem::file_size(unit);
    const auto rtfBytes = std::filesystem::file_size(gen.FRtfFileName);
    std::printf("search=%s unit_bytes=%ju rtf_bytes=%ju scan_ms=%.1f rss_before_kb=%ld peak_rss_kb=%ld index_kb=%zu"
                " lookups=%ju index_builds=%ju text_checks=%ju scanned_resumes=%ju\n",
                reference ? "reference" : "indexed", static_cast<std::uintmax_t>(unitBytes),
                static_cast<std::uintmax_t>(rtfBytes),
                std::chrono::duration<double, std::milli>(stop - start).count(), before, PeakKb(),
                indexBytes / 1024, static_cast<std::uintmax_t>(stats.IndexedAnswers + stats.ScannedAnswers),
                static_cast<std::uintmax_t>(stats.IndexBuilds), static_cast<std::uintmax_t>(stats.TextChecks),
                static_cast<std::uintmax_t>(stats.ScannedResumes));
    std::filesystem::remove_all(folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
