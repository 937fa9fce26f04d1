// The Sun by Newcomb's theory: mean elements, the equation of the centre through Kepler's
// equation, and five periodic corrections (Venus twice, Jupiter, the Moon, a long-period term).

#include <cassert>
#include <cmath>

#include "astronomy/astronomy.h"
#include "astronomy/detail/turn.h"

namespace astronomy {

namespace {
constexpr double DegToRad = Pi / 180.0;
}

// Returns the longitude in radians, in [0, 2 pi), without nutation or aberration; bodyPlace adds
// both and passes dynamical time.
double sunPosition(DayNumber d) {
    double t = d / 36525.0;
    double t2 = t * t;
    // Only the fraction of a turn is kept: at t = 1, 100.0021359 turns leave 0.0021359 * 360 =
    // 0.769 degrees, giving about 280.466.
    double mean_longitude_deg = 0.0003025 * t2 + 279.69668 + revolutionDegrees(100.0021359 * t);
    double mean_anomaly_deg =
        (358.47583 - (3.3e-06 * t + 0.00015) * t2) + revolutionDegrees(99.99736042000039 * t);
    double eccentricity = (0.016751 - 4.18e-05 * t) - 1.26e-07 * t2;
    double true_anomaly = solveKepler(mean_anomaly_deg * DegToRad, eccentricity);

    double a = (153.23 + revolutionDegrees(62.55209472000015 * t)) * DegToRad;
    double b = (216.57 + revolutionDegrees(125.1041894 * t)) * DegToRad;
    double c = (312.69 + revolutionDegrees(91.56766028 * t)) * DegToRad;
    double dm = ((350.74 - 0.00144 * t2) + revolutionDegrees(1236.853095 * t)) * DegToRad;
    // At 20.2 degrees a century this argument moves too slowly to need whole turns removed.
    double e = (20.2 * t + 231.19) * DegToRad;
    double correction_deg = 0.00134 * detail::turnOf(a).cosine +
                            0.00154 * detail::turnOf(b).cosine + 0.002 * detail::turnOf(c).cosine +
                            0.00179 * detail::turnOf(dm).sine + 0.00178 * detail::turnOf(e).sine;

    // Mean longitude less mean anomaly is the longitude of perigee; the true anomaly is measured
    // from there.
    double longitude =
        ((mean_longitude_deg - mean_anomaly_deg) + correction_deg) * DegToRad + true_anomaly;
    return reduceToRange(longitude, TwoPi);
}

double solveKepler(double mean_anomaly_rad, double eccentricity) {
    assert(eccentricity >= 0.0 && eccentricity < 1.0);
    // The remainder keeps the sign of the anomaly, so m lies within (-2 pi, 2 pi).
    double m = mean_anomaly_rad - std::trunc(mean_anomaly_rad / TwoPi) * TwoPi;
    double en = m;
    // Newton's method converges quadratically; the Sun's small eccentricity needs 2-3 steps.
    for (;;) {
        const detail::Turn turn = detail::turnOf(en);
        double delta = (en - eccentricity * turn.sine) - m;
        // The residual is in radians; 1e-06 is about 0.2 arc seconds.
        if (std::fabs(delta) < 1e-06)
            break;
        en -= delta / (1.0 - eccentricity * turn.cosine);
    }
    // The arctangent yields (-pi, pi), so an en of 3 pi / 2 comes back near -pi / 2; sunPosition's
    // final reduction absorbs the lost turn.
    return 2.0 *
           std::atan(std::sqrt((1.0 + eccentricity) / (1.0 - eccentricity)) * std::tan(en / 2.0));
}

} // namespace astronomy
