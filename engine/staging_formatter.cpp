/*
 * Turns batches of points into text lines for two writers, on a worker thread if one could be
 * started and on the caller's thread otherwise. The caller fills one of two batches while the
 * worker formats the other. Hand passes the filled batch over through pending_, which the mutex
 * and changed_ guard together with stop_. Drain has to come before the writers are used for
 * anything else, as it hands over a part-filled batch and waits for its text.
 */
#include "staging_formatter.h"

#include <cstring>
#include <system_error>

#include "number_text.h"

namespace quarnel {

StagingFormatter::StagingFormatter(io::BufferedWriter& points, io::BufferedWriter& scalars,
                                   bool useWorker)
    : points_(points), scalars_(scalars) {
  for (Batch& batch : batches_) batch.reserve(kBatchSize);
  if (!useWorker) return;
  try {
    worker_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    // No thread to be had (a process or memory limit): format inline.
  }
}

StagingFormatter::~StagingFormatter() {
  if (!worker_.joinable()) return;
  {
    // A batch already handed over is still formatted, but points left in fill_ are not: Drain
    // comes first.
    std::unique_lock lock(mutex_);
    WaitIdle(lock);
    stop_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void StagingFormatter::WaitIdle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return pending_ == nullptr; });
}

void StagingFormatter::Hand() {
  if (!worker_.joinable()) {
    Format(*fill_);
    fill_->clear();
    return;
  }
  {
    std::unique_lock lock(mutex_);
    WaitIdle(lock);
    pending_ = fill_;
  }
  changed_.notify_all();
  // WaitIdle saw the worker finish the other batch, so it can be cleared and filled while this one
  // is formatted.
  fill_ = fill_ == &batches_[0] ? &batches_[1] : &batches_[0];
  fill_->clear();
}

void StagingFormatter::Drain() {
  if (!fill_->empty()) Hand();
  if (!worker_.joinable()) return;
  std::unique_lock lock(mutex_);
  WaitIdle(lock);
}

void StagingFormatter::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || pending_ != nullptr; });
    if (pending_ == nullptr) return;  // stopping, nothing left
    Batch* batch = pending_;
    lock.unlock();
    Format(*batch);
    lock.lock();
    // Cleared only after Format, so that a null pending_ means the text has reached both writers.
    pending_ = nullptr;
    changed_.notify_all();
  }
}

void StagingFormatter::Format(const Batch& batch) noexcept {
  const char separator = separator_;
  for (const PointRecord& r : batch) {
    // Three numbers, two blanks and the two bytes of the line end.
    char* p = points_.Reserve(3 * kMaxFixedTextLength + 4);
    p = WriteFixed(p, r.x, separator);
    *p++ = ' ';
    p = WriteFixed(p, r.y, separator);
    *p++ = ' ';
    char* const z = p;
    p = WriteFixed(p, r.z, separator);
    *p++ = '\r';
    *p++ = '\n';
    points_.Commit(p);

    // The scalar line is the point line's third field with its line end.
    const auto zLine = static_cast<std::size_t>(p - z);
    char* s = scalars_.Reserve(kMaxFixedTextLength + 2);
    std::memcpy(s, z, zLine);
    scalars_.Commit(s + zLine);
  }
}

}  // namespace quarnel
