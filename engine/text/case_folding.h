// Letter case as case-blind file systems (FAT, exFAT, NTFS, many shares)
// compare names: Unicode's simple case folding, one code point to one, the
// same in every locale. Names that are not UTF-8 keep those bytes as they
// are.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quarnel {

// The code points first, first + stride, ... (count of them) fold to
// themselves plus delta (case_folding_table.cpp, generated).
struct CaseFoldRun {
  char32_t first;
  std::uint16_t count;
  std::uint8_t stride;
  std::int32_t delta;
};
std::span<const CaseFoldRun> CaseFoldRuns() noexcept;

// The simple case folding of one code point: 'A' -> 'a', U+00C4 -> U+00E4,
// U+212A KELVIN SIGN -> 'k', U+1E9E -> U+00DF; U+00DF stays.
char32_t FoldedCodePoint(char32_t c) noexcept;

// `text` with every well-formed UTF-8 character folded; other bytes stay.
std::string FoldedCase(std::string_view text);

}  // namespace quarnel
