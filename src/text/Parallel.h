#pragma once
// Work spread over a few threads: a for-each, and a map whose results are
// handed on in input order (so that the output does not depend on the
// number of threads). One rule decides how many threads.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace qm {

// The threads for Items pieces of work: Wanted when given, else one per
// processor; at most 8 (beyond that the machine's memory is the limit) and
// never more than the items, at least one.
unsigned ThreadCount(std::size_t items, unsigned wanted = 0);

namespace parallel_detail {

// The threads started, stopped and joined whatever way the caller leaves.
class TCrew {
 public:
  TCrew() = default;
  TCrew(const TCrew&) = delete;
  TCrew& operator=(const TCrew&) = delete;
  ~TCrew() { Join(); }

  template <class F>
  void Start(F&& work) { FThreads.emplace_back(std::forward<F>(work)); }
  void Join() {
    for (std::thread& thread : FThreads)
      if (thread.joinable()) thread.join();
  }

 private:
  std::vector<std::thread> FThreads;
};

}  // namespace parallel_detail

// Job(i) for every i below Count, on Threads threads, the caller's among
// them. The first exception a job raises stops the others taking more work
// and is raised again here once all have stopped.
template <class TJob>
void ParallelForEach(std::size_t count, unsigned threads, TJob&& job) {
  std::mutex lock;
  std::size_t next = 0;
  std::exception_ptr failure;
  auto work = [&] {
    for (;;) {
      std::size_t index;
      {
        std::lock_guard hold(lock);
        if (failure || next >= count) return;
        index = next++;
      }
      try {
        job(index);
      } catch (...) {
        std::lock_guard hold(lock);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  {
    parallel_detail::TCrew crew;
    for (unsigned t = 1; t < std::min<std::size_t>(threads, count); ++t) crew.Start(work);
    work();
  }
  if (failure) std::rethrow_exception(failure);
}

// Make(worker, i) for every i below Count on Threads threads (Worker, below
// Threads, names the thread, for state of its own); Take(i, result) on the
// calling thread, in the order of i. The makers stay at most Ahead items
// ahead of the taker, so that memory stays bounded. Take returns false to
// stop early. An exception from Make or Take stops the others and is raised
// again here once all threads have stopped.
template <class TMake, class TTake>
void OrderedMap(std::size_t count, unsigned threads, std::size_t ahead, TMake&& make, TTake&& take) {
  using TResult = std::invoke_result_t<TMake&, unsigned, std::size_t>;
  if (threads <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i)
      if (!take(i, make(0u, i))) return;
    return;
  }
  // Item i waits in slot i % size until it is taken; it is made only once
  // item i - size has been taken.
  std::vector<std::optional<TResult>> waiting(std::clamp<std::size_t>(ahead, 1, count));
  std::mutex lock;
  std::condition_variable made, taken;
  std::size_t next = 0, done = 0;  // the next item to make, the items taken
  bool stop = false;
  std::exception_ptr failure;
  auto work = [&](unsigned worker) {
    for (;;) {
      std::size_t index;
      {
        std::unique_lock hold(lock);
        taken.wait(hold, [&] { return stop || next >= count || next < done + waiting.size(); });
        if (stop || next >= count) return;
        index = next++;
      }
      try {
        TResult result = make(worker, index);
        std::lock_guard hold(lock);
        waiting[index % waiting.size()].emplace(std::move(result));
      } catch (...) {
        std::lock_guard hold(lock);
        if (!failure) failure = std::current_exception();
        stop = true;
      }
      made.notify_all();
    }
  };
  auto halt = [&] {
    {
      std::lock_guard hold(lock);
      stop = true;
    }
    taken.notify_all();
  };
  {
    parallel_detail::TCrew crew;
    // However this block is left, the makers are told to stop before the
    // crew joins them.
    struct THalt {
      decltype(halt)& Halt;
      ~THalt() { Halt(); }
    } halted{halt};
    for (unsigned t = 0; t < std::min<std::size_t>(threads, count); ++t) crew.Start([&work, t] { work(t); });
    for (std::size_t i = 0; i < count; ++i) {
      std::optional<TResult> result;
      {
        std::unique_lock hold(lock);
        std::optional<TResult>& slot = waiting[i % waiting.size()];
        made.wait(hold, [&] { return slot.has_value() || failure; });
        if (!slot) break;
        result.swap(slot);
        done = i + 1;
      }
      taken.notify_all();
      if (!take(i, std::move(*result))) break;
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace qm
