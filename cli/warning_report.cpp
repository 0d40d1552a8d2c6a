#include "warning_report.h"

namespace quarnel::cli {

std::string WarningLine(const InputWarning& warning) {
  return "quarnel-convert: " + warning.path + ": warning: " + WarningText(warning);
}

void WarningReport::FileDone(std::int32_t position) {
  if (quiet_) return;
  for (const InputWarning& warning : warnings_) {
    if (warning.position == position) std::fprintf(stream_, "%s\n", WarningLine(warning).c_str());
  }
  std::fflush(stream_);
}

}  // namespace quarnel::cli
