#include "driver/HelpGenerator.h"

#include "parser/EParser.h"
#include "rtf/DescriptionLookup.h"
#include "scanner/PasScanner.h"

namespace qm {

THelpGenerator::THelpGenerator(IWindowServices& window, std::string standardFolder)
    : FStandardFolder(std::move(standardFolder)), FWindow(window) {}

THelpGenerator::~THelpGenerator() = default;

void THelpGenerator::ReleaseScanObjects() {
  // A topic file not completed is dropped: the earlier one stays whole.
  FRtfStream.reset();
  FParser.reset();
  FScanner.reset();
  FDescriptionCache.reset();
  FUnitText.clear();
  FUnitText.shrink_to_fit();
}

}  // namespace qm
