/*
 * Turns header names into column roles and into array names, by two separate routes. RoleOfName
 * reduces a name to a bare form in small letters and looks for an exact match, giving None where
 * there is none. ArrayNameOf keeps letter case and any unit, and replaces unwanted bytes instead
 * of dropping them.
 */
#include "column_names.h"

#include <array>
#include <utility>

#include "ascii_case.h"

namespace quarnel {
namespace {

// The name without quotes, a leading "//" (CloudCompare's header), a unit
// after it and blanks, in small letters.
std::string BareName(std::string_view name) {
  const auto trim = [](std::string_view& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
  };
  // Quotes go first so that a "//" inside them is found; the second trim takes the blank left
  // before a unit. A quoted "//X [m]" becomes //X [m], then X [m], then X and a blank, and at last
  // x.
  trim(name);
  if (name.starts_with("//")) name.remove_prefix(2);
  const std::size_t unit = name.find_first_of("[(");
  // A bracket at the very start is not taken for a unit, as cutting there would leave an empty
  // name.
  if (unit != std::string_view::npos && unit > 0) name = name.substr(0, unit);
  trim(name);
  return AsciiLowered(name);
}

// Keys must be in small letters, since they are compared with BareName's result. The escaped
// entries spell one word in UTF-8 and in Latin-1.
constexpr std::array<std::pair<std::string_view, ColumnRole>, 36> kNames{{
    {"x", ColumnRole::X},           {"easting", ColumnRole::X},
    {"east", ColumnRole::X},        {"rechtswert", ColumnRole::X},
    {"lon", ColumnRole::X},         {"long", ColumnRole::X},
    {"longitude", ColumnRole::X},   {"points:0", ColumnRole::X},
    {"y", ColumnRole::Y},           {"northing", ColumnRole::Y},
    {"north", ColumnRole::Y},       {"hochwert", ColumnRole::Y},
    {"lat", ColumnRole::Y},         {"latitude", ColumnRole::Y},
    {"points:1", ColumnRole::Y},    {"z", ColumnRole::Z},
    {"elevation", ColumnRole::Z},   {"elev", ColumnRole::Z},
    {"height", ColumnRole::Z},      {"alt", ColumnRole::Z},
    {"altitude", ColumnRole::Z},    {"depth", ColumnRole::Z},
    {"points:2", ColumnRole::Z},    {"r", ColumnRole::Red},
    {"red", ColumnRole::Red},       {"g", ColumnRole::Green},
    {"green", ColumnRole::Green},   {"b", ColumnRole::Blue},
    {"blue", ColumnRole::Blue},     {"nx", ColumnRole::NormalX},
    {"ny", ColumnRole::NormalY},    {"nz", ColumnRole::NormalZ},
    {"z_value", ColumnRole::ZValue},  {"h\xc3\xb6he", ColumnRole::Z},
    {"h\xf6he", ColumnRole::Z},        {"hoehe", ColumnRole::Z},
}};

}  // namespace

ColumnRole RoleOfName(std::string_view name) {
  std::string bare = BareName(name);
  if (bare == "normal_x" || bare == "normals:0") return ColumnRole::NormalX;
  if (bare == "normal_y" || bare == "normals:1") return ColumnRole::NormalY;
  if (bare == "normal_z" || bare == "normals:2") return ColumnRole::NormalZ;
  for (const auto& [known, role] : kNames) {
    if (bare == known) return role;
  }
  return ColumnRole::None;
}

std::string ArrayNameOf(std::string_view name) {
  while (!name.empty() && (name.front() == ' ' || name.front() == '"')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '"')) name.remove_suffix(1);
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.';
    // Works byte by byte: "a b" gives a_b, and a two-byte UTF-8 letter gives two underscores.
    out.push_back(kept ? c : '_');
  }
  // Underscores alone count as nothing left, so "%" gives an empty name.
  const std::size_t first = out.find_first_not_of('_');
  if (first == std::string::npos) return {};
  return out;
}

}  // namespace quarnel
