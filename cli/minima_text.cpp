/*
 * Writes the line that tells the subtracted minima, each number in the shortest form that keeps
 * its exact value.
 */
#include "minima_text.h"

#include <charconv>
#include <cmath>

namespace quarnel::cli {
namespace {

std::string ExactText(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  // The longest such text, like -2.2250738585072014e-308, has 24 characters.
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, v);
  return error == std::errc{} ? std::string(text, end) : std::string("?");
}

}  // namespace

std::string MinimaText(double minX, double minY) {
  return "minima subtracted: x " + ExactText(minX) + " y " + ExactText(minY);
}

}  // namespace quarnel::cli
