/*
 * Keeps a stop request and its signal number in two lock-free atomics, which a signal handler can
 * set and running code can poll.
 */
#include "interrupt.h"

namespace quarnel::cli {
namespace {

std::atomic<bool> requested{false};
std::atomic<int> signalNumber{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "set from a signal handler");

}  // namespace

void Interrupt::Request(int signal) noexcept {
  signalNumber.store(signal, std::memory_order_relaxed);
  requested.store(true, std::memory_order_relaxed);
}

const std::atomic<bool>& Interrupt::Requested() noexcept { return requested; }

// Zero until a request has been made.
int Interrupt::Signal() noexcept { return signalNumber.load(std::memory_order_relaxed); }

}  // namespace quarnel::cli
