// Nutation by Woolard's series, Newcomb's mean obliquity and the ecliptic-to-equatorial
// conversion. Each keeps the results of its last day numbers: one position evaluation asks for
// the same day number more than once (the longitude and, through the conversion, the
// obliquity), and a run of searches asks for some instants again after others.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "astronomy/astronomy.h"
#include "astronomy/detail/turn.h"

namespace astronomy {

namespace {

// Evaluates short polynomials and trigonometric sums in centuries of 36525 days from day number 0,
// then rotates ecliptic coordinates into equatorial ones. The conversion tilts by the mean
// obliquity plus the nutation in obliquity, drawing on the other two functions and so filling
// their caches as well. It does not apply the nutation in longitude: a caller wanting apparent
// coordinates adds that to the longitude first.
constexpr double DegToRad = Pi / 180.0;
constexpr double ArcsecToRad = 1.0 / 3600.0 * Pi / 180.0;

struct TrueObliquity {
    double sine = 0.0;
    double cosine = 1.0;
};

// The results of the last few day numbers, one slot for each by the bits of the day number:
// the searches ask for some instants again with others in between. A day number is only
// ever answered by its own result.
template <typename Value> class DayCache {
  public:
    template <typename Compute> const Value& get(DayNumber d, Compute compute) {
        Slot& slot = slots_[slotOf(d)];
        if (!(slot.d == d)) // a NaN key, an empty slot, matches nothing
            slot = Slot{d, compute(d)};
        return slot.value;
    }

  private:
    static constexpr std::size_t Slots = 64;
    struct Slot {
        DayNumber d = std::numeric_limits<DayNumber>::quiet_NaN();
        Value value{};
    };
    static std::size_t slotOf(DayNumber d) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        bits ^= bits >> 29;
        bits ^= bits >> 17;
        return static_cast<std::size_t>(bits % Slots);
    }
    std::array<Slot, Slots> slots_{};
};

struct ObliquityCache {
    DayNumber d = 0.0;
    double value = 0.0;
};

// One of each per thread: runs in threads of their own never share one.
thread_local DayCache<Nutation> nutation_cache;
thread_local std::optional<ObliquityCache> obliquity_cache;
thread_local DayCache<TrueObliquity> true_obliquity_cache;

Nutation computeNutation(DayNumber d) {
    double t = d / 36525.0;
    double t2 = t * t;
    double sun_longitude = 0.000303 * t2 + 279.697 + revolutionDegrees(100.0021358 * t);
    double moon_longitude = (270.434 - 0.001133 * t2) + revolutionDegrees(1336.855231 * t);
    double sun_anomaly = (358.476 - 0.00015 * t2) + revolutionDegrees(99.99736056000026 * t);
    double moon_anomaly = 0.009192 * t2 + 296.105 + revolutionDegrees(1325.552359 * t);
    double node = (0.002078 * t2 + 259.183) - revolutionDegrees(5.372616667 * t);

    // Every argument is a sum of these five: one sincos each, the sums by angle addition.
    using detail::differenceOf;
    using detail::sumOf;
    const detail::Turn l2 = detail::turnOf(2.0 * sun_longitude * DegToRad);
    const detail::Turn d2 = detail::turnOf(2.0 * moon_longitude * DegToRad);
    const detail::Turn m1 = detail::turnOf(sun_anomaly * DegToRad);
    const detail::Turn m2 = detail::turnOf(moon_anomaly * DegToRad);
    const detail::Turn n1 = detail::turnOf(node * DegToRad);
    const detail::Turn n2 = sumOf(n1, n1);
    const detail::Turn l2_plus_m1 = sumOf(l2, m1);
    const detail::Turn d2_minus_n1 = differenceOf(d2, n1);
    const detail::Turn d2_plus_m2 = sumOf(d2, m2);
    const detail::Turn l2_minus_m1 = differenceOf(l2, m1);
    const detail::Turn l2_minus_n1 = differenceOf(l2, n1);

    double longitude_arcsec = (-17.2327 - 0.01737 * t) * n1.sine;
    longitude_arcsec += (-1.2729 - 0.00013 * t) * l2.sine;
    longitude_arcsec += 0.2088 * n2.sine;
    longitude_arcsec -= 0.2037 * d2.sine;
    longitude_arcsec += (0.1261 - 0.00031 * t) * m1.sine;
    longitude_arcsec += 0.0675 * m2.sine;
    longitude_arcsec -= (0.0497 - 0.00012 * t) * l2_plus_m1.sine;
    longitude_arcsec -= 0.0342 * d2_minus_n1.sine;
    longitude_arcsec -= 0.0261 * d2_plus_m2.sine;
    longitude_arcsec += 0.0214 * l2_minus_m1.sine;
    longitude_arcsec -= 0.0149 * sumOf(differenceOf(l2, d2), m2).sine;
    longitude_arcsec += 0.0124 * l2_minus_n1.sine;
    longitude_arcsec += 0.0114 * differenceOf(d2, m2).sine;

    double obliquity_arcsec = (0.00091 * t + 9.21) * n1.cosine;
    obliquity_arcsec += (0.5522 - 0.00029 * t) * l2.cosine;
    obliquity_arcsec -= 0.0904 * n2.cosine;
    obliquity_arcsec += 0.0884 * d2.cosine;
    obliquity_arcsec += 0.0216 * l2_plus_m1.cosine;
    obliquity_arcsec += 0.0183 * d2_minus_n1.cosine;
    obliquity_arcsec += 0.0113 * d2_plus_m2.cosine;
    obliquity_arcsec -= 0.0093 * l2_minus_m1.cosine;
    obliquity_arcsec -= 0.0066 * l2_minus_n1.cosine;

    return Nutation{obliquity_arcsec * ArcsecToRad, longitude_arcsec * ArcsecToRad};
}

} // namespace

Nutation nutation(DayNumber d) {
    return nutation_cache.get(d, computeNutation);
}

double meanObliquity(DayNumber d) {
    if (!obliquity_cache || obliquity_cache->d != d) {
        double t = d / 36525.0;
        // The polynomial is in arcseconds, hence the 3600: at t = 1 it gives 46.84909, leaving
        // 23.43928 degrees.
        double degrees = 23.45229444 - (((-0.00181 * t + 0.0059) * t + 46.845) * t) / 3600.0;
        obliquity_cache = ObliquityCache{d, degrees * DegToRad};
    }
    return obliquity_cache->value;
}

Equatorial eclipticToEquatorial(DayNumber d, double longitude_rad, double latitude_rad) {
    const TrueObliquity& obliquity = true_obliquity_cache.get(d, [](DayNumber day) {
        double eps = meanObliquity(day) + nutation(day).obliquity;
        const detail::Turn turn = detail::turnOf(eps);
        return TrueObliquity{turn.sine, turn.cosine};
    });
    double sin_eps = obliquity.sine;
    double cos_eps = obliquity.cosine;
    const detail::Turn latitude = detail::turnOf(latitude_rad);
    const detail::Turn longitude = detail::turnOf(longitude_rad);
    double sy = latitude.sine;
    double cy = latitude.cosine;
    if (std::fabs(cy) < 1e-20)
        cy = 1e-20;
    double ty = sy / cy;
    double cx = longitude.cosine;
    double sx = longitude.sine;

    Equatorial result;
    result.declination = std::asin(sy * cos_eps + cy * sin_eps * sx);
    double ra = std::atan((sx * cos_eps - ty * sin_eps) / cx);
    if (cx < 0.0)
        ra += Pi;
    result.rightAscension = reduceToRange(ra, TwoPi);
    return result;
}

} // namespace astronomy
