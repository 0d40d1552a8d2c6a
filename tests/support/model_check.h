// Conditions the reference models rely on. Checked in every build type: a
// broken one throws, which fails the test that hit it.
#pragma once

#include <stdexcept>

namespace quarnel::testing {

inline void Require(bool condition, const char* what) {
  if (!condition) throw std::logic_error(what);
}

}  // namespace quarnel::testing
