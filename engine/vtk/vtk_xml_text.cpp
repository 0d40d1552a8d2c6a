/*
 * Builds each document by appending to one string, with names and paths passed through XmlEscaped
 * before they enter an attribute. The three document builders share the declaration, the VTKFile
 * element and the array attributes, so an array is declared alike in a .vtp head and in the .pvtp.
 * Only PolyDataHead deals with offsets: it needs the final appended size of each array, so the
 * caller must have encoded the data before asking for the head. No state outlives a call.
 */
#include "vtk_xml_text.h"

#include "block_compression.h"
#include "number_text.h"

namespace quarnel::vtk {
namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\"?>\n";

// The header type is 64-bit, so that one array may exceed 4 GiB.
std::string FileElement(std::string_view type, Compression compression) {
  // The byte order is fixed text, so the appended numbers and their UInt64 headers must be
  // little-endian whatever the host.
  std::string text = "<VTKFile type=\"";
  text += type;
  text += "\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\"";
  // An empty compressor name leaves the attribute out, which tells a reader that the data is
  // uncompressed.
  if (const std::string_view compressor = CompressorName(compression); !compressor.empty()) {
    text += " compressor=\"";
    text += compressor;
    text += '"';
  }
  return text + ">\n";
}

// Must agree with BytesOf, since a reader takes the size of a value from this name.
std::string_view TypeName(XmlType type) noexcept {
  switch (type) {
    case XmlType::UInt8: return "UInt8";
    case XmlType::Int32: return "Int32";
    case XmlType::Float32: return "Float32";
    case XmlType::Float64: break;
  }
  return "Float64";
}

// type="…" Name="…" and, for more than one component, their number.
std::string ArrayAttributes(const XmlArray& array) {
  std::string text = "type=\"" + std::string(TypeName(array.type)) + "\" Name=\"" +
                     XmlEscaped(array.name) + '"';
  // VTK takes a missing NumberOfComponents as 1.
  if (array.components != 1) text += " NumberOfComponents=\"" + std::to_string(array.components) + '"';
  return text;
}

// The attributes that make the point data's first array its scalars and
// its normals array its normals, as the legacy output declares them.
std::string ActiveAttributes(std::span<const XmlArray> arrays) {
  std::string text;
  for (const XmlArray& array : arrays) {
    if (array.role != XmlArray::Role::PointData) continue;
    // Empty text marks the first point data array. Arrays Z_Value, RGB and a normals array N give
    // Scalars="Z_Value" Normals="N"; a normals array that comes first gets both attributes.
    if (text.empty()) text = " Scalars=\"" + XmlEscaped(array.name) + '"';
    if (array.normals) {
      text += " Normals=\"" + XmlEscaped(array.name) + '"';
      break;
    }
  }
  return text;
}

std::string ShiftFieldData(const std::optional<Shift>& shift, std::string_view indent) {
  if (!shift) return {};
  std::string text(indent);
  text += "<FieldData>\n";
  text += indent;
  text += "  <DataArray type=\"Float64\" Name=\"";
  text += kShiftArrayName;
  text += "\" NumberOfComponents=\"2\" NumberOfTuples=\"1\" format=\"ascii\">";
  text += FormatShortest(shift->x) + " " + FormatShortest(shift->y) + "</DataArray>\n";
  text += indent;
  text += "</FieldData>\n";
  return text;
}

}  // namespace

std::size_t BytesOf(XmlType type) noexcept {
  switch (type) {
    case XmlType::UInt8: return 1;
    case XmlType::Int32:
    case XmlType::Float32: return 4;
    case XmlType::Float64: break;
  }
  return 8;
}

// One pass over the input, so the & of an entity just written is not escaped again: a<b&c becomes
// a&lt;b&amp;c. Apostrophes stay as they are because the attributes here are quoted with ".
std::string XmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string PolyDataHead(std::uint64_t points, std::span<const XmlArray> arrays,
                         std::span<const std::uint64_t> appendedBytes, Compression compression,
                         const std::optional<Shift>& shift) {
  const std::string n = std::to_string(points);
  std::string text(kXmlDeclaration);
  text += FileElement("PolyData", compression);
  text += "  <PolyData>\n";
  text += ShiftFieldData(shift, "    ");
  // Each point is one vertex cell, hence the same count twice.
  text += "    <Piece NumberOfPoints=\"" + n + "\" NumberOfVerts=\"" + n +
          "\" NumberOfLines=\"0\" NumberOfStrips=\"0\" NumberOfPolys=\"0\">\n";
  std::uint64_t offset = 0;
  XmlArray::Role open = XmlArray::Role::Offsets;  // none open yet
  bool anyOpen = false;
  // Indexed by Role, so the order must follow the enum. Connectivity and Offsets both map to
  // Verts.
  constexpr std::string_view kElements[] = {"PointData", "Points", "Verts", "Verts"};
  for (std::size_t a = 0; a < arrays.size(); ++a) {
    const XmlArray& array = arrays[a];
    const std::string_view element = kElements[static_cast<int>(array.role)];
    // Compares element names, not roles, so connectivity followed by offsets stays in one Verts
    // element. Arrays of one element must be adjacent, or it would be opened twice.
    if (!anyOpen || element != kElements[static_cast<int>(open)]) {
      if (anyOpen) text += "      </" + std::string(kElements[static_cast<int>(open)]) + ">\n";
      text += "      <" + std::string(element);
      if (array.role == XmlArray::Role::PointData) text += ActiveAttributes(arrays);
      text += ">\n";
      open = array.role;
      anyOpen = true;
    }
    text += "        <DataArray " + ArrayAttributes(array) +
            " format=\"appended\" offset=\"" + std::to_string(offset) + "\"/>\n";
    // Offsets count from the byte after the "_": sizes 100, 40 and 60 give offsets 0, 100 and 140.
    // appendedBytes needs an entry for each array, in the same order.
    offset += appendedBytes[a];
  }
  if (anyOpen) text += "      </" + std::string(kElements[static_cast<int>(open)]) + ">\n";
  // The first array's bytes must follow the "_" directly, as anything between would shift every
  // offset.
  text += "    </Piece>\n  </PolyData>\n  <AppendedData encoding=\"raw\">\n   _";
  return text;
}

std::string_view PolyDataEnd() noexcept { return "\n  </AppendedData>\n</VTKFile>\n"; }

// Connectivity and offsets are passed over: the pieces declare them themselves.
std::string ParallelPolyData(std::span<const XmlArray> arrays, std::span<const std::string> pieces) {
  std::string text(kXmlDeclaration);
  text += FileElement("PPolyData", Compression::None);
  text += "  <PPolyData GhostLevel=\"0\">\n";
  text += "    <PPointData" + ActiveAttributes(arrays) + ">\n";
  for (const XmlArray& array : arrays) {
    if (array.role == XmlArray::Role::PointData) {
      text += "      <PDataArray " + ArrayAttributes(array) + "/>\n";
    }
  }
  text += "    </PPointData>\n    <PPoints>\n";
  for (const XmlArray& array : arrays) {
    if (array.role == XmlArray::Role::Points) {
      text += "      <PDataArray " + ArrayAttributes(array) + "/>\n";
    }
  }
  text += "    </PPoints>\n";
  for (const std::string& piece : pieces) {
    text += "    <Piece Source=\"" + XmlEscaped(piece) + "\"/>\n";
  }
  return text + "  </PPolyData>\n</VTKFile>\n";
}

std::string MultiBlockIndex(std::span<const IndexEntry> entries, const std::optional<Shift>& shift) {
  std::string text(kXmlDeclaration);
  text += FileElement("vtkMultiBlockDataSet", Compression::None);
  text += "  <vtkMultiBlockDataSet>\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const IndexEntry& entry = entries[i];
    // The name's closing quote is left to the two uses below, which both start with it.
    const std::string head = "index=\"" + std::to_string(i) + "\" name=\"" + XmlEscaped(entry.name);
    if (!entry.pieces) {
      // An entry without files still gets its DataSet, with an empty file attribute, so later
      // entries keep their index.
      const std::string file = entry.files.empty() ? std::string() : entry.files.front();
      text += "    <DataSet " + head + "\" file=\"" + XmlEscaped(file) + "\"/>\n";
      continue;
    }
    text += "    <Piece " + head + "\">\n";
    for (std::size_t p = 0; p < entry.files.size(); ++p) {
      text += "      <DataSet index=\"" + std::to_string(p) + "\" file=\"" +
              XmlEscaped(entry.files[p]) + "\"/>\n";
    }
    text += "    </Piece>\n";
  }
  text += "  </vtkMultiBlockDataSet>\n";
  // Here the field data is a child of VTKFile after the blocks, whereas PolyDataHead puts it
  // inside PolyData before the piece.
  text += ShiftFieldData(shift, "  ");
  return text + "</VTKFile>\n";
}

}  // namespace quarnel::vtk
