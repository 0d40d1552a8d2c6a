// Options of the open-file dialog, combined as a bit set.
#pragma once

#include <cstdint>

enum TOpenOption : std::uint32_t {
  ofReadOnly = 1u << 0,
  ofHideReadOnly = 1u << 1,
  ofAllowMultiSelect = 1u << 2,
  ofEnableSizing = 1u << 3,
};

using TOpenOptions = std::uint32_t;
