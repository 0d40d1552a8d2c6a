// How the run reads one input, decided from the head of its text before
// the first line is taken: the encoding its first bytes tell, CR-only line
// ends, and then either a grid, mesh or molecule file (shaped_text.h) or a
// table of points in its dialect (dialect_sniffer.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialect_sniffer.h"
#include "shaped_text.h"
#include "text_dialect.h"

namespace quarnel {

// The bytes of the head a file's reading is decided from.
inline constexpr std::size_t kSniffedBytes = 1 << 16;

struct InputReading {
  TextDialect dialect;  // of a table; a shaped file's head lines and arrays
  // Not empty when the file cannot be read as points: why, in words.
  std::string problem;
  bool noZ = false;             // the header names no z: points at z = 0
  std::size_t droppedValues = 0;  // values a point does not carry, past the most
  bool marked = false;          // the text starts with a UTF-8 byte-order mark
  // A grid, mesh or molecule file: its head, read by ShapedBody.
  std::optional<ShapedHead> shaped;
};

// UTF-16 when the first bytes are its byte-order mark, else UTF-8.
TextEncoding EncodingOfHead(std::string_view head) noexcept;

// Whether text ends its lines with a CR alone: it holds CRs and no LF.
bool HasCrLineEnds(std::string_view text) noexcept;

// The lines of a head, cut at LF, a CR before it dropped; the last one only
// when the head is the whole file (else it may be cut short).
std::vector<std::string_view> HeadLines(std::string_view text, bool wholeFile);

// Decides how a file whose text (transcoded, its lines ended by LF, each
// followed by a character that ends a number) begins with `head` is read.
// `wholeFile` tells whether the head is all of it.
InputReading DecideReading(std::string_view head, bool wholeFile, const ReadingChoices& choices);

}  // namespace quarnel
