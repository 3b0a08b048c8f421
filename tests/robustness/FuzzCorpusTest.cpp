// Every file of the fuzz corpora runs through its target as a normal test,
// so inputs that once broke a rule stay fixed without a fuzzing build.
#include <glob.h>
#include <gtest/gtest.h>

#include <sstream>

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

// The target's own folder and the seeds that fuzz/seeds.txt names for it.
std::vector<fs::path> CorpusOf(const std::string& target) {
  const fs::path root(QM_SOURCE_DIR);
  std::vector<fs::path> files;
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(root / "fuzz" / "corpus" / target, ignored))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::istringstream seeds(test::ReadFile((root / "fuzz" / "seeds.txt").string()));
  std::string line;
  while (std::getline(seeds, line)) {
    std::istringstream words(line);
    std::string name, pattern;
    if (!(words >> name >> pattern) || name != target) continue;
    glob_t found{};
    if (::glob((root / pattern).c_str(), 0, nullptr, &found) == 0)
      for (size_t i = 0; i < found.gl_pathc; ++i) files.emplace_back(found.gl_pathv[i]);
    ::globfree(&found);
  }
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzCorpus : public testing::TestWithParam<TTarget> {};

TEST_P(FuzzCorpus, EveryInputKeepsTheRules) {
  const std::vector<fs::path> files = CorpusOf(GetParam().Name);
  ASSERT_GE(files.size(), 3u) << "the corpus is missing";
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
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
                                         TTarget{"whole_scan", fuzz::WholeScanTarget},
                                         TTarget{"topic_reader", fuzz::TopicReaderTarget},
                                         TTarget{"project_merge", fuzz::ProjectMergeTarget},
                                         TTarget{"site_writer", fuzz::SiteWriterTarget},
                                         TTarget{"html_help", fuzz::HtmlHelpTarget},
                                         TTarget{"pictures", fuzz::PictureTarget}),
                         [](const testing::TestParamInfo<TTarget>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace qm
