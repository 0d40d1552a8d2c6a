/*
 * Keeps an array's compressed blocks back to back in one staging file and remembers where each
 * ends, so that a run of blocks is one stretch of bytes. Blocks go in by Open, then Room and
 * StageBlock in turn; Finish must come before WriteAppended, which reads the file back. A loose
 * block can stand in for the last of a run without touching the staged one.
 */
#include "staged_array.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "block_compression.h"
#include "little_endian.h"

namespace quarnel {
namespace {

constexpr std::size_t kStagingBufferSize = 1 << 18;

}  // namespace

StagedArray::StagedArray(Compression compression, BlockValues values, std::size_t pointBytes,
                         std::uint32_t blockPoints)
    : compression_(compression),
      values_(values),
      pointBytes_(pointBytes),
      blockPoints_(blockPoints),
      writer_(kStagingBufferSize) {}

int StagedArray::Open(const files::OutputFolder& folder) {
  file_ = files::AnonymousFile(folder, files::AnonymousFile::Kind::Staging);
  writer_.Attach(file_.fd());
  return file_.fd() < 0 ? file_.error() : 0;
}

std::span<char> StagedArray::Room(std::uint32_t points) {
  // The size set here also tells StageBlock how many points the block has. The span holds only
  // until the next call, which may move the buffer.
  raw_.resize(points * pointBytes_);
  return raw_;
}

void StagedArray::StageBlock() {
  CompressBlock(compression_, values_, raw_, compressed_);
  writer_.Write({compressed_.data(), compressed_.size()});
  // Blocks of 100 and 80 compressed bytes give ends 100 and 180; the second then starts at 100 and
  // takes 180 - 100 = 80.
  ends_.push_back(BlockStart(ends_.size()) + compressed_.size());
  lastPoints_ = static_cast<std::uint32_t>(raw_.size() / pointBytes_);
}

LooseBlock StagedArray::Loose(std::span<const char> raw, std::uint32_t points) const {
  LooseBlock block;
  block.points = points;
  CompressBlock(compression_, values_, raw, block.bytes);
  return block;
}

bool StagedArray::Finish(int& error) noexcept {
  if (writer_.Finish()) return true;
  error = writer_.error();
  return false;
}

std::uint64_t StagedArray::PartialBytes(std::size_t last, const LooseBlock* tail) const noexcept {
  // Only a run that reaches the last staged block can end in a short one. With 1000 points a block
  // and 12 bytes a point, a last block of 400 gives 4800, a full one 0.
  const std::uint32_t points =
      tail != nullptr ? tail->points : (last == ends_.size() ? lastPoints_ : blockPoints_);
  return points < blockPoints_ ? points * pointBytes_ : 0;
}

std::uint64_t StagedArray::AppendedSize(std::size_t first, std::size_t last,
                                        const LooseBlock* tail) const noexcept {
  const std::size_t staged = tail != nullptr ? last - 1 : last;
  std::uint64_t bytes = BlockStart(staged) - BlockStart(first);
  if (tail != nullptr) bytes += tail->bytes.size();
  // Counted in 8-byte words: uncompressed data has its byte count alone, while three compressed
  // blocks have 3 + 3 words, 48 bytes. This must match what WriteAppended writes.
  const std::uint64_t header =
      compression_ == Compression::None ? 1 : 3 + static_cast<std::uint64_t>(last - first);
  return header * sizeof(std::uint64_t) + bytes;
}

bool StagedArray::WriteAppended(io::BufferedWriter& out, std::size_t first, std::size_t last,
                                const LooseBlock* tail, std::string& failure) const {
  // With a tail the run must hold at least one block, since the tail takes the place of its last.
  const std::size_t staged = tail != nullptr ? last - 1 : last;
  const std::uint64_t stagedBytes = BlockStart(staged) - BlockStart(first);
  const std::uint64_t tailBytes = tail != nullptr ? tail->bytes.size() : 0;
  if (compression_ == Compression::None) {
    out.Commit(WriteLittleEndian(out.Reserve(8), stagedBytes + tailBytes));
  } else {
    // The count of blocks, the raw size of each, the raw size of the last
    // when it is smaller (else 0), then the compressed size of each.
    const std::uint64_t count = last - first;
    char* p = out.Reserve(24);
    p = WriteLittleEndian(p, count);
    p = WriteLittleEndian(p, static_cast<std::uint64_t>(blockPoints_ * pointBytes_));
    out.Commit(WriteLittleEndian(p, count == 0 ? 0 : PartialBytes(last, tail)));
    for (std::size_t b = first; b < staged; ++b) {
      out.Commit(WriteLittleEndian(out.Reserve(8), ends_[b] - BlockStart(b)));
    }
    if (tail != nullptr) out.Commit(WriteLittleEndian(out.Reserve(8), std::uint64_t{tailBytes}));
  }
  if (stagedBytes > 0) {
    int error = 0;
    // This moves the staging file's read position, although the method is const. A failed seek
    // keeps its errno and counts as a failed copy.
    const std::int64_t copied =
        ::lseek(file_.fd(), static_cast<off_t>(BlockStart(first)), SEEK_SET) >= 0
            ? out.CopyFrom(file_.fd(), stagedBytes, error)
            : (error = errno, -1);
    if (copied < 0) {
      failure = std::string("cannot read staging data back: ") + std::strerror(error);
      return false;
    }
    if (static_cast<std::uint64_t>(copied) < stagedBytes) {
      failure = "staging data did not read back as written";
      return false;
    }
  }
  // The tail's bytes follow the staged ones, just as its size came last in the header.
  if (tail != nullptr) out.Write({tail->bytes.data(), tail->bytes.size()});
  return true;
}

}  // namespace quarnel
