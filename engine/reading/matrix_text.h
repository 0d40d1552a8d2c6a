// A table of values that is no list of points: a matrix of heights, one
// row of a grid a line, as gnuplot writes a surface ("matrix", and
// "nonuniform matrix" with the x of each column in the first line and the
// y of each row in its first column) or a raster saved without its head.
// Read as points, its rows would give one bogus point each.
#pragma once

#include <span>
#include <string_view>

#include "text_dialect.h"

namespace quarnel {

// The fewest columns of a nonuniform matrix, and of a matrix of values
// alone, that are told as such: fewer are read as points (a point with
// its attributes is seldom wider).
inline constexpr std::size_t kNonuniformMatrixColumns = 8;
inline constexpr std::size_t kMatrixColumns = 16;

// Whether the data lines of a head without names, cut by `dialect`, look
// like such a matrix: every line as wide, and either the first line
// (past its corner) and the first column (below it) both strictly ordered
// and the lines below not all so, or every column of one kind of value
// (the medians of their magnitudes within a factor of 10 of each other).
bool LooksLikeMatrix(std::span<const std::string_view> dataLines, const TextDialect& dialect);

}  // namespace quarnel
