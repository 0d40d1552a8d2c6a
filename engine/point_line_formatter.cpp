#include "point_line_formatter.h"

#include <algorithm>
#include <cstring>

#include "big_endian.h"
#include "nearest_binary.h"
#include "number_text.h"

namespace quarnel {
PointLineFormatter::PointLineFormatter(io::BufferedWriter& points, io::BufferedWriter& scalars,
                                   bool useWorker)
    : points_(points),
      scalars_(scalars),
      worker_(
          [this](Batch& batch) {
            if (normalize_) {
              Format<true>(batch);
            } else {
              Format<false>(batch);
            }
          },
          useWorker) {
  worker_.Filling().reserve(kBatchSize);
}

void PointLineFormatter::Drain() {
  if (!worker_.Filling().empty()) worker_.Hand();
  worker_.Drain();
}

namespace {

constexpr std::size_t kMaxValueText = std::max(kMaxFixedTextLength, kMaxShortestTextLength);

}  // namespace

template <bool kShifted>
void PointLineFormatter::Format(Batch& batch) noexcept {
  const bool doubles = format_.precision == Precision::Double;
  if (format_.encoding == Encoding::Ascii) {
    if (doubles) {
      FormatText<kShifted, true>(batch);
    } else {
      FormatText<kShifted, false>(batch);
    }
  } else if (doubles) {
    FormatBinary<kShifted, double>(batch);
  } else {
    FormatBinary<kShifted, float>(batch);
  }
  batch.clear();
}

// A value as an output of doubles keeps it: x and y less the minima,
// rounded to a double.
template <bool kShifted>
double PointLineFormatter::Kept(double v, double minimum) const noexcept {
  if constexpr (kShifted) {
    return DoubleOf(Difference(v, minimum));
  } else {
    return v;
  }
}

// A value read and written as is, whose text is its written number, is
// spelled from that number: the same bytes for less work.
template <bool kShifted, bool kDoubles>
void PointLineFormatter::FormatText(Batch& batch) noexcept {
  const auto write = [this](char* p, double v, WrittenDecimal written, double minimum,
                            bool shifted) {
    if constexpr (kDoubles) {
      return WriteShortest(p, shifted ? Kept<kShifted>(v, minimum) : v);
    } else {
      if (shifted && kShifted) return WriteFixed(p, Difference(v, minimum));
      return written.held() ? WriteFixed(p, written) : WriteFixed(p, Extended(v));
    }
  };
  for (const PointRecord& r : batch) {
    char* p = points_.Reserve(3 * kMaxValueText + 4);
    p = write(p, r.x, r.written[0], minX_, true);
    *p++ = ' ';
    p = write(p, r.y, r.written[1], minY_, true);
    *p++ = ' ';
    char* const z = p;
    p = write(p, r.z, r.written[2], 0.0, false);
    *p++ = '\r';
    *p++ = '\n';
    points_.Commit(p);

    // The scalar line is the point line's third field with its line end.
    const auto zLine = static_cast<std::size_t>(p - z);
    char* s = scalars_.Reserve(kMaxValueText + 2);
    std::memcpy(s, z, zLine);
    scalars_.Commit(s + zLine);
  }
}

// Floats hold the value of the text an ASCII output has; doubles the very
// doubles its texts read back to.
template <bool kShifted, typename Stored>
void PointLineFormatter::FormatBinary(Batch& batch) noexcept {
  for (const PointRecord& r : batch) {
    Stored x;
    Stored y;
    Stored z;
    if constexpr (sizeof(Stored) == sizeof(double)) {
      x = Kept<kShifted>(r.x, minX_);
      y = Kept<kShifted>(r.y, minY_);
      z = r.z;
    } else {
      x = NearestOfText<Stored>(kShifted ? Difference(r.x, minX_) : Extended(r.x));
      y = NearestOfText<Stored>(kShifted ? Difference(r.y, minY_) : Extended(r.y));
      z = NearestOfText<Stored>(r.z);
    }
    char* p = points_.Reserve(3 * sizeof(Stored));
    p = WriteBigEndian(p, x);
    p = WriteBigEndian(p, y);
    p = WriteBigEndian(p, z);
    points_.Commit(p);

    char* s = scalars_.Reserve(sizeof(Stored));
    scalars_.Commit(WriteBigEndian(s, z));
  }
}

}  // namespace quarnel
