// The index of a run (.vtm): a VTK multiblock file that names every output
// the run wrote, so that the tiles of one survey open in ParaView as one
// dataset; in a normalising run it keeps the minima subtracted as field
// data. Written and put in place as every output is: nameless until whole.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "vtk_xml_text.h"

namespace quarnel {

// Writes the index at `indexPath` naming `outputs` (paths as the run named
// them; each entry is relative to the index's folder where it can be), or,
// for outputs of `pieces` pieces, their pieces. Returns empty, or what went
// wrong in words.
std::string WriteRunIndex(const std::string& indexPath, std::span<const std::string> outputs,
                          std::size_t pieces, const std::optional<vtk::Shift>& shift);

// The path of `output` as the index at `indexPath` names it: relative to
// the index's folder, with '/' between its parts.
std::string IndexedPath(const std::string& indexPath, const std::string& output);

}  // namespace quarnel
