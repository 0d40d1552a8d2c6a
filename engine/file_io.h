// The file layer of the run: POSIX descriptors behind RAII, a buffered
// writer that remembers its first failure, and a line reader that cuts lines
// the way input files are read (CR LF or LF ends a line, at most 1023
// characters a line), from plain or gzip-compressed files alike. Which files
// are made, where, and what may replace what is decided in file_policy.h,
// not here.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "contract.h"
#include "read_some.h"
#include "text_dialect.h"
#include "text_limits.h"

namespace quarnel::io {

class GzipInput;

// Tells the file layer that the process began with its standard input
// closed (and has put /dev/null in its place, so that no file takes its
// number): reading standard input then fails with EBADF.
void StandardInputWasClosed() noexcept;

// What tells a regular file rewritten while it is read: its size and the
// times of its last change of data and of anything (ns; 0 where the system
// keeps no such time).
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  bool operator==(const FileStamp&) const = default;
};

class FileHandle {
 public:
  FileHandle() noexcept = default;
  explicit FileHandle(int fd) noexcept : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(other.Release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Close(); }

  [[nodiscard]] int fd() const noexcept { return fd_; }
  [[nodiscard]] bool IsOpen() const noexcept { return fd_ >= 0; }
  int Release() noexcept;
  // Closes the descriptor; returns 0 or the errno of a failed close.
  int Close() noexcept;

 private:
  int fd_ = -1;
};

// A writer through a fixed buffer into a descriptor it does not own. Attach
// starts it in a good state; after the first failed write it takes no
// further writes until the next Attach, and error() tells why. Output and
// staging data leave in blocks of the buffer's size.
class BufferedWriter {
 public:
  explicit BufferedWriter(std::size_t capacity);
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;

  // Writes go to `fd` from now on; a negative fd takes none (and fails).
  void Attach(int fd) noexcept;
  // Writes out what is buffered and lets go of the descriptor; false (with
  // error()) when any write since Attach failed.
  bool Finish() noexcept;

  // Room for `n` bytes (n far below the capacity): write at the returned
  // pointer, then hand the end to Commit. In checked builds the bytes just
  // past the room are fenced off, so a helper that writes beyond what it
  // asked for is caught there.
  [[nodiscard]] char* Reserve(std::size_t n) noexcept {
    if (capacity_ - used_ < n) Drain();
#ifdef QUARNEL_CHECKED
    reserved_ = n;
    FenceAfter(n);
#endif
    return buffer_.get() + used_;
  }
  void Commit(char* end) noexcept {
    const auto at = static_cast<std::size_t>(end - buffer_.get());
#ifdef QUARNEL_CHECKED
    QUARNEL_EXPECTS(at >= used_ && at - used_ <= reserved_);
    UnfenceAfter(reserved_);
#endif
    used_ = at;
  }
  void Write(std::string_view text) noexcept;
  // Writes `text` at `offset` of the descriptor, past the buffer and without
  // moving the descriptor's position; false (with error()) on failure.
  bool WriteAt(std::uint64_t offset, std::string_view text) noexcept;
  // Copies what `source` still has to read, `limit` bytes at the most,
  // through this writer's buffer; returns the number of bytes read from it
  // (more than `limit` when the source holds more), or -1 with `readError`
  // set when reading failed.
  std::int64_t CopyFrom(int source, std::uint64_t limit, int& readError) noexcept;

  // Data bound for a disk: once every `step` bytes written (0: never), the
  // system is asked to start writing them to the disk, so that the sync
  // before the file is placed waits only for the tail. Kept across Attach.
  void WriteBackEvery(std::uint64_t step) noexcept { writebackStep_ = step; }

  [[nodiscard]] int error() const noexcept { return error_; }
  [[nodiscard]] std::uint64_t bytesWritten() const noexcept { return written_ + used_; }

 private:
  static constexpr std::size_t kFence = 64;
  void Drain() noexcept;  // writes out the buffer, or drops it after a failure
  void FenceAfter(std::size_t n) noexcept;
  void UnfenceAfter(std::size_t n) noexcept;

  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  std::size_t reserved_ = 0;
  int fd_ = -1;
  int error_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t writebackStep_ = 0;
  std::uint64_t writebackAt_ = 0;   // written_ when writeback was last started
  std::uint64_t writebackEnd_ = 0;  // the file offset it was started up to
};

// The line from `begin` to its line end `lf` (a LF; a CR right before it
// belongs to the line end): ends it with a NUL in place of the line end and
// returns its length, or -1 without touching it when it is longer than
// kMaxLineLength characters.
inline std::ptrdiff_t CutLine(char* begin, char* lf) noexcept {
  std::size_t length = static_cast<std::size_t>(lf - begin);
  if (length > 0 && lf[-1] == '\r') --length;
  if (length > kMaxLineLength) return -1;
  begin[length] = '\0';
  return static_cast<std::ptrdiff_t>(length);
}

// Reads lines into its own buffer, each handed out NUL-terminated and
// without its line end. A CR LF pair or a lone LF ends a line; a CR that no
// LF follows stays in the line; a last line without line end counts; a line
// end at the very end of the file starts no further line.
//
// A file whose first two bytes are 0x1f 0x8b is gzip data: its text is
// decompressed into the buffer and cut into lines exactly as the same text
// uncompressed would be. Corrupt or truncated data is a ReadError.
class LineReader {
 public:
  enum class Status { Line, End, TooLong, ReadError };

  explicit LineReader(std::size_t capacity);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();

  // Opens a file; false with `error` set when it cannot be opened, in which
  // case the reader reads as an empty file.
  bool Open(const char* path, int& error) noexcept;
  // Opens the process's standard input where it stands (EBADF when it is
  // closed). A file there is read from `start` on, which the first opening
  // sets to its position, so that a second reading begins where the first
  // did.
  bool OpenStandardInput(std::optional<std::uint64_t>& start, int& error) noexcept;
  void Close() noexcept;
  // A read interrupted by a signal while `cancel` is set ends the file.
  void SetCancel(const CancelFlag* cancel) noexcept { cancel_ = cancel; }

  // The number of lines a regular file is expected to hold, ahead of reading
  // it (its line ends, and a last line without one): counted in its first
  // kCountedBlocks blocks, and past them estimated from the part counted,
  // scaled to the file's size, unless the estimate is so near a power of
  // ten that its number of digits is in doubt: then counted to the end. 0 for other kinds of file, for compressed
  // data (its text is not known ahead), after the first Next, or when
  // reading fails. Leaves the reader as it was.
  std::uint64_t ExpectedLines() noexcept;

  // The first bytes of the file's text, at most `n` (n at most half the
  // capacity), read ahead without being taken: the head a dialect is
  // sniffed from. Fewer only at the end of the file or after a failure. A
  // NUL follows what was read.
  std::span<const char> Head(std::size_t n) noexcept;
  // Reads the text as UTF-16 from here on, transcoded to UTF-8; what Head
  // read ahead is transcoded too, a byte-order mark dropped. Only before
  // the first line is taken.
  void SetEncoding(TextEncoding encoding) noexcept;
  // Takes a CR alone as the line end from here on (text of classic Mac OS,
  // which has no LF): every CR read, ahead or later, ends a line.
  void SetCrLineEnds() noexcept;
  // Passes over `n` bytes that Head read ahead (a byte-order mark).
  void Skip(std::size_t n) noexcept { begin_ += std::min(n, end_ - begin_); }

  // The next line. After TooLong or ReadError the reader has stopped and
  // keeps answering so; errorText() tells why reading failed.
  Status Next(char*& line, std::size_t& length) noexcept;
  // Every whole line already in the buffer, as one block that ends with the
  // last line end read; they count as read, and Next goes on after them.
  // Empty when the buffer holds no line end. Never reads. The caller cuts
  // the block with CutLine, which follows Next's rules, and stops at a line
  // that is too long, as Next stops the file there.
  std::span<char> TakeBuffered() noexcept;

  // After a ReadError: the errno of the read that failed, 0 when it was the
  // compressed data that was corrupt or truncated.
  [[nodiscard]] int error() const noexcept { return error_; }
  // After a ReadError: why, in words ("compressed data is corrupt", or the
  // system's text for error()).
  [[nodiscard]] std::string_view errorText() const noexcept;
  // Bytes as the file holds them: of compressed data, the compressed bytes.
  [[nodiscard]] std::uint64_t bytesRead() const noexcept { return bytesRead_; }
  [[nodiscard]] std::uint64_t fileSize() const noexcept { return fileSize_; }
  // After End: whether fewer bytes came than the file held when opened.
  [[nodiscard]] bool shrank() const noexcept { return bytesRead_ < fileSize_; }
  // After End: whether a regular file was written to (or its size or
  // rights changed) since it was opened: what was read may mix old and new.
  [[nodiscard]] bool changed() const noexcept;
  // Counts the reads from the file; lets a caller act once per block.
  [[nodiscard]] std::uint64_t refills() const noexcept { return refills_; }

 private:
  static constexpr int kCountedBlocks = 8;
  bool Opened(std::uint64_t start) noexcept;
  bool Refill() noexcept;
  // Reads more of the file's bytes (decompressed, when it is gzip data)
  // into `room`; as Refill's source: the bytes given, 0 at the end, -1 on
  // failure.
  std::ptrdiff_t ReadRaw(char* room, std::size_t size) noexcept;
  std::ptrdiff_t ReadTranscoded(char* room, std::size_t size) noexcept;
  bool Sniff() noexcept;
  bool Stop(int error, const char* fault) noexcept;

  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  FileHandle file_;
  bool eof_ = true;
  Status stopped_ = Status::End;
  bool stoppedEarly_ = false;
  int error_ = 0;
  const char* fault_ = nullptr;  // what was wrong with compressed data
  std::unique_ptr<GzipInput> gzip_;  // made for the first compressed file
  bool sniffed_ = false;             // whether the first bytes have told
  bool compressed_ = false;
  std::uint64_t bytesRead_ = 0;
  std::uint64_t fileSize_ = 0;  // from start_ on
  std::uint64_t start_ = 0;     // where the text starts in the file
  FileStamp stamp_;             // of a regular file, when opened
  bool stamped_ = false;
  bool regular_ = false;
  std::uint64_t refills_ = 0;
  const CancelFlag* cancel_ = nullptr;
  TextEncoding encoding_ = TextEncoding::Utf8;
  bool crLineEnds_ = false;
  std::unique_ptr<char[]> raw_;  // UTF-16 bytes not yet transcoded
  std::size_t rawUsed_ = 0;
  bool rawEnded_ = false;
};

}  // namespace quarnel::io
