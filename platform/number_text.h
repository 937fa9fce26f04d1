#pragma once
// Figures for printf-style texts.

#include <cmath>

namespace platform {

// The value to print with decimals decimals: one that rounds to zero there is 0, so that a
// text never reads "-0.0" (a tide a hair below the datum, a negative zero from arithmetic).
inline double withoutNegativeZero(double value, int decimals) {
    const double half = 0.5 * std::pow(10.0, -decimals);
    return std::fabs(value) < half ? 0.0 : value;
}

} // namespace platform
