#include "file_io.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>

#include "file_io_system.h"
#include "gzip_input.h"
#include "utf16_text.h"
#include "text_limits.h"

namespace quarnel::io {
namespace {

// The bytes equal to '\n' among `size` bytes.
std::uint64_t CountLineEnds(const char* data, std::size_t size) noexcept {
  std::uint64_t count = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // 16 bytes a step: a match is -1 in its byte, taken away from per-byte
  // tallies, which are summed up before any can pass 255.
  const __m128i lf = _mm_set1_epi8('\n');
  while (i + 16 <= size) {
    __m128i tallies = _mm_setzero_si128();
    for (int step = 0; step < 255 && i + 16 <= size; ++step, i += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      tallies = _mm_sub_epi8(tallies, _mm_cmpeq_epi8(block, lf));
    }
    const __m128i sums = _mm_sad_epu8(tallies, _mm_setzero_si128());
    count += static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
#else
  // 8 bytes a step: a byte of x = word ^ LF..LF is zero exactly where the
  // high bit of ~(((x & 7F..7F) + 7F..7F) | x) is set (no carry crosses a
  // byte, so no byte is miscounted).
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    const std::uint64_t x = word ^ 0x0A0A0A0A0A0A0A0Aull;
    count += static_cast<std::uint64_t>(std::popcount(~(((x & kLow7) + kLow7) | x) & ~kLow7));
  }
#endif
  for (; i < size; ++i) count += data[i] == '\n' ? 1 : 0;
  return count;
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

int FileHandle::Release() noexcept {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int FileHandle::Close() noexcept {
  if (fd_ < 0) return 0;
  const int result = os::Close(fd_);
  fd_ = -1;
  return result;
}

// ---------------------------------------------------------------- writer

BufferedWriter::BufferedWriter(std::size_t capacity)
    : buffer_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}

void BufferedWriter::Attach(int fd) noexcept {
  fd_ = fd;
  used_ = 0;
  written_ = 0;
  writebackAt_ = 0;
  writebackEnd_ = 0;
  error_ = fd < 0 ? EBADF : 0;
}

bool BufferedWriter::Finish() noexcept {
  Drain();
  fd_ = -1;
  return error_ == 0;
}

void BufferedWriter::FenceAfter(std::size_t n) noexcept {
  const std::size_t from = used_ + n;
  if (from < capacity_) contract::Fence(buffer_.get() + from, std::min(kFence, capacity_ - from));
}

void BufferedWriter::UnfenceAfter(std::size_t n) noexcept {
  const std::size_t from = used_ + n;
  if (from < capacity_) contract::Unfence(buffer_.get() + from, std::min(kFence, capacity_ - from));
}

void BufferedWriter::Drain() noexcept {
  if (used_ == 0) return;
  if (error_ == 0 && fd_ >= 0) {
    error_ = os::WriteAll(fd_, buffer_.get(), used_);
    if (error_ == 0) written_ += used_;
    if (writebackStep_ != 0 && written_ - writebackAt_ >= writebackStep_) {
      // Up to where the writes reached; nothing where the file has no
      // position (a pipe).
      if (const std::int64_t end = os::PositionOf(fd_); end >= 0) {
        os::StartWriteback(fd_, writebackEnd_, static_cast<std::uint64_t>(end));
        writebackEnd_ = static_cast<std::uint64_t>(end);
      }
      writebackAt_ = written_;
    }
  }
  used_ = 0;
}

void BufferedWriter::Write(std::string_view text) noexcept {
  while (!text.empty()) {
    if (used_ == capacity_) Drain();
    const std::size_t n = std::min(text.size(), capacity_ - used_);
    std::memcpy(buffer_.get() + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
  }
}

bool BufferedWriter::WriteAt(std::uint64_t offset, std::string_view text) noexcept {
  if (error_ == 0) {
    error_ = os::WriteAll(fd_, text.data(), text.size(), static_cast<std::int64_t>(offset));
  }
  return error_ == 0;
}

std::int64_t BufferedWriter::CopyFrom(int source, std::uint64_t limit, int& readError) noexcept {
  readError = 0;
  std::uint64_t total = 0;
  for (;;) {
    if (used_ == capacity_) Drain();
    const ssize_t n = ReadSome(source, buffer_.get() + used_, capacity_ - used_, nullptr);
    if (n < 0) {
      readError = errno;
      return -1;
    }
    if (n == 0) return static_cast<std::int64_t>(total);
    const auto got = static_cast<std::uint64_t>(n);
    used_ += static_cast<std::size_t>(std::min(got, limit - total));
    total += got;
    if (total > limit) return static_cast<std::int64_t>(total);
  }
}

// ---------------------------------------------------------------- reader

LineReader::LineReader(std::size_t capacity)
    // One byte beyond the capacity leaves room for the NUL after a last line
    // that has no line end.
    : buffer_(std::make_unique_for_overwrite<char[]>(capacity + 1)), capacity_(capacity) {}

LineReader::~LineReader() = default;

bool LineReader::Open(const char* path, int& error) noexcept {
  Close();
  file_ = os::OpenForReading(path, error);
  return Opened(0);
}

bool LineReader::OpenStandardInput(std::optional<std::uint64_t>& start, int& error) noexcept {
  Close();
  file_ = os::OpenStandardInput(error);
  if (!file_.IsOpen()) return false;
  // A file read again (the minimum search, then the conversion) is read
  // from where the first reading started.
  const std::int64_t at = os::PositionOf(file_.fd());
  if (at >= 0 && !start) start = static_cast<std::uint64_t>(at);
  if (at >= 0 && static_cast<std::uint64_t>(at) != *start && !os::MoveTo(file_.fd(), *start)) {
    error = errno;
    Close();
    return false;
  }
  return Opened(at >= 0 ? *start : 0);
}

bool LineReader::Opened(std::uint64_t start) noexcept {
  if (!file_.IsOpen()) return false;
  std::uint64_t size = 0;
  regular_ = os::IsRegularFile(file_.fd(), size);
  start_ = start;
  fileSize_ = regular_ && size > start ? size - start : 0;
  stamped_ = regular_ && os::StampOf(file_.fd(), stamp_);
  eof_ = false;
  return true;
}

bool LineReader::changed() const noexcept {
  FileStamp now;
  return stamped_ && (!os::StampOf(file_.fd(), now) || !(now == stamp_));
}

void LineReader::Close() noexcept {
  if (gzip_) gzip_->Halt();  // it may be reading the file ahead
  file_.Close();
  begin_ = end_ = 0;
  eof_ = true;
  stoppedEarly_ = false;
  error_ = 0;
  fault_ = nullptr;
  sniffed_ = false;
  compressed_ = false;
  bytesRead_ = 0;
  fileSize_ = 0;
  start_ = 0;
  stamped_ = false;
  regular_ = false;
  encoding_ = TextEncoding::Utf8;
  crLineEnds_ = false;
  rawUsed_ = 0;
  rawEnded_ = false;
}

namespace {

// Whether `count` lies within 5 % of a power of ten.
bool NearPowerOfTen(double count) noexcept {
  for (double power = 10; power <= 1e10; power *= 10) {
    if (count >= power * 0.95 && count <= power * 1.05) return true;
  }
  return false;
}

}  // namespace

std::uint64_t LineReader::ExpectedLines() noexcept {
  if (!file_.IsOpen() || !regular_ || bytesRead_ != 0 || end_ != 0) return 0;
  // The buffer holds nothing yet: it serves for the count. The first blocks
  // are counted; past them the count is scaled to the file's size, as only
  // the number of digits matters (and a file larger than memory is not
  // read twice).
  char* const base = buffer_.get();
  std::uint64_t lines = 0;
  std::uint64_t offset = 0;
  char last = '\n';
  for (int block = 0;; ++block) {
    if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) return 0;
    if (block == kCountedBlocks && offset < fileSize_) {
      const double perByte = static_cast<double>(lines) / static_cast<double>(offset);
      const double estimate = perByte * static_cast<double>(fileSize_);
      // Near a power of ten the estimate may miss the number of digits, and
      // a head of the wrong size moves the whole output once more: the rest
      // is counted too.
      if (!NearPowerOfTen(estimate)) return static_cast<std::uint64_t>(estimate + 0.5);
    }
    const ssize_t n = os::ReadAt(file_.fd(), base, capacity_, start_ + offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return 0;
    const auto got = static_cast<std::size_t>(n);
    if (offset == 0 && GzipInput::Begins({base, got})) return 0;
    lines += CountLineEnds(base, got);
    if (got > 0) last = base[got - 1];
    offset += got;
    if (n == 0) break;
  }
  return lines + (last != '\n' ? 1 : 0);
}

bool LineReader::Refill() noexcept {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  char* const room = buffer_.get() + end_;
  const std::size_t size = capacity_ - end_;
  const std::ptrdiff_t n = encoding_ == TextEncoding::Utf8 ? ReadRaw(room, size)
                                                           : ReadTranscoded(room, size);
  ++refills_;
  if (n < 0) {
    return compressed_ ? Stop(gzip_->error(), gzip_->fault()) : Stop(errno, nullptr);
  }
  if (n == 0) {
    eof_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(n);
  if (crLineEnds_) std::replace(room, room + n, '\r', '\n');
  return compressed_ || sniffed_ || Sniff();
}

std::ptrdiff_t LineReader::ReadRaw(char* room, std::size_t size) noexcept {
  if (compressed_) return gzip_->Read(file_.fd(), {room, size}, cancel_, bytesRead_);
  const std::ptrdiff_t n = ReadSome(file_.fd(), room, size, cancel_);
  if (n > 0) bytesRead_ += static_cast<std::uint64_t>(n);
  return n;
}

// Fills `room` with the UTF-8 of the UTF-16 bytes waiting in raw_ and of
// those read after them: 2 bytes of UTF-16 give 3 of UTF-8 at the most.
std::ptrdiff_t LineReader::ReadTranscoded(char* room, std::size_t size) noexcept {
  const std::size_t want = std::min(capacity_, size / 3 * 2);
  for (;;) {
    if (rawUsed_ < want && !rawEnded_) {
      const std::ptrdiff_t n = ReadRaw(raw_.get() + rawUsed_, want - rawUsed_);
      if (n < 0) return n;
      if (n == 0) rawEnded_ = true;
      rawUsed_ += static_cast<std::size_t>(n);
    }
    const std::size_t take = std::min(rawUsed_, want);
    std::size_t consumed = 0;
    const std::size_t out = TranscodeUtf16({raw_.get(), take}, encoding_ == TextEncoding::Utf16BE,
                                           rawEnded_ && take == rawUsed_, room, consumed);
    std::memmove(raw_.get(), raw_.get() + consumed, rawUsed_ - consumed);
    rawUsed_ -= consumed;
    if (out > 0 || (rawEnded_ && rawUsed_ == 0)) return static_cast<std::ptrdiff_t>(out);
  }
}

std::span<const char> LineReader::Head(std::size_t n) noexcept {
  while (end_ - begin_ < n && !eof_ && !stoppedEarly_) {
    if (!Refill()) break;
  }
  // What was read ahead ends at a NUL (the buffer has room for it past its
  // capacity), so that its last line ends like every other.
  buffer_[end_] = '\0';
  return {buffer_.get() + begin_, std::min(n, end_ - begin_)};
}

void LineReader::SetEncoding(TextEncoding encoding) noexcept {
  if (encoding == encoding_ || encoding == TextEncoding::Utf8) return;
  if (!raw_) {
    raw_ = std::make_unique_for_overwrite<char[]>(capacity_);
  }
  encoding_ = encoding;
  // What was read ahead goes back to be transcoded, without its mark.
  const char* from = buffer_.get() + begin_;
  std::size_t size = end_ - begin_;
  const char* const mark = encoding == TextEncoding::Utf16LE ? "\xFF\xFE" : "\xFE\xFF";
  if (size >= 2 && from[0] == mark[0] && from[1] == mark[1]) {
    from += 2;
    size -= 2;
  }
  std::memcpy(raw_.get(), from, size);
  rawUsed_ = size;
  rawEnded_ = eof_ && !stoppedEarly_;
  eof_ = stoppedEarly_;
  begin_ = end_ = 0;
}

void LineReader::SetCrLineEnds() noexcept {
  crLineEnds_ = true;
  std::replace(buffer_.get() + begin_, buffer_.get() + end_, '\r', '\n');
}

// The first bytes read tell gzip data from text. They are still all in the
// buffer, from its start: no line can have been taken before two bytes
// came, or the end of the file. Gzip data moves over to the decompressor,
// and its text fills the buffer anew.
bool LineReader::Sniff() noexcept {
  const std::span<const char> head(buffer_.get(), end_);
  if (head.size() < 2 && head[0] == '\x1f') return true;  // the next byte tells
  sniffed_ = true;
  if (!GzipInput::Begins(head)) return true;
  try {
    if (!gzip_) gzip_ = std::make_unique<GzipInput>(capacity_);
  } catch (const std::bad_alloc&) {
    return Stop(ENOMEM, nullptr);
  }
  gzip_->Start(head, regular_);
  compressed_ = true;
  end_ = 0;
  return Refill();
}

bool LineReader::Stop(int error, const char* fault) noexcept {
  error_ = error;
  fault_ = fault;
  eof_ = true;
  stoppedEarly_ = true;
  stopped_ = Status::ReadError;
  return false;
}

std::string_view LineReader::errorText() const noexcept {
  return fault_ != nullptr ? fault_ : std::strerror(error_);
}

std::span<char> LineReader::TakeBuffered() noexcept {
  if (stoppedEarly_ || begin_ == end_) return {};
  char* const base = buffer_.get();
  // The last line end, sought from the end: a line's length back at most.
  char* last = base + end_;
  while (last != base + begin_ && last[-1] != '\n') --last;
  if (last == base + begin_) return {};
  const std::span<char> block(base + begin_, last);
  begin_ += block.size();
  return block;
}

LineReader::Status LineReader::Next(char*& line, std::size_t& length) noexcept {
  if (stoppedEarly_) return stopped_;
  char* const base = buffer_.get();
  for (;;) {
    const std::size_t pending = end_ - begin_;
    if (void* lf = std::memchr(base + begin_, '\n', pending)) {
      const std::ptrdiff_t cut = CutLine(base + begin_, static_cast<char*>(lf));
      if (cut < 0) break;
      line = base + begin_;
      length = static_cast<std::size_t>(cut);
      begin_ = static_cast<std::size_t>(static_cast<char*>(lf) - base) + 1;
      return Status::Line;
    }
    // No line end among the pending bytes. More than 1023 characters and a
    // CR can no longer be a line; otherwise read on.
    if (pending > kMaxLineLength + 1) break;
    if (!Refill()) {
      if (stoppedEarly_) return stopped_;
      if (begin_ == end_) return Status::End;
      // The last line has no line end; a CR at its end stays in it.
      const std::size_t len = end_ - begin_;
      if (len > kMaxLineLength) break;
      base[end_] = '\0';
      line = base + begin_;
      length = len;
      begin_ = end_;
      return Status::Line;
    }
  }
  stoppedEarly_ = true;
  stopped_ = Status::TooLong;
  return stopped_;
}

}  // namespace quarnel::io
