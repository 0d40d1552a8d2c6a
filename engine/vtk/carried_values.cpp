/*
 * Writes one point's values of one array directly into the writer's buffer, as a text line or as
 * big-endian binary. Either way, room is reserved for the largest case and only the bytes really
 * written are committed.
 */
#include "carried_values.h"

#include <algorithm>

#include "big_endian.h"
#include "nearest_binary.h"
#include "number_text.h"

namespace quarnel {
namespace {

template <typename Stored>
void WriteBinary(io::BufferedWriter& out, const CarriedArray& array, const double* values) noexcept {
  const int n = array.components();
  // Colours take three bytes whatever Stored is. The values must already be within 0 to 255, as a
  // double outside the target's range has no defined conversion.
  if (array.kind == ArrayKind::Colour) {
    char* p = out.Reserve(3);
    for (int k = 0; k < 3; ++k) *p++ = static_cast<char>(static_cast<unsigned char>(values[k]));
    out.Commit(p);
    return;
  }
  char* p = out.Reserve(3 * sizeof(Stored));
  for (int k = 0; k < n; ++k) {
    if constexpr (sizeof(Stored) == sizeof(double)) {
      p = WriteBigEndian(p, values[k]);
    } else {
      // Not a plain cast: the float has to equal the number that the ASCII output's text stands
      // for.
      p = WriteBigEndian(p, NearestOfText<Stored>(Extended(values[k])));
    }
  }
  out.Commit(p);
}

}  // namespace

void WriteCarriedValues(io::BufferedWriter& out, const CarriedArray& array, const double* values,
                        OutputFormat format) noexcept {
  if (format.encoding == Encoding::Binary) {
    if (format.precision == Precision::Double) {
      WriteBinary<double>(out, array, values);
    } else {
      WriteBinary<float>(out, array, values);
    }
    return;
  }
  const bool doubles = format.precision == Precision::Double;
  char* p = out.Reserve(3 * std::max(kMaxFixedTextLength, kMaxShortestTextLength) + 4);
  for (int k = 0; k < array.components(); ++k) {
    if (k > 0) *p++ = ' ';
    // The kind is tested before the precision, so a colour is written as whole numbers, "255" and
    // not "255.000000", in both.
    p = array.kind == ArrayKind::Colour ? WriteCount(p, static_cast<std::uint32_t>(values[k]))
        : doubles                       ? WriteShortest(p, values[k])
                                        : WriteFixed(p, Extended(values[k]));
  }
  *p++ = '\r';
  *p++ = '\n';
  out.Commit(p);
}

}  // namespace quarnel
