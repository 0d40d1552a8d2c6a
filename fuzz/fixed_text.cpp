/*
 * Judges a number's text by its shape alone and returns the first fault found, or an empty string.
 * FixedTextFault deals with the special words, strips the sign and picks a layout by the presence
 * of an 'E', so both layout helpers see an unsigned body. Their checks run in order, later ones
 * relying on what earlier ones established.
 */
#include "fixed_text.h"

#include <algorithm>

namespace quarnel::fuzz {
namespace {

// True for an empty text, so callers that need a digit test for emptiness themselves.
bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string FixedLayoutFault(std::string_view body, bool negative, char separator) {
  const std::size_t point = body.find(separator);
  if (point == std::string_view::npos) return "no decimal point";
  const std::string_view integer = body.substr(0, point);
  const std::string_view fraction = body.substr(point + 1);
  if (integer.empty() || !AllDigits(integer)) return "integer part is not digits";
  if (integer.size() > 1 && integer[0] == '0') return "leading zero";
  if (integer.size() > 15) return "more than 15 integer digits";
  if (fraction.size() != 6 || !AllDigits(fraction)) return "not exactly 6 decimals";
  // Significant digits are counted across the point, without outer zeros: 0.001234 has 4 and
  // 1500.000000 has 2, while 1234567890.123456 has 16 and is refused.
  std::string digits = std::string(integer) + std::string(fraction);
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return negative ? "signed zero" : "";
  const std::size_t last = digits.find_last_not_of('0');
  if (last - first + 1 > 15) return "more than 15 significant digits";
  return {};
}

std::string ScientificLayoutFault(std::string_view body, char separator) {
  const std::size_t e = body.find('E');
  // The caller comes here only after finding an 'E'. A second one would land in the exponent and
  // fail the digit test.
  const std::string_view mantissa = body.substr(0, e);
  const std::string_view exponent = body.substr(e + 1);
  if (mantissa.empty() || mantissa[0] < '1' || mantissa[0] > '9') return "bad leading digit";
  if (mantissa.size() > 1) {
    if (mantissa[1] != separator) return "no point after the first digit";
    const std::string_view rest = mantissa.substr(2);
    if (rest.empty() || rest.size() > 14 || !AllDigits(rest)) return "bad mantissa digits";
    // The shortest mantissa is required: 1.5E20 passes, 1.50E20 does not.
    if (rest.back() == '0') return "mantissa ends in 0";
  }
  if (exponent.empty() || !AllDigits(exponent) || exponent[0] == '0') return "bad exponent";
  // Comparing as text works because both sides have two digits; longer exponents are at least 100,
  // as a leading zero was refused above.
  if (exponent.size() < 2 || (exponent.size() == 2 && exponent < "15")) {
    return "scientific layout below 1E15";
  }
  return {};
}

}  // namespace

std::string FixedTextFault(std::string_view text, char separator) {
  // A sign, 15 integer digits, the point and 6 decimals add up to 23.
  if (text.size() > 23) return "longer than 23 characters";
  if (text == "INF" || text == "-INF" || text == "NAN") return {};
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view body = negative ? text.substr(1) : text;
  if (body.find('E') != std::string_view::npos) return ScientificLayoutFault(body, separator);
  return FixedLayoutFault(body, negative, separator);
}

}  // namespace quarnel::fuzz
