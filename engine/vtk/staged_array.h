// One array of an XML output's point data (or its points, or its cells'
// connectivity and offsets) while the points come: filled a block of
// points at a time, each block compressed on its own and staged in a
// nameless file, only the blocks' sizes kept in memory. Once all points
// are in, any run of whole blocks is written out as VTK's appended data
// holds an array: a header of 64-bit counts, then the blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "block_compression.h"
#include "file_io.h"
#include "file_policy.h"
#include "output_folder.h"
#include "output_format.h"

namespace quarnel {

// A block compressed apart from the staged ones (the last block of a piece
// whose cells count from 0).
struct LooseBlock {
  std::vector<char> bytes;
  std::uint32_t points = 0;
};

class StagedArray {
 public:
  // `pointBytes`: the bytes one point takes in the array; `blockPoints`:
  // the points of every block but perhaps the last.
  StagedArray(Compression compression, BlockValues values, std::size_t pointBytes,
              std::uint32_t blockPoints);

  // Makes the staging file in `folder`; 0 or the errno of the failure.
  int Open(const files::OutputFolder& folder);

  // Room for the raw bytes of a block of `points` points (at most
  // blockPoints), to be filled and then handed to StageBlock.
  std::span<char> Room(std::uint32_t points);
  // Compresses the block just filled and stages it. Only the last block
  // may hold fewer than blockPoints points.
  void StageBlock();

  // Compresses a block apart, from raw bytes of `points` points.
  [[nodiscard]] LooseBlock Loose(std::span<const char> raw, std::uint32_t points) const;

  // Writes out what is staged; false with `error` when any staging write
  // failed.
  bool Finish(int& error) noexcept;

  [[nodiscard]] std::size_t blocks() const noexcept { return ends_.size(); }

  // The bytes that blocks [first, last) take in the appended data, header
  // included; with `tail`, it takes the place of block last - 1.
  [[nodiscard]] std::uint64_t AppendedSize(std::size_t first, std::size_t last,
                                           const LooseBlock* tail = nullptr) const noexcept;

  // Writes blocks [first, last) (`tail` in place of the last, as above)
  // into `out` as AppendedSize counts them. False with `failure` told in
  // words when the staging data cannot be read back.
  bool WriteAppended(io::BufferedWriter& out, std::size_t first, std::size_t last,
                     const LooseBlock* tail, std::string& failure) const;

 private:
  [[nodiscard]] std::uint64_t BlockStart(std::size_t block) const noexcept {
    return block == 0 ? 0 : ends_[block - 1];
  }
  [[nodiscard]] std::uint64_t PartialBytes(std::size_t last, const LooseBlock* tail) const noexcept;

  Compression compression_;
  BlockValues values_;
  std::size_t pointBytes_;
  std::uint32_t blockPoints_;
  files::AnonymousFile file_;
  io::BufferedWriter writer_;
  std::vector<char> raw_;         // the block being filled
  std::vector<char> compressed_;  // and compressed
  std::vector<std::uint64_t> ends_;  // where each staged block ends in the file
  std::uint32_t lastPoints_ = 0;     // the points of the last block staged
};

}  // namespace quarnel
