// The compressors of an XML output's blocks, as VTK's XML readers name and
// undo them: zlib (always built) and LZ4 (where the build found liblz4).
// Each block is compressed on its own, at a fixed setting, so that the
// same block gives the same bytes wherever the same library version runs.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "output_format.h"

namespace quarnel {

// Whether this build can write blocks compressed so.
bool CompressionAvailable(Compression compression) noexcept;

// The compressor attribute of the XML file ("vtkZLibDataCompressor",
// "vtkLZ4DataCompressor"); empty for none.
std::string_view CompressorName(Compression compression) noexcept;

// The name a user gives it on the command line: "zlib", "lz4", "none".
std::string_view CompressionName(Compression compression) noexcept;

// What a block holds, which decides how zlib is set for it.
enum class BlockValues : unsigned char {
  // Floating-point numbers (coordinates, measurements): their low bytes are
  // as good as random, so repeats are rare and searching for them costs
  // most of the time; Huffman codes alone take nearly all there is to take.
  Measured,
  // Integers (cell indices and offsets, colours): full of repeats.
  Counted,
};

// Compresses `block` into `out`, replacing what it held. Without a
// compressor `out` is the block itself. Never fails: the output buffer is
// made as large as the compressor can need.
void CompressBlock(Compression compression, BlockValues values, std::span<const char> block,
                   std::vector<char>& out);

}  // namespace quarnel
