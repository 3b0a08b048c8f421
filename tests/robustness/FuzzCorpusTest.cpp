// Every file of the fuzz corpora runs through its target as a normal test,
// so inputs that once broke a rule stay fixed without a fuzzing build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "../../fuzz/FuzzTargets.h"
#include "support/TestSupport.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

struct TTarget {
  const char* Name;
  std::function<void(std::string_view)> Run;
};

void PrintTo(const TTarget& target, std::ostream* out) { *out << target.Name; }

class FuzzCorpus : public testing::TestWithParam<TTarget> {};

TEST_P(FuzzCorpus, EveryInputKeepsTheRules) {
  const fs::path folder = fs::path(QM_SOURCE_DIR) / "fuzz" / "corpus" / GetParam().Name;
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 3u) << "the corpus is missing";
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string bytes = test::ReadFile(file.string());
    try {
      GetParam().Run(bytes);
    } catch (const fuzz::TBrokenRule& broken) {
      ADD_FAILURE() << broken.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         testing::Values(TTarget{"unit_reader", fuzz::UnitReaderTarget},
                                         TTarget{"token_scanner", fuzz::TokenScannerTarget},
                                         TTarget{"ini_store", fuzz::IniStoreTarget},
                                         TTarget{"whole_scan", fuzz::WholeScanTarget}),
                         [](const testing::TestParamInfo<TTarget>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace qm
