#pragma once
#include <cstddef>
#include <ostream>
#include <string>

namespace qm::cli {

// Every line the command line shows goes through here, to the two streams
// Run was given: what was made ("x -> y") to the output, or to the error
// output while the output carries the report ("--report -"); problems and
// the progress display to the error output. --quiet drops what was made and
// the details, never a problem.
class TPrinter {
 public:
  TPrinter(std::ostream& out, std::ostream& err, bool quiet, bool errIsTerminal, bool reportToOut = false)
      : FReport(out), FDone(reportToOut ? err : out), FErr(err), FQuiet(quiet), FTerminal(errIsTerminal) {}

  bool Quiet() const { return FQuiet; }
  // The stream of the report and of the coverage summary.
  std::ostream& Report() { return FReport; }
  std::ostream& Summary() { return FDone; }

  // A file made, a folder created.
  void Done(const std::string& line);
  // Shown unless quiet, on the error output: what a tool said, a count of no warnings.
  void Detail(const std::string& line);
  // "warning: ...", "error: ...", "note: ..." and the like: always shown.
  void Problem(const std::string& line);
  void Warning(const std::string& text) { Problem("warning: " + text); }
  void Error(const std::string& text) { Problem("error: " + text); }

  // A line that shows how far the run is, on a terminal and unless quiet;
  // the next line of any kind replaces it.
  void Status(const std::string& line);
  // "[3/40] unit", for runs of several units.
  void Progress(std::size_t index, std::size_t total, const std::string& unit);
  void ClearProgress();

 private:
  std::ostream& FReport;
  std::ostream& FDone;
  std::ostream& FErr;
  bool FQuiet;
  bool FTerminal;
  bool FProgressShown = false;
};

}  // namespace qm::cli
