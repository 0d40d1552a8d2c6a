// Gzip data made with zlib itself, for the tests of compressed inputs: no
// compressed file is kept in the repository.
#pragma once

#include <string>
#include <string_view>

namespace quarnel::testing {

// One gzip member holding `text`, as gzip writes it.
std::string Gzip(std::string_view text);

}  // namespace quarnel::testing
