#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace qm {

// Where the characters of a text made of pieces of another came from: the
// other text's index of each piece's first character. Pieces are recorded in
// order; one that goes on where the last one ended adds nothing.
class TOffsetMap {
 public:
  void Add(std::size_t to, std::size_t from) {
    if (!FRuns.empty() && FRuns.back().From + (to - FRuns.back().To) == from) return;
    FRuns.push_back({to, from});
  }
  // The index in the other text of the character at To (0 before any piece).
  std::size_t Map(std::size_t to) const {
    auto after = std::upper_bound(FRuns.begin(), FRuns.end(), to,
                                  [](std::size_t value, const TRun& run) { return value < run.To; });
    if (after == FRuns.begin()) return to;
    --after;
    return after->From + (to - after->To);
  }
  void Clear() { FRuns.clear(); }

 private:
  struct TRun {
    std::size_t To;
    std::size_t From;
  };
  std::vector<TRun> FRuns;
};

}  // namespace qm
