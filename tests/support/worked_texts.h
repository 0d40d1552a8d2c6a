// The hand-worked texts of real values, shared by the tests of the engine
// and of the exact model.
#pragma once

#include <limits>

#include "extended.h"

namespace quarnel::testing {

struct WorkedText {
  Extended value;
  const char* text;
};

// Each double literal is the double nearest to the decimal it spells,
// widened exactly.
inline const WorkedText kWorkedTexts[] = {
    {0.0, "0.000000"},
    {-0.0, "0.000000"},
    {1.5, "1.500000"},
    {-2.25, "-2.250000"},
    {100.0, "100.000000"},
    {0.05, "0.050000"},
    {0.000123456789, "0.000123"},
    {3.14159265358979, "3.141593"},
    {123456789.123456789, "123456789.123457"},
    {123456789012.3456789, "123456789012.346000"},
    {12345678901234.56, "12345678901234.600000"},
    {123456789012345.4, "123456789012345.000000"},
    {123456789012345.5, "123456789012346.000000"},
    {99999999999999.99, "100000000000000.000000"},
    {999999999999999.4, "999999999999999.000000"},
    {999999999999999.5, "1E15"},
    {1000000000000000.0, "1E15"},
    {1000000000000005.0, "1.00000000000001E15"},
    {1234567890123456.0, "1.23456789012346E15"},
    {4503599627370495.5, "4.5035996273705E15"},
    {1e20, "1E20"},
    {-1e20, "-1E20"},
    {1.5e20, "1.5E20"},
    {1.7976931348623157e308, "1.79769313486232E308"},
    {9.9999996, "10.000000"},
    {0.9999996, "1.000000"},
    {2.0000005, "2.000001"},
    {1234.5678905, "1234.567890"},
    {0.0078125, "0.007813"},
    {-0.0078125, "-0.007813"},
    {0.000001, "0.000001"},
    {0.0000005, "0.000000"},
    {0.0000015, "0.000002"},
    {0.00000051, "0.000001"},
    {-0.00000051, "-0.000001"},
    {-0.0000001, "0.000000"},
    {4.9406564584124654e-324, "0.000000"},
    {std::numeric_limits<double>::infinity(), "INF"},
    {-std::numeric_limits<double>::infinity(), "-INF"},
    {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {-std::numeric_limits<double>::quiet_NaN(), "NAN"},
    // The intermediate 100394178924885500 rounds the 15th digit up; the exact
    // double (…248854994…) rounded to 15 digits would end in 850.
    {1003941789.248855, "1003941789.248860"},
    // A difference formed with a 64-bit significand and formatted unrounded;
    // narrowed to a double first it would read 12989287.716706.
    {Difference(8176368.0037065, -4812919.713), "12989287.716707"},
};

}  // namespace quarnel::testing
