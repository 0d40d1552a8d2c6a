// Formats points into their point lines and scalar lines (or, for a binary
// output, their big-endian numbers), on a second thread while the caller
// reads and parses the next lines.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "batch_worker.h"
#include "extended.h"
#include "file_io.h"
#include "output_format.h"
#include "written_decimal.h"

namespace quarnel {

// The values of one point line as read, and as written where their fixed
// texts are the written numbers. (Whole 8-byte fields: the caller stores
// one record per line, and such a record is stored and loaded without
// stalls.)
struct PointRecord {
  double x;
  double y;
  double z;
  std::array<WrittenDecimal, 3> written{};
};

// Writes one point line ("x y z") and one scalar line ("z") per record, in
// the order the records are added; for a binary output three numbers and
// one instead, big-endian: floats of the values the texts hold, or the
// doubles the texts read back to. Batches of records go to a worker thread; the
// order of the lines and their bytes are the same as with a single thread.
// The writers must not be touched by anyone else between the first Add and
// the Drain that follows it.
class PointLineFormatter {
 public:
  // Formats on a worker thread when the machine has a second core, or when
  // told so; otherwise in the caller's thread.
  PointLineFormatter(io::BufferedWriter& points, io::BufferedWriter& scalars,
                   bool useWorker = std::thread::hardware_concurrency() > 1);

  // In a normalising run x and y are written less the minima, each
  // difference rounded once to a 64-bit significand.
  void SetShift(bool normalize, double minX, double minY) noexcept {
    normalize_ = normalize;
    minX_ = minX;
    minY_ = minY;
    SetSpelled();
  }

  void Add(const PointRecord& record) {
    Entry entry{{std::bit_cast<std::uint64_t>(record.x), std::bit_cast<std::uint64_t>(record.y),
                 std::bit_cast<std::uint64_t>(record.z)},
                0};
    for (unsigned i = 0; i < 3; ++i) {
      if ((spelled_ >> i & 1) != 0 && record.written[i].held()) {
        entry.value[i] = record.written[i].bits();
        entry.spelled |= static_cast<std::uint8_t>(1u << i);
      }
    }
    Batch& batch = worker_.Filling();
    batch.push_back(entry);
    if (batch.size() == kBatchSize) worker_.Hand();
  }

  // What the records are written as: texts (a "float" output's with 6
  // decimals, a "double" output's the shortest that read back to each
  // double) or binary numbers. Set it before the first Add or right after a
  // Drain.
  void SetFormat(OutputFormat format) noexcept {
    format_ = format;
    SetSpelled();
  }

  // Returns once every record added so far is in the writers.
  void Drain();

 private:
  static constexpr std::size_t kBatchSize = 8192;
  // A record as a batch keeps it, in 32 bytes rather than 48 (the batches
  // pass between the cores): each value's double or, where its text is
  // spelled from it (bit i of `spelled`), its written number.
  struct Entry {
    std::uint64_t value[3];
    std::uint8_t spelled;
    [[nodiscard]] double Value(unsigned i) const noexcept {
      return std::bit_cast<double>(value[i]);
    }
    [[nodiscard]] bool Spelled(unsigned i) const noexcept { return (spelled >> i & 1) != 0; }
    [[nodiscard]] WrittenDecimal Written(unsigned i) const noexcept {
      return WrittenDecimal::FromBits(value[i]);
    }
  };
  using Batch = std::vector<Entry>;

  // Which values are spelled from their written numbers (bit 0 x, 1 y, 2
  // z): those written as read, in the texts of a "float" output.
  void SetSpelled() noexcept {
    const bool fixedTexts =
        format_.encoding == Encoding::Ascii && format_.precision == Precision::Float;
    spelled_ = !fixedTexts ? 0u : normalize_ ? 4u : 7u;
  }

  template <bool kShifted>
  void Format(Batch& batch) noexcept;  // in the format set, and empties it
  template <bool kShifted, bool kDoubles>
  void FormatText(Batch& batch) noexcept;
  template <bool kShifted>
  double Kept(double v, double minimum) const noexcept;
  template <bool kShifted, typename Stored>
  void FormatBinary(Batch& batch) noexcept;

  io::BufferedWriter& points_;
  io::BufferedWriter& scalars_;
  bool normalize_ = false;
  double minX_ = 0.0;
  double minY_ = 0.0;
  OutputFormat format_;
  unsigned spelled_ = 7;  // for the default format, not normalising
  BatchWorker<Batch> worker_;  // last: its thread uses the members above
};

}  // namespace quarnel
