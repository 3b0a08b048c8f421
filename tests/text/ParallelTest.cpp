#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "text/Parallel.h"

namespace qm {
namespace {

TEST(Parallel, ThreadCountTakesTheWishOrTheProcessorsWithinLimits) {
  struct {
    std::size_t Items;
    unsigned Wanted;
    unsigned Threads;
  } cases[] = {
      {100, 3, 3}, {2, 6, 2}, {100, 40, 8}, {0, 4, 1}, {1, 0, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ThreadCount(c.Items, c.Wanted), c.Threads) << c.Items << " " << c.Wanted;
  const unsigned processors = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
  EXPECT_EQ(ThreadCount(1000), processors);
}

TEST(Parallel, ForEachVisitsEveryIndexOnceAndRaisesTheFirstFailure) {
  std::vector<std::atomic<int>> visits(500);
  ParallelForEach(visits.size(), 4, [&](std::size_t i) { ++visits[i]; });
  for (std::size_t i = 0; i < visits.size(); ++i) EXPECT_EQ(visits[i], 1) << i;

  // The later items wait for the throw and then take a little time each, so
  // that a loaded machine, which may hold up the throwing thread, cannot let
  // the others run through all of them before the failure is seen.
  std::atomic<int> after{0};
  std::atomic<bool> thrown{false};
  EXPECT_THROW(ParallelForEach(10000, 4,
                               [&](std::size_t i) {
                                 if (i == 3) {
                                   thrown = true;
                                   throw std::runtime_error("three");
                                 }
                                 if (i < 3) return;
                                 while (!thrown) std::this_thread::yield();
                                 std::this_thread::sleep_for(std::chrono::microseconds(200));
                                 ++after;
                               }),
               std::runtime_error);
  EXPECT_LT(after, 9996);  // the others stopped taking work
}

TEST(Parallel, OrderedMapHandsResultsOnInOrderWithinTheLookAhead) {
  for (unsigned threads : {1u, 2u, 5u}) {
    constexpr std::size_t kAhead = 3;
    std::atomic<std::size_t> taken{0};
    std::atomic<bool> tooFarAhead{false};
    std::mutex lock;
    std::set<unsigned> workers;
    std::vector<std::size_t> order;
    OrderedMap(
        200, threads, kAhead,
        [&](unsigned worker, std::size_t i) {
          if (i > taken + kAhead) tooFarAhead = true;  // one may be in the taker's hands
          {
            std::lock_guard hold(lock);
            workers.insert(worker);
          }
          if (i % 7 == 0) std::this_thread::yield();  // finish out of order now and then
          return i * i;
        },
        [&](std::size_t i, std::size_t square) {
          EXPECT_EQ(square, i * i);
          order.push_back(i);
          taken = i + 1;
          return true;
        });
    ASSERT_EQ(order.size(), 200u) << threads;
    for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], i) << threads;
    EXPECT_FALSE(tooFarAhead) << threads;
    EXPECT_LT(*workers.rbegin(), threads);
  }
}

TEST(Parallel, OrderedMapStopsWhenTakeSaysSoOrSomethingThrows) {
  std::atomic<std::size_t> made{0};
  std::vector<std::size_t> order;
  OrderedMap(
      1000, 3, 4, [&](unsigned, std::size_t i) { return ++made, i; },
      [&](std::size_t i, std::size_t) {
        order.push_back(i);
        return i < 9;
      });
  EXPECT_EQ(order.size(), 10u);
  EXPECT_LE(made, 10u + 4u);

  order.clear();
  EXPECT_THROW(OrderedMap(
                   1000, 3, 4,
                   [](unsigned, std::size_t i) {
                     if (i == 20) throw std::runtime_error("twenty");
                     return i;
                   },
                   [&](std::size_t i, std::size_t) { return order.push_back(i), true; }),
               std::runtime_error);
  EXPECT_LE(order.size(), 20u);  // nothing past the failure is handed on

  EXPECT_THROW(OrderedMap(
                   1000, 3, 4, [](unsigned, std::size_t i) { return i; },
                   [](std::size_t i, std::size_t) -> bool {
                     if (i == 5) throw std::runtime_error("five");
                     return true;
                   }),
               std::runtime_error);
}

}  // namespace
}  // namespace qm
