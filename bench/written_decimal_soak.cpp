// The check of tests/written_decimal_test.cpp at a size no test run can
// afford: COUNT seeded number texts (default 200 million) whose fixed text
// is spelled from their written digits, each held against the exact
// rounding steps, in blocks of ten million spread over the machine's cores.
//
//   written_decimal_soak [COUNT] [SEED]
//
// Prints how many texts were spelled and exits 1 on the first difference.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/written_decimal_check.h"

int main(int argc, char** argv) {
  const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 200'000'000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  constexpr std::uint64_t kBlock = 10'000'000;
  const std::uint64_t blocks = (count + kBlock - 1) / kBlock;
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> held{0};
  std::mutex mutex;
  std::optional<std::string> failure;
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
    workers.emplace_back([&] {
      for (std::uint64_t b; (b = next++) < blocks;) {
        const std::uint64_t n = std::min(kBlock, count - b * kBlock);
        const quarnel::testing::SpelledRun run =
            quarnel::testing::CheckSpelledTexts(seed * 1'000'003 + b, n);
        held += run.held;
        if (run.mismatch) {
          const std::lock_guard lock(mutex);
          if (!failure) failure = run.mismatch;
        }
      }
    });
  }
  for (std::thread& w : workers) w.join();
  std::printf("%llu texts, %llu spelled from their digits: %s\n",
              static_cast<unsigned long long>(count), static_cast<unsigned long long>(held.load()),
              failure ? failure->c_str() : "all the same as the exact texts");
  return failure ? 1 : 0;
}
