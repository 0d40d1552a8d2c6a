/*
 * Compresses a text in memory to one gzip member with a single deflate call, and throws when zlib
 * reports failure.
 */
#include "support/gzip.h"

#include <zlib.h>

#include <stdexcept>

namespace quarnel::testing {

std::string Gzip(std::string_view text) {
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  // Comes before the check, so that the throw does not leak the stream's state.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

}  // namespace quarnel::testing
