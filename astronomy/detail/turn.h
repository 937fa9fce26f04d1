#pragma once
// An angle held as its cosine and sine, so that series whose arguments are sums of a few angles
// take one sine-and-cosine per angle and products for the sums (the angle-addition formulas)
// instead of a sine or cosine per term; and that sine-and-cosine itself, inline.

#include <cmath>
#include <math.h>

namespace astronomy::detail {

struct Turn {
    double cosine = 1.0;
    double sine = 0.0;
};

namespace trig {

// pi/2 in three parts (the first two of 33 bits, so that their products by a quadrant count
// below 2^20 are exact) and its reciprocal.
inline constexpr double InversePiOver2 = 6.36619772367581382433e-01;
inline constexpr double PiOver2First = 1.57079632673412561417e+00;
inline constexpr double PiOver2Second = 6.07710050630396597660e-11;
inline constexpr double PiOver2Tail = 2.02226624879595063154e-21;
inline constexpr double PiOver4 = 0.785398163397448279;
// Adding and taking off 1.5 x 2^52 rounds a double below 2^51 to a whole number.
inline constexpr double RoundingShift = 6755399441055744.0;
// Beyond this the inline reduction is not exact enough; the C library takes such angles.
inline constexpr double InlineLimit = 1.0e5;

// Minimax polynomials of sin and cos on [-pi/4, pi/4] for the angle y + tail, under an ulp
// each, as fdlibm's __kernel_sin and __kernel_cos evaluate them, with their coefficients. Those
// carry this notice:
//   Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//   Developed at SunPro, a Sun Microsystems, Inc. business.
//   Permission to use, copy, modify, and distribute this software is freely granted, provided
//   that this notice is preserved.
inline double kernelSine(double y, double tail) {
    constexpr double S1 = -1.66666666666666324348e-01;
    constexpr double S2 = 8.33333333332248946124e-03;
    constexpr double S3 = -1.98412698298579493134e-04;
    constexpr double S4 = 2.75573137070700676789e-06;
    constexpr double S5 = -2.50507602534068634195e-08;
    constexpr double S6 = 1.58969099521155010221e-10;
    const double z = y * y;
    const double w = z * z;
    const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
    const double v = z * y;
    return y - ((z * (0.5 * tail - v * r) - tail) - v * S1);
}

inline double kernelCosine(double y, double tail) {
    constexpr double C1 = 4.16666666666666019037e-02;
    constexpr double C2 = -1.38888888888741095749e-03;
    constexpr double C3 = 2.48015872894767294178e-05;
    constexpr double C4 = -2.75573143513906633035e-07;
    constexpr double C5 = 2.08757232129817482790e-09;
    constexpr double C6 = -1.13596475577881948265e-11;
    const double z = y * y;
    const double w = z * z;
    const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const double half_z = 0.5 * z;
    const double one_less = 1.0 - half_z;
    return one_less + (((1.0 - one_less) - half_z) + (z * r - y * tail));
}

} // namespace trig

// The cosine and sine of an angle (radians), each within about an ulp.
// Inlined into its callers, so that those who want only the cosine or the sine compute only that.
[[gnu::always_inline]] inline Turn turnOf(double angle) {
    Turn turn;
    // Declinations, latitudes, parallaxes and the obliquity need no reduction (the one below
    // leaves such an angle as it is, with no tail).
    if (std::fabs(angle) <= trig::PiOver4) {
        turn = {trig::kernelCosine(angle, 0.0), trig::kernelSine(angle, 0.0)};
        return turn;
    }
    if (!(std::fabs(angle) < trig::InlineLimit)) {
        ::sincos(angle, &turn.sine, &turn.cosine);
        return turn;
    }
    // angle = quadrant x pi/2 + (y + tail), |y| <= pi/4 and a little.
    const double quadrant =
        (angle * trig::InversePiOver2 + trig::RoundingShift) - trig::RoundingShift;
    const double first = angle - quadrant * trig::PiOver2First;
    const double second = quadrant * trig::PiOver2Second;
    const double y_rough = first - second;
    const double tail_rough = quadrant * trig::PiOver2Tail - ((first - y_rough) - second);
    const double y = y_rough - tail_rough;
    const double tail = (y_rough - y) - tail_rough;
    const double s = trig::kernelSine(y, tail);
    const double c = trig::kernelCosine(y, tail);
    switch (static_cast<long>(quadrant) & 3) {
    case 0:
        turn = {c, s};
        break;
    case 1:
        turn = {-s, c};
        break;
    case 2:
        turn = {-c, -s};
        break;
    default:
        turn = {s, -c};
        break;
    }
    return turn;
}

// The turn of a + b.
inline Turn sumOf(const Turn& a, const Turn& b) {
    return {a.cosine * b.cosine - a.sine * b.sine, a.sine * b.cosine + a.cosine * b.sine};
}

// The turn of -a.
inline Turn opposite(const Turn& a) {
    return {a.cosine, -a.sine};
}

// The turn of a - b.
inline Turn differenceOf(const Turn& a, const Turn& b) {
    return sumOf(a, opposite(b));
}

} // namespace astronomy::detail
