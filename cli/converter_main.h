// The converter's work after its entry point: the arguments (without the
// program's name) in UTF-8 in, the exit code out.
#pragma once

#include <string>
#include <vector>

namespace quarnel::cli {

int ConverterMain(const std::vector<std::string>& arguments);

}  // namespace quarnel::cli
