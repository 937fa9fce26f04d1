#pragma once
// Figures for printf-style texts.

#include <cmath>
#include <string>

namespace platform {

// The value to print with decimals decimals: one that rounds to zero there is 0, so that a
// text never reads "-0.0" (a tide a hair below the datum, a negative zero from arithmetic).
inline double withoutNegativeZero(double value, int decimals) {
    const double half = 0.5 * std::pow(10.0, -decimals);
    return std::fabs(value) < half ? 0.0 : value;
}

// printf's "%*.0f" of value, appended to text: the exact value rounded to a whole number,
// halves to even, right-aligned in width characters; written by hand for the day table's
// thousands of figures.
void appendWhole(std::string& text, double value, int width);

// printf's "%*.1f" of a float, appended to text. A float times ten is exact as a double, so
// rounding that to a whole number rounds as printf does.
void appendTenths(std::string& text, float value, int width);

// printf's "%*.Nf" of value for N decimals from 0 to 6, appended to text. The value times ten to
// the N is rounded by hand; one within a hair of a half goes through printf, which rounds the
// exact binary value, as do values beyond a billion.
void appendFixed(std::string& text, double value, int decimals, int width);

} // namespace platform
