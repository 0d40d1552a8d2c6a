/*
 * Turns the column names of a header line into roles and array names. RoleOfName and
 * ParaViewPointAxis compare a bare, lower-case form of the name, while ArrayNameOf works on the
 * name as written, so a scalar's array keeps its letter case. GroupCarriedColumns first settles
 * the colour and normal triples through RoleOfName, then walks the same columns again to build the
 * arrays, because what becomes of a column depends on whether its whole group was found.
 */
#include "column_names.h"

#include <algorithm>
#include <set>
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
  // Trimming first exposes a "//" that stands inside quotes; trimming again after the cut removes
  // the blank before a unit. "//Easting (m)" becomes "Easting (m)", then "Easting ", then
  // "easting".
  trim(name);
  if (name.starts_with("//")) name.remove_prefix(2);
  // A bracket at position 0 starts no unit: "(x)" stays whole, as a cut there would leave nothing.
  const std::size_t unit = name.find_first_of("[(");
  if (unit != std::string_view::npos && unit > 0) name = name.substr(0, unit);
  trim(name);
  return AsciiLowered(name);
}

// Compared whole with BareName's result, so an entry with a capital, a quote or a unit could not
// match. The word with bytes above 127 stands twice, in UTF-8 and in Latin-1, since bytes are
// compared as they are.
constexpr std::pair<std::string_view, ColumnRole> kNames[] = {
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
};

}  // namespace

ColumnRole RoleOfName(std::string_view name) {
  std::string bare = BareName(name);
  if (bare == "normal_x" || bare == "normals:0") return ColumnRole::NormalX;
  if (bare == "normal_y" || bare == "normals:1") return ColumnRole::NormalY;
  if (bare == "normal_z" || bare == "normals:2") return ColumnRole::NormalZ;
  // ParaView saves a colour array as RGB:0, RGB:1, RGB:2.
  if (bare == "rgb:0") return ColumnRole::Red;
  if (bare == "rgb:1") return ColumnRole::Green;
  if (bare == "rgb:2") return ColumnRole::Blue;
  for (const auto& [known, role] : kNames) {
    if (bare == known) return role;
  }
  return ColumnRole::None;
}

int ParaViewPointAxis(std::string_view name) {
  const std::string bare = BareName(name);
  // The length test comes first so that bare[7], the digit after "points:", exists. "Points:10"
  // has nine characters and gives -1.
  if (bare.size() != 8 || !bare.starts_with("points:") || bare[7] < '0' || bare[7] > '2') {
    return -1;
  }
  return bare[7] - '0';
}

std::string ArrayNameOf(std::string_view name) {
  while (!name.empty() && (name.front() == ' ' || name.front() == '"')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '"')) name.remove_suffix(1);
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    // "Intensity [dB]" becomes "Intensity__dB_"; a two-byte UTF-8 letter becomes two underscores.
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.';
    out.push_back(kept ? c : '_');
  }
  // A name of underscores alone counts as empty, which makes GroupCarriedColumns fall back to its
  // prefix and the column number.
  const std::size_t first = out.find_first_not_of('_');
  if (first == std::string::npos) return {};
  return out;
}

namespace {

bool Whole(const std::array<int, 3>& columns) {
  return std::ranges::none_of(columns, [](int c) { return c < 0; });
}

// An incomplete group holds no column: nx and ny without nz are carried as two scalars.
bool Holds(const std::array<int, 3>& group, int column) {
  return Whole(group) && std::ranges::find(group, column) != group.end();
}

}  // namespace

CarriedGrouping GroupCarriedColumns(std::span<const CandidateColumn> columns,
                                    std::array<int, 3> colourByPlace,
                                    const std::function<bool(const std::array<int, 3>&)>& holdsColours,
                                    std::string_view unnamedPrefix) {
  std::array<int, 3> colour{-1, -1, -1};
  std::array<int, 3> normal{-1, -1, -1};
  std::set<int> zAgain;
  // When two columns share a role, the later one takes the place in the group. Columns named x, y
  // or z are not filtered out here; one that is passed in is carried like any other.
  for (const CandidateColumn& c : columns) {
    switch (RoleOfName(c.name)) {
      case ColumnRole::Red: colour[0] = c.column; break;
      case ColumnRole::Green: colour[1] = c.column; break;
      case ColumnRole::Blue: colour[2] = c.column; break;
      case ColumnRole::NormalX: normal[0] = c.column; break;
      case ColumnRole::NormalY: normal[1] = c.column; break;
      case ColumnRole::NormalZ: normal[2] = c.column; break;
      case ColumnRole::ZValue: zAgain.insert(c.column); break;  // as ParaView saves our files
      default: break;
    }
  }
  // An incomplete set of named colours is replaced as a whole, not filled up. holdsColours sees
  // complete triples only, and its refusal dissolves the group.
  if (!Whole(colour)) colour = colourByPlace;
  if (Whole(colour) && !holdsColours(colour)) colour = {-1, -1, -1};

  CarriedGrouping out;
  // Reserved from the start: a column named "Z Value" has no role, yet its array name would be
  // Z_Value, so it becomes Z_Value_2.
  std::set<std::string> taken{"Z_Value"};
  std::size_t values = 0;
  for (const CandidateColumn& c : columns) {
    if (zAgain.contains(c.column)) continue;
    CarriedArray array;
    if (Holds(colour, c.column)) {
      // The group is built once, at its lowest column. With r, g, b in columns 5, 3, 4 that is at
      // 3, and the array still lists 5, 3, 4.
      if (c.column != std::ranges::min(colour)) continue;
      array = {"RGB", ArrayKind::Colour, colour};
    } else if (Holds(normal, c.column)) {
      if (c.column != std::ranges::min(normal)) continue;
      array = {"Normals", ArrayKind::Normal, normal};
    } else {
      std::string name = ArrayNameOf(c.name);
      if (name.empty()) name = std::string(unnamedPrefix) + std::to_string(c.column + 1);
      array = {std::move(name), ArrayKind::Scalar, {c.column, -1, -1}};
    }
    const auto components = static_cast<std::size_t>(array.components());
    // An array goes in whole or not at all: after 62 values a colour array adds 3 to dropped, yet
    // a later scalar still fits.
    if (values + components > kMaxCarriedValues) {
      out.dropped += components;
      continue;
    }
    values += components;
    std::string name = array.name;
    // Suffixes are checked against names already given too: a, a_2, a become a, a_2, a_3.
    for (int n = 2; taken.contains(name); ++n) name = array.name + "_" + std::to_string(n);
    taken.insert(name);
    array.name = std::move(name);
    out.arrays.push_back(std::move(array));
  }
  return out;
}

}  // namespace quarnel
