// Gzip-compressed input, decompressed through zlib as it is read: the text
// of every member of a file one after the other, as gzip -d gives it. Data
// after a member that is not a further member counts as corrupt. Whether an
// input is compressed is told by its first two bytes (LineReader decides),
// never by its name.
//
// Inflating is as much work as reading the text's numbers. For a regular
// file the text is decompressed a block ahead on a second core, while the
// caller takes the block before; the blocks and failures come out as they
// would one at a time.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "batch_worker.h"
#include "read_some.h"

namespace quarnel::io {

class GzipInput {
 public:
  // Whether data that begins with `head` is gzip data: its first two bytes
  // are 0x1f 0x8b. One byte alone tells nothing yet.
  [[nodiscard]] static bool Begins(std::span<const char> head) noexcept {
    return head.size() >= 2 && head[0] == '\x1f' && head[1] == '\x8b';
  }

  // Reads compressed data in blocks of up to `capacity` bytes; throws
  // std::bad_alloc when zlib or the blocks cannot have their memory.
  explicit GzipInput(std::size_t capacity);
  GzipInput(const GzipInput&) = delete;
  GzipInput& operator=(const GzipInput&) = delete;
  ~GzipInput();

  // Starts on a new file whose first bytes, `head` (at most the capacity),
  // were read already. `ahead` where the file is a regular one: a read of
  // it always ends, so that a block may be waited for at any time.
  void Start(std::span<const char> head, bool ahead) noexcept;

  // Decompresses into `out`, reading `fd` for more compressed data when all
  // that was read is used (the bytes read are added to `bytesRead`). Once
  // some text has come it is handed out before anything more is waited for.
  // Returns the number of bytes given (at least 1); 0 at the end of the
  // data, after a whole member, or when a read was cancelled; -1 when a
  // read failed (error()) or the data is corrupt or truncated (fault()).
  // The text that came before a failure is given first, the -1 on the next
  // call, so that where the data goes bad does not depend on the blocks.
  // `fd` and `cancel` stay the same from Start on.
  std::ptrdiff_t Read(int fd, std::span<char> out, const CancelFlag* cancel,
                      std::uint64_t& bytesRead) noexcept;

  // Returns once no block is being decompressed ahead: before the file is
  // closed.
  void Halt() noexcept;

  // After -1: the errno of the failed read, or 0 when the data was at fault.
  [[nodiscard]] int error() const noexcept { return error_; }
  // After -1: what was wrong with the data, in words, or null.
  [[nodiscard]] const char* fault() const noexcept { return fault_; }

 private:
  // A block decompressed ahead: what Inflate returned for it, and how much
  // of its text the caller took.
  struct Block {
    std::unique_ptr<char[]> text;
    std::ptrdiff_t result = 0;
    std::uint64_t bytesRead = 0;  // compressed bytes read for it
    std::size_t taken = 0;
  };

  std::ptrdiff_t Inflate(int fd, std::span<char> out, const CancelFlag* cancel,
                         std::uint64_t& bytesRead) noexcept;
  // Remembers the failure; returns what came before it, or else -1.
  std::ptrdiff_t Fail(int error, const char* fault, std::ptrdiff_t produced) noexcept;
  void HandBlock();
  Block& NextBlock();

  z_stream stream_{};
  std::unique_ptr<unsigned char[]> input_;
  std::size_t capacity_;
  bool memberEnded_ = false;
  bool inputEnded_ = false;
  bool failed_ = false;
  int error_ = 0;
  const char* fault_ = nullptr;

  bool ahead_ = false;
  bool handed_ = false;       // a block is being decompressed
  Block* taking_ = nullptr;   // the block the caller takes text from
  int fd_ = -1;
  const CancelFlag* cancel_ = nullptr;
  BatchWorker<Block> worker_;  // last: its thread uses the members above
};

}  // namespace quarnel::io
