// Node factors and equilibrium arguments of the constituents for any year, from the mean
// orbits of the Moon and the Sun (the standard harmonic method).

#include "tides/tides.h"

#include <chrono>
#include <cmath>
#include <numbers>

namespace tides {

namespace {

constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

double sinDeg(double deg) {
    return std::sin(deg / DegreesPerRadian);
}
double cosDeg(double deg) {
    return std::cos(deg / DegreesPerRadian);
}
double tanDeg(double deg) {
    return std::tan(deg / DegreesPerRadian);
}
double atanDeg(double x) {
    return std::atan(x) * DegreesPerRadian;
}
double atan2Deg(double y, double x) {
    return std::atan2(y, x) * DegreesPerRadian;
}
double reduceDegrees(double deg) {
    double reduced = std::fmod(deg, 360.0);
    return reduced < 0.0 ? reduced + 360.0 : reduced;
}

// The mean longitudes of the orbits, in degrees, at one instant.
struct Orbits {
    double s = 0;  // Moon
    double h = 0;  // Sun
    double p = 0;  // lunar perigee
    double n = 0;  // lunar ascending node
    double p1 = 0; // solar perigee
    double obliquity = 0;
};

// Days from 1899-12-31 12:00 UT to 00:00 UT of a civil date, plus a fraction of a day.
double daysSinceEpoch(std::chrono::year_month_day date, double day_fraction) {
    using namespace std::chrono;
    constexpr sys_days epoch = year{1899} / December / 31;
    return static_cast<double>((sys_days{date} - epoch).count()) - 0.5 + day_fraction;
}

Orbits orbitsAt(double days) {
    const double t = days / 36525.0;
    const double t2 = t * t;
    const double t3 = t2 * t;
    Orbits o;
    o.s = 270.434358 + 481267.88314137 * t - 0.001133 * t2 + 0.0000019 * t3;
    o.h = 279.696678 + 36000.768925 * t + 0.0003025 * t2;
    o.p = 334.329653 + 4069.0340329 * t - 0.010325 * t2 - 0.0000125 * t3;
    o.n = 259.183275 - 1934.142008 * t + 0.002078 * t2 + 0.0000022 * t3;
    o.p1 = 281.220833 + 1.719175 * t + 0.0004528 * t2 + 0.0000033 * t3;
    o.obliquity = 23.452294 - 0.0130125 * t;
    return o;
}

// Inclination of the Moon's orbit to the ecliptic.
constexpr double LunarInclination = 5.145;

// The angles of the lunar node that the node factors and corrections are made of.
struct NodeAngles {
    double i = 0;        // inclination of the Moon's orbit to the equator
    double nu = 0;       // ν
    double xi = 0;       // ξ
    double nuPrime = 0;  // ν′
    double twoNuSec = 0; // 2ν″
    double r = 0;        // R of L2
    double q = 0;        // Q of M1
    double bigP = 0;     // P = p − ξ
};

// atan of x placed on the 180° branch nearest to near_deg.
double atanOnBranch(double x, double near_deg) {
    double angle = atanDeg(x);
    return angle + 180.0 * std::round((near_deg - angle) / 180.0);
}

NodeAngles nodeAngles(const Orbits& o) {
    const double w = o.obliquity;
    const double i = LunarInclination;
    NodeAngles a;
    a.i = std::acos(cosDeg(i) * cosDeg(w) - sinDeg(i) * sinDeg(w) * cosDeg(o.n)) * DegreesPerRadian;
    const double half_n = std::remainder(o.n, 360.0) / 2.0;
    const double tan_half_n = tanDeg(half_n);
    const double big_a =
        atanOnBranch(cosDeg((w - i) / 2.0) / cosDeg((w + i) / 2.0) * tan_half_n, half_n);
    const double big_b =
        atanOnBranch(sinDeg((w - i) / 2.0) / sinDeg((w + i) / 2.0) * tan_half_n, half_n);
    a.nu = big_a - big_b;
    a.xi = 2.0 * half_n - (big_a + big_b);
    const double sin_2i = sinDeg(2.0 * a.i);
    const double sin2_i = sinDeg(a.i) * sinDeg(a.i);
    a.nuPrime = atan2Deg(sin_2i * sinDeg(a.nu), sin_2i * cosDeg(a.nu) + 0.3347);
    a.twoNuSec = atan2Deg(sin2_i * sinDeg(2.0 * a.nu), sin2_i * cosDeg(2.0 * a.nu) + 0.0727);
    a.bigP = o.p - a.xi;
    const double tan_half_i = tanDeg(a.i / 2.0);
    a.r = atanDeg(sinDeg(2.0 * a.bigP) /
                  (1.0 / (tan_half_i * tan_half_i) / 6.0 - cosDeg(2.0 * a.bigP)));
    a.q = atan2Deg(0.483 * sinDeg(a.bigP), cosDeg(a.bigP));
    return a;
}

// The node factors that the constituents' factors are built from.
enum class Factor { One, M2, O1, J1, OO1, Mm, Mf, K1, K2, L2, M1 };

double baseFactor(Factor factor, const NodeAngles& a) {
    const double sin_i = sinDeg(a.i);
    const double sin_2i = sinDeg(2.0 * a.i);
    const double cos_half_i = cosDeg(a.i / 2.0);
    const double sin_half_i = sinDeg(a.i / 2.0);
    const double tan_half_i = tanDeg(a.i / 2.0);
    const double f_m2 = std::pow(cos_half_i, 4) / 0.9154;
    const double f_o1 = sin_i * cos_half_i * cos_half_i / 0.3800;
    switch (factor) {
    case Factor::One:
        return 1.0;
    case Factor::M2:
        return f_m2;
    case Factor::O1:
        return f_o1;
    case Factor::J1:
        return sin_2i / 0.7214;
    case Factor::OO1:
        return sin_i * sin_half_i * sin_half_i / 0.01640;
    case Factor::Mm:
        return (2.0 / 3.0 - sin_i * sin_i) / 0.5021;
    case Factor::Mf:
        return sin_i * sin_i / 0.1578;
    case Factor::K1:
        return std::sqrt(0.8965 * sin_2i * sin_2i + 0.6001 * sin_2i * cosDeg(a.nu) + 0.1006);
    case Factor::K2:
        return std::sqrt(19.0444 * std::pow(sin_i, 4) +
                         2.7702 * sin_i * sin_i * cosDeg(2.0 * a.nu) + 0.0981);
    case Factor::L2:
        return f_m2 * std::sqrt(1.0 - 12.0 * tan_half_i * tan_half_i * cosDeg(2.0 * a.bigP) +
                                36.0 * std::pow(tan_half_i, 4));
    case Factor::M1:
        return f_o1 * std::sqrt(2.310 + 1.435 * cosDeg(2.0 * a.bigP));
    }
    return 1.0;
}

// One constituent: V = τ·tau + s·s + h·h + p·p + p1·p1 + degrees; u from the node angles;
// f = fM2^m2Power · fK1^k1Power · other.
struct Argument {
    int tau, s, h, p, p1, degrees;
    int xi, nu, nuPrime, twoNuSec, r, q;
    double m2Power;
    int k1Power;
    Factor other;
};

// clang-format off
// In the order of the constituent table.
constexpr std::array<Argument, ConstituentCount> Arguments = {{
    //  τ   s   h   p  p1  deg    ξ   ν  ν′ 2ν″  R   Q   fM2  fK1 other
    {2, -2,  2,  0,  0,   0,    2, -2,  0,  0,  0,  0, 1.0, 0, Factor::One}, // M2
    {2,  0,  0,  0,  0,   0,    0,  0,  0,  0,  0,  0, 0.0, 0, Factor::One}, // S2
    {2, -3,  2,  1,  0,   0,    2, -2,  0,  0,  0,  0, 1.0, 0, Factor::One}, // N2
    {1,  0,  1,  0,  0, -90,    0,  0, -1,  0,  0,  0, 0.0, 1, Factor::One}, // K1
    {4, -4,  4,  0,  0,   0,    4, -4,  0,  0,  0,  0, 2.0, 0, Factor::One}, // M4
    {1, -2,  1,  0,  0,  90,    2, -1,  0,  0,  0,  0, 0.0, 0, Factor::O1},  // O1
    {6, -6,  6,  0,  0,   0,    6, -6,  0,  0,  0,  0, 3.0, 0, Factor::One}, // M6
    {3, -2,  3,  0,  0, -90,    2, -2, -1,  0,  0,  0, 1.0, 1, Factor::One}, // MK3
    {4,  0,  0,  0,  0,   0,    0,  0,  0,  0,  0,  0, 0.0, 0, Factor::One}, // S4
    {4, -5,  4,  1,  0,   0,    4, -4,  0,  0,  0,  0, 2.0, 0, Factor::One}, // MN4
    {2, -3,  4, -1,  0,   0,    2, -2,  0,  0,  0,  0, 1.0, 0, Factor::One}, // NU2
    {6,  0,  0,  0,  0,   0,    0,  0,  0,  0,  0,  0, 0.0, 0, Factor::One}, // S6
    {2, -4,  4,  0,  0,   0,    2, -2,  0,  0,  0,  0, 1.0, 0, Factor::One}, // MU2
    {2, -4,  2,  2,  0,   0,    2, -2,  0,  0,  0,  0, 1.0, 0, Factor::One}, // 2N2
    {1,  2,  1,  0,  0, -90,   -2, -1,  0,  0,  0,  0, 0.0, 0, Factor::OO1}, // OO1
    {2, -1,  0,  1,  0, 180,    2, -2,  0,  0,  0,  0, 1.0, 0, Factor::One}, // LAM2
    {1,  0,  0,  0,  0,   0,    0,  0,  0,  0,  0,  0, 0.0, 0, Factor::One}, // S1
    {1, -1,  1,  0,  0, -90,    1, -1,  0,  0,  0,  1, 0.0, 0, Factor::M1},  // M1
    {1,  1,  1, -1,  0, -90,    0, -1,  0,  0,  0,  0, 0.0, 0, Factor::J1},  // J1
    {0,  1,  0, -1,  0,   0,    0,  0,  0,  0,  0,  0, 0.0, 0, Factor::Mm},  // MM
    {0,  0,  2,  0,  0,   0,    0,  0,  0,  0,  0,  0, 0.0, 0, Factor::One}, // SSA
    {0,  0,  1,  0,  0,   0,    0,  0,  0,  0,  0,  0, 0.0, 0, Factor::One}, // SA
    {0,  2, -2,  0,  0,   0,   -2,  2,  0,  0,  0,  0, 1.0, 0, Factor::One}, // MSF
    {0,  2,  0,  0,  0,   0,   -2,  0,  0,  0,  0,  0, 0.0, 0, Factor::Mf},  // MF
    {1, -3,  3, -1,  0,  90,    2, -1,  0,  0,  0,  0, 0.0, 0, Factor::O1},  // RHO
    {1, -3,  1,  1,  0,  90,    2, -1,  0,  0,  0,  0, 0.0, 0, Factor::O1},  // Q1
    {2,  0, -1,  0,  1,   0,    0,  0,  0,  0,  0,  0, 0.0, 0, Factor::One}, // T2
    {2,  0,  1,  0, -1, 180,    0,  0,  0,  0,  0,  0, 0.0, 0, Factor::One}, // R2
    {1, -4,  1,  2,  0,  90,    2, -1,  0,  0,  0,  0, 0.0, 0, Factor::O1},  // 2Q1
    {1,  0, -1,  0,  0,  90,    0,  0,  0,  0,  0,  0, 0.0, 0, Factor::One}, // P1
    {2,  2, -2,  0,  0,   0,   -2,  2,  0,  0,  0,  0, 1.0, 0, Factor::One}, // 2SM2
    {3, -3,  3,  0,  0,   0,    3, -3,  0,  0,  0,  0, 1.5, 0, Factor::One}, // M3
    {2, -1,  2, -1,  0, 180,    2, -2,  0,  0, -1,  0, 0.0, 0, Factor::L2},  // L2
    {3, -4,  3,  0,  0,  90,    4, -4,  1,  0,  0,  0, 2.0, 1, Factor::One}, // 2MK3
    {2,  0,  2,  0,  0,   0,    0,  0,  0, -1,  0,  0, 0.0, 0, Factor::K2},  // K2
    {8, -8,  8,  0,  0,   0,    8, -8,  0,  0,  0,  0, 4.0, 0, Factor::One}, // M8
    {4, -2,  2,  0,  0,   0,    2, -2,  0,  0,  0,  0, 1.0, 0, Factor::One}, // MS4
}};
// clang-format on

// The hour angle of the mean Sun at 00:00 UT.
constexpr double TauAtMidnight = 180.0;

} // namespace

YearFactors computeYearFactors(int year) {
    using namespace std::chrono;
    const year_month_day new_year{std::chrono::year{year}, January, day{1}};
    const Orbits start = orbitsAt(daysSinceEpoch(new_year, 0.0));
    // The middle of the year: 1 July 12:00, or 2 July 00:00 in a leap year.
    const bool leap = std::chrono::year{year}.is_leap();
    const year_month_day middle{std::chrono::year{year}, July, day{leap ? 2u : 1u}};
    const NodeAngles node = nodeAngles(orbitsAt(daysSinceEpoch(middle, leap ? 0.0 : 0.5)));
    const double f_m2 = baseFactor(Factor::M2, node);
    const double f_k1 = baseFactor(Factor::K1, node);

    YearFactors factors;
    for (std::size_t j = 0; j < Arguments.size(); ++j) {
        const Argument& a = Arguments[j];
        const double v0 = a.tau * TauAtMidnight + a.s * start.s + a.h * start.h + a.p * start.p +
                          a.p1 * start.p1 + a.degrees;
        const double u = a.xi * node.xi + a.nu * node.nu + a.nuPrime * node.nuPrime +
                         a.twoNuSec * node.twoNuSec + a.r * node.r + a.q * node.q;
        factors[j].nodeFactor =
            std::pow(f_m2, a.m2Power) * std::pow(f_k1, a.k1Power) * baseFactor(a.other, node);
        factors[j].equilibriumDeg = reduceDegrees(v0 + u);
    }
    return factors;
}

TableFactors tableFactors(int year) {
    TableFactors table;
    if (year == TabulatedYear) {
        for (std::size_t j = 0; j < Constituents.size(); ++j)
            table[j] = {Constituents[j].node_factor_thousandths,
                        Constituents[j].equilibrium_tenths_deg};
        return table;
    }
    const YearFactors computed = computeYearFactors(year);
    for (std::size_t j = 0; j < computed.size(); ++j) {
        long tenths = std::lround(computed[j].equilibriumDeg * 10.0) % 3600;
        table[j] = {static_cast<std::int16_t>(std::lround(computed[j].nodeFactor * 1000.0)),
                    static_cast<std::int16_t>(tenths)};
    }
    return table;
}

} // namespace tides
