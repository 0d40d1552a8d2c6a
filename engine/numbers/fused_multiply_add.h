// a * b + c rounded once to the nearest double (ties to even), in integer
// arithmetic: the same double on every machine, where a library's fma is
// not always rounded once (MinGW's is not) and a compiler may or may not
// fuse a product and a sum.
#pragma once

namespace quarnel {

double FusedMultiplyAdd(double a, double b, double c) noexcept;

}  // namespace quarnel
