#include "minimum_search.h"

#include "read_number.h"

namespace quarnel {

void MinimumSearch::Finish() {
  // ReadNumber stops at the first NUL, where the line itself ended.
  if (haveZ_) PointZ = ReadNumber(lastZ_.c_str());
}

}  // namespace quarnel
