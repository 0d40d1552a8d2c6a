// Hands batches of work to a second thread, two batches in turn: the caller
// fills one while the worker processes the other, in the order they were
// handed over. Without a worker the caller processes each batch itself.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace quarnel {

template <typename Batch>
class BatchWorker {
 public:
  // `process` handles one batch and leaves it empty for refilling.
  BatchWorker(std::function<void(Batch&)> process, bool useWorker)
      : process_(std::move(process)) {
    if (!useWorker) return;
    try {
      worker_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      // No thread to be had (a process or memory limit): work inline.
    }
  }
  ~BatchWorker() {
    if (!worker_.joinable()) return;
    {
      std::unique_lock lock(mutex_);
      WaitIdle(lock);
      stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }
  BatchWorker(const BatchWorker&) = delete;
  BatchWorker& operator=(const BatchWorker&) = delete;

  Batch& Filling() noexcept { return *fill_; }
  // The batch handed over last, once Drain has returned; before the first
  // Hand, the other one. (With a worker only: without one, Hand processes
  // the filling batch in place.)
  Batch& Handed() noexcept { return fill_ == &batches_[0] ? batches_[1] : batches_[0]; }
  [[nodiscard]] bool Threaded() const noexcept { return worker_.joinable(); }

  // Passes the filled batch on; Filling() is then the other, empty one.
  void Hand() {
    if (!worker_.joinable()) {
      process_(*fill_);
      return;
    }
    {
      std::unique_lock lock(mutex_);
      WaitIdle(lock);
      pending_ = fill_;
    }
    changed_.notify_all();
    fill_ = fill_ == &batches_[0] ? &batches_[1] : &batches_[0];
  }

  // Returns once every batch handed over is processed.
  void Drain() {
    if (!worker_.joinable()) return;
    std::unique_lock lock(mutex_);
    WaitIdle(lock);
  }

 private:
  void WaitIdle(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [this] { return pending_ == nullptr; });
  }

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stop_ || pending_ != nullptr; });
      if (pending_ == nullptr) return;  // stopping, nothing left
      Batch* batch = pending_;
      lock.unlock();
      process_(*batch);
      lock.lock();
      pending_ = nullptr;
      changed_.notify_all();
    }
  }

  std::function<void(Batch&)> process_;
  Batch batches_[2];
  Batch* fill_ = &batches_[0];
  Batch* pending_ = nullptr;  // handed to the worker, not yet processed
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread worker_;  // none on a single core: batches are processed inline
};

}  // namespace quarnel
