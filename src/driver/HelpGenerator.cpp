#include "driver/HelpGenerator.h"

#include "parser/EParser.h"
#include "rtf/DescriptionLookup.h"
#include "scanner/PasScanner.h"

namespace qm {

THelpGenerator::THelpGenerator(IWindowServices& window, std::string standardFolder)
    : FStandardFolder(std::move(standardFolder)), FWindow(window) {}

THelpGenerator::~THelpGenerator() = default;

void THelpGenerator::ReleaseScanObjects() {
  // Closing keeps on disk what was written so far; errors of that close are
  // not the ones the user needs to see.
  if (FRtfStream) {
    try {
      FRtfStream->Close();
    } catch (...) {
    }
    FRtfStream.reset();
  }
  FParser.reset();
  FScanner.reset();
  FDescriptionCache.reset();
  FUnitText.clear();
  FUnitText.shrink_to_fit();
}

}  // namespace qm
