#include "Printer.h"

namespace qm::cli {

namespace {
// Below this many units a progress display would only flicker.
constexpr std::size_t kProgressFromUnits = 4;
}  // namespace

void TPrinter::Done(const std::string& line) {
  if (FQuiet) return;
  ClearProgress();
  FDone << line << "\n";
}

void TPrinter::Detail(const std::string& line) {
  if (FQuiet) return;
  ClearProgress();
  FErr << line << "\n";
}

void TPrinter::Problem(const std::string& line) {
  ClearProgress();
  FErr << line << "\n";
}

void TPrinter::Status(const std::string& line) {
  if (FQuiet || !FTerminal) return;
  FErr << "\r\033[K" << line << std::flush;
  FProgressShown = true;
}

void TPrinter::Progress(std::size_t index, std::size_t total, const std::string& unit) {
  if (total < kProgressFromUnits) return;
  // Built by appending: GCC 12 warns falsely about chains of operator+.
  std::string line = "[";
  line += std::to_string(index + 1);
  line += '/';
  line += std::to_string(total);
  line += "] ";
  line += unit;
  if (line.size() > 78) {
    line.resize(75);
    line += "...";
  }
  Status(line);
}

void TPrinter::ClearProgress() {
  if (FProgressShown) FErr << "\r\033[K" << std::flush;
  FProgressShown = false;
}

}  // namespace qm::cli
