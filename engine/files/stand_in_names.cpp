// The names of stand-ins, the same on every system.
#include "stand_ins.h"

namespace quarnel::files {
namespace {

constexpr std::string_view kPrefix = ".quarnel-";
constexpr std::size_t kRandomLetters = 12;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

std::string FreshStandInName() {
  std::uint64_t bits = RandomBits();
  std::string name(kPrefix);
  // Takes one base-36 digit a step, lowest first; 36^12 is about 2^62, so 64 bits fill all twelve
  // letters.
  for (std::size_t i = 0; i < kRandomLetters; ++i, bits /= 36) name += kLetters[bits % 36];
  return name;
}

bool IsStandInName(std::string_view name) noexcept {
  // The cleanup deletes by this test: 21 characters, 9 of them the prefix, in step with
  // FreshStandInName.
  return name.size() == kPrefix.size() + kRandomLetters && name.starts_with(kPrefix) &&
         name.find_first_not_of(kLetters, kPrefix.size()) == std::string_view::npos;
}

}  // namespace quarnel::files
