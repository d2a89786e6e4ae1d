// Work shared out over a few threads, the calling one among them. C++ alone, inline, so any
// library or program of the project may use it.
#ifndef GRIDSEND_PLATFORM_SHARE_ON_THREADS_H
#define GRIDSEND_PLATFORM_SHARE_ON_THREADS_H

#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace gsplatform {

// Calls each(i) once for every i in [first, count), on up to `threads` threads: the calling
// thread runs first() and then takes its share. Fewer threads are used when no more can be
// started. Returns once every call has returned.
template <typename First, typename Each>
void ShareOnThreads(std::size_t first, std::size_t count, unsigned threads, First&& first_,
                    Each&& each) {
  std::atomic<std::size_t> next{first};
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) each(i);
  };
  std::vector<std::thread> helpers;
  try {
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads than asked for: the ones there are share the work.
  }
  first_();
  work();
  for (std::thread& t : helpers) t.join();
}

}  // namespace gsplatform

#endif
