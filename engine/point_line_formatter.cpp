#include "point_line_formatter.h"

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

template <bool kShifted>
void PointLineFormatter::Format(Batch& batch) noexcept {
  if (format_.encoding == Encoding::Ascii) {
    FormatText<kShifted>(batch);
  } else if (format_.precision == Precision::Float) {
    FormatBinary<kShifted, float>(batch);
  } else {
    FormatBinary<kShifted, double>(batch);
  }
  batch.clear();
}

template <bool kShifted>
void PointLineFormatter::FormatText(Batch& batch) noexcept {
  for (const PointRecord& r : batch) {
    char* p = points_.Reserve(3 * kMaxFixedTextLength + 4);
    p = WriteFixed(p, kShifted ? Difference(r.x, minX_) : Extended(r.x));
    *p++ = ' ';
    p = WriteFixed(p, kShifted ? Difference(r.y, minY_) : Extended(r.y));
    *p++ = ' ';
    char* const z = p;
    p = WriteFixed(p, r.z);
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

template <bool kShifted, typename Stored>
void PointLineFormatter::FormatBinary(Batch& batch) noexcept {
  for (const PointRecord& r : batch) {
    const Stored z = NearestOfText<Stored>(r.z);
    char* p = points_.Reserve(3 * sizeof(Stored));
    p = WriteBigEndian(p, NearestOfText<Stored>(kShifted ? Difference(r.x, minX_) : Extended(r.x)));
    p = WriteBigEndian(p, NearestOfText<Stored>(kShifted ? Difference(r.y, minY_) : Extended(r.y)));
    p = WriteBigEndian(p, z);
    points_.Commit(p);

    char* s = scalars_.Reserve(sizeof(Stored));
    scalars_.Commit(WriteBigEndian(s, z));
  }
}

}  // namespace quarnel
