/*
 * Clamps the wanted count (processors when zero) to at most 8 and the item count, never below one.
 */
#include "text/Parallel.h"

namespace qm {

unsigned ThreadCount(std::size_t items, unsigned wanted) {
  constexpr unsigned kMostThreads = 8;
  if (wanted == 0) wanted = std::thread::hardware_concurrency();
  const std::size_t threads = std::min<std::size_t>({std::max(wanted, 1u), kMostThreads, std::max<std::size_t>(items, 1)});
  return static_cast<unsigned>(threads);
}

}  // namespace qm
