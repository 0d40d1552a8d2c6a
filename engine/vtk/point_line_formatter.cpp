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

// A value spelled from its written number (only ever one written as read)
// has the bytes of its exact text for less work.
template <bool kShifted, bool kDoubles>
void PointLineFormatter::FormatText(Batch& batch) noexcept {
  const auto write = [this](char* p, const Entry& e, unsigned i, double minimum, bool shifted) {
    if constexpr (kDoubles) {
      return WriteShortest(p, shifted ? Kept<kShifted>(e.Value(i), minimum) : e.Value(i));
    } else {
      if (e.Spelled(i)) return WriteFixed(p, e.Written(i));
      if (shifted && kShifted) return WriteFixed(p, Difference(e.Value(i), minimum));
      return WriteFixed(p, Extended(e.Value(i)));
    }
  };
  for (const Entry& e : batch) {
    char* p = points_.Reserve(3 * kMaxValueText + 4);
    p = write(p, e, 0, minX_, true);
    *p++ = ' ';
    p = write(p, e, 1, minY_, true);
    *p++ = ' ';
    char* const z = p;
    p = write(p, e, 2, 0.0, false);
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
  for (const Entry& e : batch) {
    const double rx = e.Value(0);
    const double ry = e.Value(1);
    const double rz = e.Value(2);
    Stored x;
    Stored y;
    Stored z;
    if constexpr (sizeof(Stored) == sizeof(double)) {
      x = Kept<kShifted>(rx, minX_);
      y = Kept<kShifted>(ry, minY_);
      z = rz;
    } else {
      x = NearestOfText<Stored>(kShifted ? Difference(rx, minX_) : Extended(rx));
      y = NearestOfText<Stored>(kShifted ? Difference(ry, minY_) : Extended(ry));
      z = NearestOfText<Stored>(rz);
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
