// Scans one unit file once and reports the time and the memory it took: the
// peak resident size of this process (getrusage), what was resident before
// the scan, and what the description index held. A benchmark process runs
// many scans, so its peak says nothing about one; this one runs exactly one.
//
// With --tokenise it only runs the token scanner once over the unit's text
// (the yardstick of the scan targets). bench/count-instructions.sh counts the
// instructions of both under callgrind.
//
// With --delphi12 the scan reads the unit as Delphi 12 (today's syntax and
// comments, standard12.txt).
//
// Usage: bench_scan_once [--reference | --tokenise | --delphi12] UNIT.pas
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver/Scan.h"
#include "driver/UnitText.h"
#include "scanner/PasScanner.h"
#include "text/FileStream.h"
#include "text/Paths.h"
#include "text/StringList.h"

namespace {

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Kept out of line so that callgrind can count just this call.
[[gnu::noinline]] std::size_t TokeniseOnce(const std::string& text) {
  qm::TPasScanner scanner;
  scanner.SetSource(text.c_str());
  scanner.SetRunPos(0);
  std::size_t tokens = 1;
  for (; scanner.Token.Kind != qm::tkEndOfText; ++tokens) scanner.NextToken();
  return tokens;
}

// One scan as the program runs it: the unit read at the edge, then the scan
// function. Kept out of line so that callgrind can count just this call.
[[gnu::noinline]] qm::TScanResult ScanFile(const std::string& path, const qm::TScanOptions& options) {
  qm::TFileSink sink;
  return qm::ScanUnit(path, qm::ReadFileBytes(path), options, sink);
}

long PeakKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  bool reference = false;
  bool tokenise = false;
  int version = 5;
  std::string unit;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--reference")
      reference = true;
    else if (arg == "--tokenise")
      tokenise = true;
    else if (arg == "--delphi12")
      version = 12;
    else
      unit = arg;
  }
  if (unit.empty()) {
    std::fprintf(stderr, "usage: bench_scan_once [--reference | --tokenise | --delphi12] UNIT.pas\n");
    return 2;
  }
  try {
    if (tokenise) {
      const std::string text = qm::JoinLinesCrlf(qm::ReadFileBytes(unit));
      const auto start = std::chrono::steady_clock::now();
      const std::size_t tokens = TokeniseOnce(text);
      const auto stop = std::chrono::steady_clock::now();
      std::printf("tokenise unit_bytes=%zu tokens=%zu tokenise_ms=%.2f\n", text.size(), tokens,
                  std::chrono::duration<double, std::milli>(stop - start).count());
      return 0;
    }
    const std::string folder = std::filesystem::temp_directory_path() / ("qmscan." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    qm::TStandardList standard;
    standard.LoadFromFile(qm::ExecutableFolder() + "standard" + std::to_string(version) + ".txt");
    qm::TScanOptions options;
    options.ProjectFile = folder + "/Help.hpj";
    options.Standard = &standard;
    options.DelphiVersion = version;
    options.Search = reference ? qm::TDescriptionSearch::Reference : qm::TDescriptionSearch::Indexed;
    const std::string path = std::filesystem::absolute(unit).string();

    const long before = ResidentKb();
    const auto start = std::chrono::steady_clock::now();
    const qm::TScanResult result = ScanFile(path, options);
    const auto stop = std::chrono::steady_clock::now();
    const qm::TDescriptionSearchStats& stats = result.Lookups;

    const auto unitBytes = std::filesystem::file_size(unit);
    const auto rtfBytes = std::filesystem::file_size(result.RtfFile);
    std::printf("search=%s unit_bytes=%ju rtf_bytes=%ju scan_ms=%.1f rss_before_kb=%ld peak_rss_kb=%ld index_kb=%zu"
                " lookups=%ju index_builds=%ju scanned_resumes=%ju\n",
                reference ? "reference" : "indexed", static_cast<std::uintmax_t>(unitBytes),
                static_cast<std::uintmax_t>(rtfBytes),
                std::chrono::duration<double, std::milli>(stop - start).count(), before, PeakKb(),
                result.IndexBytes / 1024, static_cast<std::uintmax_t>(stats.IndexedAnswers + stats.ScannedAnswers),
                static_cast<std::uintmax_t>(stats.IndexBuilds),
                static_cast<std::uintmax_t>(stats.ScannedResumes));
    std::filesystem::remove_all(folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
