// The line that tells which minima a normalising run subtracts.
#pragma once

#include <string>

namespace quarnel::cli {

// "minima subtracted: x 540000.25 y 5400000.5": each the shortest decimal
// text that reads back as the very double subtracted (INF and NAN as the
// outputs write them), so that real coordinates can be restored.
std::string MinimaText(double minX, double minY);

}  // namespace quarnel::cli
