// The checks of tests/soft_extended_test.cpp at a size no test run can
// afford: every operation of the integer extended arithmetic against the
// x87 on COUNT seeded cases (default 100 million each), in blocks of ten
// million spread over the machine's cores.
//
//   soft_extended_soak [COUNT_PER_OPERATION] [SEED]
//
// Prints one line per operation and exits 1 on the first disagreement.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/soft_differential.h"

int main(int argc, char** argv) {
  const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000'000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  constexpr std::uint64_t kBlock = 10'000'000;
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  bool allSame = true;
  for (const auto& op : quarnel::testing::SoftOperations()) {
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t blocks = (count + kBlock - 1) / kBlock;
    std::atomic<std::uint64_t> next{0};
    std::mutex mutex;
    std::optional<std::string> failure;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
      workers.emplace_back([&] {
        for (std::uint64_t b; (b = next++) < blocks;) {
          const std::uint64_t n = std::min(kBlock, count - b * kBlock);
          if (auto f = op.check(seed * 1'000'003 + b, n)) {
            const std::lock_guard lock(mutex);
            if (!failure) failure = std::move(f);
          }
        }
      });
    }
    for (std::thread& w : workers) w.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-18s %llu cases, %.1f s: %s\n", op.name, static_cast<unsigned long long>(count),
                seconds, failure ? failure->c_str() : "all bit-identical");
    std::fflush(stdout);
    allSame = allSame && !failure;
  }
  return allSame ? 0 : 1;
}
