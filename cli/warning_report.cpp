/*
 * Prints the warnings added since the last call, with printed_ as the cursor; a quiet run moves it
 * on too.
 */
#include "warning_report.h"

#include "display_text.h"

namespace quarnel::cli {

std::string WarningLine(const InputWarning& warning) {
  return "quarnel-convert: " + DisplayLine(warning);
}

void WarningReport::FileDone() {
  for (; printed_ < warnings_.size(); ++printed_) {
    if (!quiet_) std::fprintf(stream_, "%s\n", WarningLine(warnings_[printed_]).c_str());
  }
  std::fflush(stream_);
}

}  // namespace quarnel::cli
