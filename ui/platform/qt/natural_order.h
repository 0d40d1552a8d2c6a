// The order in which the open-file dialog lists names: letters without
// regard to case, and runs of digits by their value, so that numbered tiles
// come as people count them (tile2 before tile10).
#pragma once

#include <QString>

// Whether `a` comes before `b`. Names that differ only in case or in leading
// zeros are told apart at the end, by their characters, so that the order is
// total and the same on every run.
bool NaturalLess(const QString& a, const QString& b);
