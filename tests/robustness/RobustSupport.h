#pragma once
// Helpers of the robustness tests: running the real command line under
// limits, scanning bytes through the core, and checking RTF groups.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/HeadlessWindow.h"

namespace qm::robust {

struct TCliRun {
  int Exit = -1;           // -1 when the program did not exit by itself
  int Signal = 0;          // the signal that ended it, 0 when it exited
  long MaxRssKb = 0;       // peak resident memory of the program
  std::string Out, Err;
};

struct TCliRunOptions {
  int Seconds = 120;                   // killed after this long: a hang fails the test
  std::optional<long> MaxFileBytes;    // RLIMIT_FSIZE: writes beyond it fail like a full disk
  // Called while the program is held in its first write to stderr (its
  // first message), through a full pipe; it goes on once this returns.
  std::function<void()> WhileFirstMessageWaits;
};

// Runs bin/quillmark-cli with Args, stdin from /dev/null, and the output
// collected in files under Scratch (a folder that exists).
TCliRun RunCli(const std::vector<std::string>& args, const std::string& scratch,
               const TCliRunOptions& options = {});

// Empty when every "{" of the RTF text has its "}" and none comes first;
// otherwise where it goes wrong. "\\", "\{" and "\}" are literal characters.
std::string RtfGroupProblem(const std::string& rtf);

// The footnote text of a topic ID as the writers put it.
std::string TopicMark(const std::string& topicId);

// The result of scanning a unit through the core with a headless window.
struct TCoreScan {
  std::string Error;   // the error text, empty when the scan succeeded
  std::string Rtf;     // the topic file, empty when none was written
  std::vector<std::string> List;
  size_t Messages = 0;  // bracket messages shown
  size_t Finished = 0;
  bool ActionsEnabled = false;
};

// Writes Bytes to Folder/src/<UnitFile> and scans it into the project
// Folder/help/Lib.hpj (the help folder is created), with standard lists from
// StandardFolder (none when empty).
TCoreScan ScanThroughCore(const std::string& folder, const std::string& unitFile, const std::string& bytes,
                          const std::string& standardFolder = "");

// Empty when the texts are equal; otherwise where they first differ, with a
// little of each around it (whole topic files are too long to print).
std::string Difference(const std::string& expected, const std::string& actual);

// Deterministic pseudo-random bytes, every value 0 to 255 possible.
std::string RandomBytes(size_t size, unsigned seed);

}  // namespace qm::robust
