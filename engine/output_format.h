// What an output is: a legacy VTK file (its numbers as text or as binary)
// or VTK XML PolyData (appended binary blocks, compressed or not, in one
// file or in pieces), and whether its points and scalars are declared float
// or double. The default is the ASCII float legacy layout the window writes.
#pragma once

#include <cstdint>

namespace quarnel {

enum class Encoding : std::uint8_t {
  Ascii,   // number texts, one point or scalar a line
  Binary,  // big-endian binary blocks ("BINARY" on the third line)
};

enum class Precision : std::uint8_t {
  Float,   // "float": VTK keeps 32-bit floats
  Double,  // "double": VTK keeps 64-bit doubles
};

enum class Container : std::uint8_t {
  LegacyVtk,    // legacy VTK 2.0, an unstructured grid of vertex cells (.vtk)
  XmlPolyData,  // VTK XML PolyData of vertices, appended raw binary (.vtp)
};

// How the blocks of an XML output are compressed.
enum class Compression : std::uint8_t {
  Zlib,
  Lz4,
  None,
};

struct OutputFormat {
  Encoding encoding = Encoding::Ascii;  // of a legacy output
  Precision precision = Precision::Float;
  Container container = Container::LegacyVtk;
  Compression compression = Compression::Zlib;  // of an XML output
  // An XML output in pieces: a .pvtp naming this many .vtp pieces; 0 for
  // one .vtp.
  std::uint32_t pieces = 0;
  // Whether a normalised legacy output keeps the minima it subtracted as
  // the dataset's field data; not under the literal rules, whose outputs
  // keep the bytes of earlier releases. XML outputs always keep them.
  bool shiftAsFieldData = true;
};

}  // namespace quarnel
