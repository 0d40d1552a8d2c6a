#include "gzip_input.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <thread>
#include <utility>

namespace quarnel::io {
namespace {

constexpr int kGzipOnly = 16 + MAX_WBITS;  // a gzip wrapper, the largest window
constexpr const char* kCorrupt = "compressed data is corrupt";
constexpr const char* kTruncated = "compressed data is truncated";

uInt ZlibSize(std::size_t size) noexcept {
  return static_cast<uInt>(std::min<std::size_t>(size, UINT_MAX));
}

}  // namespace

GzipInput::GzipInput(std::size_t capacity)
    : input_(std::make_unique_for_overwrite<unsigned char[]>(capacity)),
      capacity_(capacity),
      worker_(
          [this](Block& block) {
            block.result = Inflate(fd_, {block.text.get(), capacity_}, cancel_, block.bytesRead);
          },
          std::thread::hardware_concurrency() > 1) {
  if (worker_.Threaded()) {
    worker_.Filling().text = std::make_unique_for_overwrite<char[]>(capacity);
    worker_.Handed().text = std::make_unique_for_overwrite<char[]>(capacity);
  }
  if (inflateInit2(&stream_, kGzipOnly) != Z_OK) throw std::bad_alloc();
}

GzipInput::~GzipInput() {
  Halt();
  inflateEnd(&stream_);
}

void GzipInput::Halt() noexcept {
  worker_.Drain();
  handed_ = false;
  taking_ = nullptr;
}

void GzipInput::Start(std::span<const char> head, bool ahead) noexcept {
  Halt();
  inflateReset(&stream_);
  const std::size_t size = std::min(head.size(), capacity_);
  std::memcpy(input_.get(), head.data(), size);
  stream_.next_in = input_.get();
  stream_.avail_in = ZlibSize(size);
  memberEnded_ = false;
  inputEnded_ = false;
  failed_ = false;
  error_ = 0;
  fault_ = nullptr;
  ahead_ = ahead && worker_.Threaded();
}

std::ptrdiff_t GzipInput::Fail(int error, const char* fault, std::ptrdiff_t produced) noexcept {
  error_ = error;
  fault_ = fault;
  failed_ = true;
  return produced > 0 ? produced : -1;
}

std::ptrdiff_t GzipInput::Read(int fd, std::span<char> out, const CancelFlag* cancel,
                               std::uint64_t& bytesRead) noexcept {
  if (!ahead_) return Inflate(fd, out, cancel, bytesRead);
  // The worker reads these: set only while it is idle.
  if (!handed_) {
    fd_ = fd;
    cancel_ = cancel;
  }
  if (taking_ == nullptr ||
      (taking_->result > 0 && taking_->taken == static_cast<std::size_t>(taking_->result))) {
    taking_ = &NextBlock();
  }
  Block& block = *taking_;
  // A block that brings no text may still have read bytes: the end of a
  // member, its check sum and length.
  bytesRead += std::exchange(block.bytesRead, 0);
  // The end and a failure are told again to whoever asks on.
  if (block.result <= 0) return block.result;
  const std::size_t n =
      std::min(out.size(), static_cast<std::size_t>(block.result) - block.taken);
  std::memcpy(out.data(), block.text.get() + block.taken, n);
  block.taken += n;
  return static_cast<std::ptrdiff_t>(n);
}

void GzipInput::HandBlock() {
  Block& block = worker_.Filling();
  block.taken = 0;
  block.bytesRead = 0;
  worker_.Hand();
  handed_ = true;
}

// The block decompressed ahead, once it is whole; the one after it is
// started before it is handed out, unless it ended the data.
GzipInput::Block& GzipInput::NextBlock() {
  if (!handed_) HandBlock();
  worker_.Drain();
  handed_ = false;
  Block& ready = worker_.Handed();
  if (ready.result > 0) HandBlock();
  return ready;
}

std::ptrdiff_t GzipInput::Inflate(int fd, std::span<char> out, const CancelFlag* cancel,
                                  std::uint64_t& bytesRead) noexcept {
  if (failed_) return -1;
  stream_.next_out = reinterpret_cast<Bytef*>(out.data());
  stream_.avail_out = ZlibSize(out.size());
  const uInt room = stream_.avail_out;
  for (;;) {
    // Data after a whole member starts the next one; zlib checks that it
    // is gzip data too.
    if (memberEnded_ && stream_.avail_in > 0) {
      inflateReset(&stream_);
      memberEnded_ = false;
    }
    // Called even without new input: zlib may hold text it had no room for.
    const int result = memberEnded_ ? Z_STREAM_END : inflate(&stream_, Z_NO_FLUSH);
    const auto produced = static_cast<std::ptrdiff_t>(room - stream_.avail_out);
    if (result == Z_STREAM_END) {
      memberEnded_ = true;
    } else if (result == Z_MEM_ERROR) {
      return Fail(ENOMEM, nullptr, produced);
    } else if (result != Z_OK && result != Z_BUF_ERROR) {
      return Fail(0, kCorrupt, produced);  // bad header, block, check sum or length
    }
    if (stream_.avail_out == 0) return produced;
    if (memberEnded_ && stream_.avail_in > 0) continue;
    if (produced > 0) return produced;
    // Nothing came out, and every byte read is used up.
    if (inputEnded_) return memberEnded_ ? 0 : Fail(0, kTruncated, 0);
    const ssize_t n =
        ReadSome(fd, reinterpret_cast<char*>(input_.get()), ZlibSize(capacity_), cancel);
    if (n < 0) return Fail(errno, nullptr, 0);
    if (n == 0) {
      if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return 0;
      inputEnded_ = true;
      continue;
    }
    bytesRead += static_cast<std::uint64_t>(n);
    stream_.next_in = input_.get();
    stream_.avail_in = static_cast<uInt>(n);
  }
}

}  // namespace quarnel::io
