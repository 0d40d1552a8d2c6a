// The XML outputs byte for byte where they are fixed by the format alone,
// and their compressed blocks undone with zlib itself: the same bytes on
// every platform the tests run on.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "convert_files.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

using namespace std::string_literals;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::string ConvertXml(const TempDir& dir, const std::string& input, OutputFormat format) {
  WriteFile(dir / "in.xyz", input);
  format.container = Container::XmlPolyData;
  ConvertOptions options;
  options.format = format;
  options.outputs = {dir / "out.vtp"};
  const std::vector<std::string> paths = {dir / "in.xyz"};
  EXPECT_TRUE(ConvertFiles(paths, false, nullptr, options).empty());
  return ReadFile(dir / "out.vtp");
}

TEST(VtpOutput, UncompressedWorkedBytes) {
  TempDir dir;
  OutputFormat none;
  none.compression = Compression::None;
  const std::string head =
      "<?xml version=\"1.0\"?>\n"
      "<VTKFile type=\"PolyData\" version=\"1.0\" byte_order=\"LittleEndian\" "
      "header_type=\"UInt64\">\n"
      "  <PolyData>\n"
      "    <Piece NumberOfPoints=\"1\" NumberOfVerts=\"1\" NumberOfLines=\"0\" "
      "NumberOfStrips=\"0\" NumberOfPolys=\"0\">\n"
      "      <PointData Scalars=\"Z_Value\">\n"
      "        <DataArray type=\"Float32\" Name=\"Z_Value\" format=\"appended\" offset=\"0\"/>\n"
      "      </PointData>\n"
      "      <Points>\n"
      "        <DataArray type=\"Float32\" Name=\"Points\" NumberOfComponents=\"3\" "
      "format=\"appended\" offset=\"12\"/>\n"
      "      </Points>\n"
      "      <Verts>\n"
      "        <DataArray type=\"Int32\" Name=\"connectivity\" format=\"appended\" offset=\"32\"/>\n"
      "        <DataArray type=\"Int32\" Name=\"offsets\" format=\"appended\" offset=\"44\"/>\n"
      "      </Verts>\n"
      "    </Piece>\n"
      "  </PolyData>\n"
      "  <AppendedData encoding=\"raw\">\n"
      "   _";
  // Each array: its bytes as a 64-bit count, then its little-endian values.
  const std::string data =
      "\4\0\0\0\0\0\0\0"s "\0\0\x80\x3e"s                                // Z_Value 0.25
      "\x0c\0\0\0\0\0\0\0"s "\0\0\xc0\x3f" "\0\0\0\xc0" "\0\0\x80\x3e"s  // 1.5 -2 0.25
      "\4\0\0\0\0\0\0\0"s "\0\0\0\0"s                                    // connectivity 0
      "\4\0\0\0\0\0\0\0"s "\1\0\0\0"s;                                   // offsets 1
  EXPECT_TRUE(ConvertXml(dir, "1.5 -2 0.25\n", none) ==
              head + data + "\n  </AppendedData>\n</VTKFile>\n");
}

// The arrays of an output as its appended data holds them: the offsets of
// its head, each array's data undone from its blocks.
std::vector<std::string> DecodedArrays(const std::string& file, bool compressed) {
  std::vector<std::uint64_t> offsets;
  for (std::size_t at = file.find("offset=\""); at != std::string::npos;
       at = file.find("offset=\"", at + 1)) {
    offsets.push_back(std::stoull(file.substr(at + 8)));
  }
  const std::size_t start = file.find("raw\">\n   _") + 10;
  const auto word = [&](std::uint64_t at) {
    std::uint64_t value = 0;
    for (int k = 7; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(file[at + k]);
    return value;
  };
  std::vector<std::string> arrays;
  for (const std::uint64_t offset : offsets) {
    std::uint64_t at = start + offset;
    if (!compressed) {
      arrays.push_back(file.substr(at + 8, word(at)));
      continue;
    }
    const std::uint64_t blocks = word(at);
    const std::uint64_t blockSize = word(at + 8);
    const std::uint64_t lastSize = word(at + 16);
    std::uint64_t data = at + 24 + 8 * blocks;
    std::string array;
    for (std::uint64_t b = 0; b < blocks; ++b) {
      const std::uint64_t size = word(at + 24 + 8 * b);
      uLongf raw = b + 1 == blocks && lastSize != 0 ? lastSize : blockSize;
      std::string block(raw, '\0');
      EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(block.data()), &raw,
                           reinterpret_cast<const Bytef*>(file.data() + data), size),
                Z_OK);
      array += block.substr(0, raw);
      data += size;
    }
    arrays.push_back(array);
  }
  return arrays;
}

// zlib's blocks hold the bytes of the uncompressed output: over more than
// one block of points, float and double, with a colour carried.
TEST(VtpOutput, ZlibBlocksHoldTheRawArrays) {
  TempDir dir;
  std::string input = "x y z r g b\n";
  for (int i = 0; i < 10000; ++i) {
    input += std::to_string(540000 + i * 0.125) + " " + std::to_string(5515000 - i) + " " +
             std::to_string(i % 977) + " " + std::to_string(i % 256) + " 0 255\n";
  }
  for (const Precision precision : {Precision::Float, Precision::Double}) {
    SCOPED_TRACE(precision == Precision::Float ? "float" : "double");
    OutputFormat format;
    format.precision = precision;
    format.compression = Compression::None;
    const std::vector<std::string> raw = DecodedArrays(ConvertXml(dir, input, format), false);
    format.compression = Compression::Zlib;
    const std::vector<std::string> zlib = DecodedArrays(ConvertXml(dir, input, format), true);
    ASSERT_EQ(raw.size(), 5u);  // Z_Value, RGB, the points, connectivity, offsets
    EXPECT_EQ(raw[1].size(), 3u * 10000);
    EXPECT_TRUE(raw == zlib);
  }
}

}  // namespace
}  // namespace quarnel
