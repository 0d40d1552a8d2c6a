/*
 * Folds text one character at a time through a sorted table of runs, found by binary search.
 */
#include "case_folding.h"

#include <algorithm>

#include "readable_text.h"

namespace quarnel {

char32_t FoldedCodePoint(char32_t c) noexcept {
  const std::span<const CaseFoldRun> runs = CaseFoldRuns();
  // The last run that starts at or before c; runs never interleave.
  const auto after = std::upper_bound(runs.begin(), runs.end(), c,
                                      [](char32_t code, const CaseFoldRun& run) { return code < run.first; });
  if (after == runs.begin()) return c;
  const CaseFoldRun& run = *std::prev(after);
  const char32_t offset = c - run.first;
  // With first 0x100, stride 2 and count 3, 0x102 has offset 2 and folds; 0x103 falls between
  // members and 0x106 past the last, so both stay.
  if (offset % run.stride != 0 || offset / run.stride >= run.count) return c;
  // Summed as signed, since delta can be negative: U+212A folds down to 'k'.
  return static_cast<char32_t>(static_cast<std::int64_t>(c) + run.delta);
}

std::string FoldedCase(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  while (!text.empty()) {
    const text::DecodedCharacter d = text::DecodeUtf8(text);
    if (d.length == 0) {
      folded += text.front();  // not UTF-8: compared byte for byte
      text.remove_prefix(1);
      continue;
    }
    text::AppendUtf8(folded, FoldedCodePoint(d.code));
    text.remove_prefix(d.length);
  }
  return folded;
}

}  // namespace quarnel
