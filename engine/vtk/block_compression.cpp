#include "block_compression.h"

#include <zlib.h>

#include <new>
#include <stdexcept>

#ifdef QUARNEL_HAVE_LZ4
#include <lz4.h>
#endif

namespace quarnel {
namespace {

// zlib's fastest level: survey floats shrink about as much at level 6
// (bytes of 0.73 against 0.74 of their size, measured on generated survey
// points) at a fraction of the time. Floats are Huffman-coded alone: 0.81
// of their size, at 2.6 times level 1's speed (140 against 53 MB/s a core).
constexpr int kZlibLevel = 1;

// One zlib stream of the whole block, as compress2 makes it but for the
// strategy.
void CompressZlib(BlockValues values, std::span<const char> block, std::vector<char>& out) {
  z_stream stream{};
  const int strategy = values == BlockValues::Measured ? Z_HUFFMAN_ONLY : Z_DEFAULT_STRATEGY;
  if (deflateInit2(&stream, kZlibLevel, Z_DEFLATED, MAX_WBITS, 8, strategy) != Z_OK) {
    throw std::bad_alloc();
  }
  out.resize(deflateBound(&stream, static_cast<uLong>(block.size())));
  // zlib takes its input through a pointer to non-const bytes but never
  // writes through it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
  stream.avail_in = static_cast<uInt>(block.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  const uLong size = stream.total_out;
  deflateEnd(&stream);
  // Only a lack of memory or room fails, and the room is deflateBound's.
  if (status != Z_STREAM_END) throw std::bad_alloc();
  out.resize(size);
}

#ifdef QUARNEL_HAVE_LZ4
void CompressLz4(std::span<const char> block, std::vector<char>& out) {
  const int bound = LZ4_compressBound(static_cast<int>(block.size()));
  out.resize(static_cast<std::size_t>(bound));
  const int size =
      LZ4_compress_default(block.data(), out.data(), static_cast<int>(block.size()), bound);
  if (size <= 0 && !block.empty()) throw std::bad_alloc();
  out.resize(static_cast<std::size_t>(size));
}
#endif

}  // namespace

bool CompressionAvailable(Compression compression) noexcept {
#ifdef QUARNEL_HAVE_LZ4
  constexpr bool kLz4 = true;
#else
  constexpr bool kLz4 = false;
#endif
  return kLz4 || compression != Compression::Lz4;
}

std::string_view CompressorName(Compression compression) noexcept {
  switch (compression) {
    case Compression::Zlib: return "vtkZLibDataCompressor";
    case Compression::Lz4: return "vtkLZ4DataCompressor";
    case Compression::None: break;
  }
  return {};
}

std::string_view CompressionName(Compression compression) noexcept {
  switch (compression) {
    case Compression::Zlib: return "zlib";
    case Compression::Lz4: return "lz4";
    case Compression::None: break;
  }
  return "none";
}

void CompressBlock(Compression compression, BlockValues values, std::span<const char> block,
                   std::vector<char>& out) {
  switch (compression) {
    case Compression::Zlib:
      CompressZlib(values, block, out);
      return;
    case Compression::Lz4:
#ifdef QUARNEL_HAVE_LZ4
      CompressLz4(block, out);
      return;
#else
      throw std::logic_error("this build has no LZ4 compressor");
#endif
    case Compression::None:
      break;
  }
  out.assign(block.begin(), block.end());
}

}  // namespace quarnel
