/*
 * Derives the pieces' folder, names and paths from the output's path alone, so that a piece's name
 * in the .pvtp and its path on disk agree by number. Stale pieces are found by building each name
 * anew and searching the old text for it.
 */
#include "piece_paths.h"

#include "file_policy.h"
#include "vtk_xml_text.h"

namespace quarnel {
namespace {

std::string PieceName(const std::string& folder, std::size_t piece) {
  return files::NameOf(folder) + "_" + std::to_string(piece) + ".vtp";
}

}  // namespace

std::string PiecesFolderOf(const std::string& path) {
  const std::string name = files::NameOf(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  // For out/a.b.pvtp the name has 8 characters and its last dot is at 3, so 5 of the path's 12 are
  // dropped: out/a.b.
  return path.substr(0, path.size() - (name.size() - dot));
}

std::string PieceSource(const std::string& path, std::size_t piece) {
  const std::string folder = PiecesFolderOf(path);
  return files::NameOf(folder) + "/" + PieceName(folder, piece);
}

std::string PiecePath(const std::string& path, std::size_t piece) {
  const std::string folder = PiecesFolderOf(path);
  return folder + "/" + PieceName(folder, piece);
}

std::vector<std::string> StalePieces(std::string_view replaced, const std::string& path,
                                     std::size_t pieces) {
  std::vector<std::string> stale;
  for (std::size_t piece = pieces;; ++piece) {
    const std::string source = "<Piece Source=\"" + vtk::XmlEscaped(PieceSource(path, piece)) + '"';
    // The first number not named ends the search.
    if (replaced.find(source) == std::string_view::npos) return stale;
    stale.push_back(PiecePath(path, piece));
  }
}

}  // namespace quarnel
