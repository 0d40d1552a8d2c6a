// Stand-in for the conversion run while the engine's ConvertFiles is not
// written yet, so that the window links and can be tried. Built only when
// engine/convert_files.cpp defines no ConvertFiles; delete with that check.
#include <stdexcept>

#include "convert_files.h"

namespace quarnel {

std::vector<ConversionProblem> ConvertFiles(std::span<const std::string>, bool, const FileConvertedHandler&,
                                            const ConvertOptions&) {
  throw std::runtime_error("The conversion engine is not built into this program yet");
}

}  // namespace quarnel
