// Where the pieces of an output in pieces lie: NAME.pvtp names them as
// NAME/NAME_0.vtp, NAME/NAME_1.vtp, … in a folder beside it that is named
// as it is without its extension.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// The folder of the pieces of the output at `path`; empty when the path's
// name has no extension to drop.
std::string PiecesFolderOf(const std::string& path);

// Piece `piece` as the .pvtp names it, relative to its own folder.
std::string PieceSource(const std::string& path, std::size_t piece);

// The path of piece `piece`, in the pieces' folder.
std::string PiecePath(const std::string& path, std::size_t piece);

// The pieces that `replaced`, the text of the .pvtp at `path` before it is
// replaced by one of `pieces` pieces, names beyond those: the paths of
// pieces `pieces`, `pieces` + 1, ... as long as it names them. Left in the
// pieces' folder they would lie among the new pieces as if they belonged.
std::vector<std::string> StalePieces(std::string_view replaced, const std::string& path,
                                     std::size_t pieces);

}  // namespace quarnel
