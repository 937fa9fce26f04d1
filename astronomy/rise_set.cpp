// Rise and set of the Sun and the Moon: the closed hour-angle formula for a fixed position, and
// the search that brackets a span of time by the body's altitude and refines each crossing.

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "astronomy/astronomy.h"
#include "astronomy/detail/turn.h"

namespace astronomy {

namespace {

// Annual aberration, 20.4 arc seconds.
constexpr double Aberration = 9.890199094634533e-05;
// The Moon's semi-diameter is 0.27249 of its horizontal parallax.
constexpr double MoonRadiusOverParallax = 0.27249;

// The positions are computed exactly at nodes this far apart and follow a cubic through the
// four nearest in between: the Moon's place within a few thousandths of an arc second, far
// below what moves a crossing by a second.
constexpr double NodeStep = 0.5; // days
// The altitude is sampled this often; a crossing lies between two samples of opposite sign.
constexpr double SampleStep = 1.0 / 24.0; // days
// The function the search follows is sin(altitude) + sin(allowance), whose second derivative
// in time is at most about cos(latitude) (2 pi / day)^2: between two samples of the same sign
// it can dip by at most a eighth of that times the step squared, 0.0086 for an hour. Only
// where both samples lie closer to zero than this can the body cross twice between them.
constexpr double GrazeBound = 0.01;
// Crossings are refined to half a second.
constexpr double Tolerance = 0.5 / 86400.0; // days
constexpr int MaxRefinements = 60;
// The crossing of the interpolated altitude is then moved onto the exact one by Newton steps
// (the slope from the interpolation, a slope step apart): where the body grazes the horizon a
// tenth of an arc second of interpolation error moves the crossing by up to 20 seconds.
constexpr int ExactSteps = 2;
constexpr double SlopeStep = 10.0 / 86400.0; // days
constexpr double GoldenFraction = 0.3819660112501051;
// The polar over the equatorial radius of the Earth (WGS 84).
constexpr double PolarAxisRatio = 0.99664719;

// The distance of a sea-level site from the Earth's centre in equatorial radii: the parallax it
// sees is that fraction of the horizontal one (11 arc seconds less for the Moon at 85 degrees).
double centreDistance(double latitude) {
    const double u = std::atan(PolarAxisRatio * std::tan(latitude));
    return std::hypot(std::cos(u), PolarAxisRatio * std::sin(u));
}

// The allowance of a place seen from the site.
double siteAllowance(const BodyPlace& place, double centre_distance) {
    return place.allowance + (1.0 - centre_distance) * place.horizontalParallax;
}

// The cosine and sine of the latitude last seen and the site's distance from the Earth's
// centre there (one per thread): every exact altitude and the closed formula ask for them.
struct LatitudeCache {
    double latitude = 0.0;
    double cosine = 1.0;
    double sine = 0.0;
    double distance = 1.0; // centreDistance(latitude)
};
thread_local LatitudeCache latitude_cache;

const LatitudeCache& latitudeTerms(double latitude) {
    if (latitude != latitude_cache.latitude)
        latitude_cache = {latitude, std::cos(latitude), std::sin(latitude),
                          centreDistance(latitude)};
    return latitude_cache;
}

// The exact places at the latest track nodes of each body (one set per thread): consecutive
// days' tracks share most of their nodes, at the very same day numbers.
constexpr std::size_t KeptNodes = 8;
struct NodePlaces {
    std::array<DayNumber, KeptNodes> times{};
    std::array<BodyPlace, KeptNodes> places{};
    std::size_t count = 0;
    std::size_t next = 0;
};
thread_local std::array<NodePlaces, 2> node_places;

BodyPlace nodePlace(CelestialBody body, DayNumber t) {
    NodePlaces& kept = node_places[body == CelestialBody::Sun ? 0 : 1];
    for (std::size_t i = 0; i < kept.count; ++i)
        if (kept.times[i] == t)
            return kept.places[i];
    const BodyPlace place = bodyPlace(body, t);
    kept.times[kept.next] = t;
    kept.places[kept.next] = place;
    kept.next = (kept.next + 1) % KeptNodes;
    kept.count = std::min(kept.count + 1, KeptNodes);
    return place;
}

double wrapped(double angle) {
    angle = std::remainder(angle, TwoPi);
    return angle <= -Pi ? angle + TwoPi : angle;
}

// The cubic through four equally spaced values y[0..3] at s = -1, 0, 1, 2, as its coefficients
// in s: a search evaluates each a dozen times or more.
struct Cubic {
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;

    double at(double s) const { return a + s * (b + s * (c + s * d)); }
};

Cubic cubicThrough(const double* y) {
    const double c = (y[0] + y[2]) / 2.0 - y[1];
    const double d = (y[3] - y[0] + 3.0 * (y[1] - y[2])) / 6.0;
    const double b = y[2] - y[1] - c - d;
    return {y[1], b, c, d};
}

// The body's right ascension (unwrapped), declination and allowance at nodes NodeStep apart
// from one before a span to two after it, and the altitude function between them.
class BodyTrack {
  public:
    BodyTrack(CelestialBody body, const HorizonSite& site, DayNumber from, DayNumber to,
              const std::function<void()>& heartbeat)
        : site_(site), sin_lat_(latitudeTerms(site.latitudeRadians).sine),
          cos_lat_(latitudeTerms(site.latitudeRadians).cosine), first_(from - NodeStep) {
        const double centre_distance = latitudeTerms(site.latitudeRadians).distance;
        const auto nodes = static_cast<std::size_t>(std::ceil((to - from) / NodeStep)) + 4;
        std::vector<double> ra, dec, sin_allowance;
        ra.reserve(nodes);
        dec.reserve(nodes);
        sin_allowance.reserve(nodes);
        for (std::size_t n = 0; n < nodes; ++n) {
            if (heartbeat)
                heartbeat();
            const BodyPlace place = nodePlace(body, first_ + static_cast<double>(n) * NodeStep);
            if (heartbeat)
                heartbeat();
            const double node_ra = place.position.rightAscension;
            ra.push_back(n == 0 ? node_ra : ra.back() + wrapped(node_ra - ra.back()));
            dec.push_back(place.position.declination);
            sin_allowance.push_back(detail::turnOf(siteAllowance(place, centre_distance)).sine);
        }
        // Cell i lies between nodes i + 1 and i + 2.
        cells_.reserve(nodes - 3);
        for (std::size_t i = 0; i + 3 < nodes; ++i)
            cells_.push_back(
                {cubicThrough(&ra[i]), cubicThrough(&dec[i]), cubicThrough(&sin_allowance[i])});
    }

    // sin(altitude) + sin(allowance): positive while the body counts as up.
    double height(DayNumber t) const {
        const double x = (t - first_) / NodeStep;
        const double cell = std::clamp(std::floor(x), 1.0, static_cast<double>(cells_.size()));
        const Cell& between = cells_[static_cast<std::size_t>(cell) - 1];
        const double s = x - cell;
        const double ra = between.rightAscension.at(s);
        const double dec = between.declination.at(s);
        const double lst = localSiderealTime(t, site_.eastLongitude) * (Pi / 12.0);
        const detail::Turn declination = detail::turnOf(dec);
        return sin_lat_ * declination.sine +
               cos_lat_ * declination.cosine * detail::turnOf(lst - ra).cosine +
               between.sinAllowance.at(s);
    }

  private:
    struct Cell {
        Cubic rightAscension, declination, sinAllowance;
    };
    HorizonSite site_;
    double sin_lat_;
    double cos_lat_;
    DayNumber first_;
    std::vector<Cell> cells_;
};

// The crossing of zero in [a, b], where fa and fb differ in sign, by false position with the
// Illinois step (a bisection whenever it stalls).
template <typename F>
DayNumber refineCrossing(const F& f, DayNumber a, double fa, DayNumber b, double fb) {
    int side = 0;
    for (int i = 0; i < MaxRefinements && b - a > Tolerance; ++i) {
        DayNumber c = (a * fb - b * fa) / (fb - fa);
        if (!(c > a && c < b))
            c = (a + b) / 2.0;
        const double fc = f(c);
        if ((fc >= 0.0) == (fb >= 0.0)) {
            b = c;
            fb = fc;
            if (side == -1)
                fa /= 2.0;
            side = -1;
        } else {
            a = c;
            fa = fc;
            if (side == 1)
                fb /= 2.0;
            side = 1;
        }
    }
    return (a + b) / 2.0;
}

// The instant in [a, b] where f comes nearest to zero from the side of sign (1: a minimum of a
// positive f, -1: a maximum of a negative one), by golden section.
template <typename F>
DayNumber extremeTowardZero(const F& f, DayNumber a, DayNumber b, double sign) {
    DayNumber x1 = a + GoldenFraction * (b - a);
    DayNumber x2 = b - GoldenFraction * (b - a);
    double f1 = sign * f(x1);
    double f2 = sign * f(x2);
    while (b - a > Tolerance) {
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = a + GoldenFraction * (b - a);
            f1 = sign * f(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = b - GoldenFraction * (b - a);
            f2 = sign * f(x2);
        }
    }
    return (a + b) / 2.0;
}

// The zero of exact near t, found by Newton steps with the slope of f, kept only while it stays
// inside the bracket [a, b] the crossing was found in.
template <typename F, typename G>
DayNumber onExactAltitude(const F& f, const G& exact, DayNumber t, DayNumber a, DayNumber b) {
    for (int i = 0; i < ExactSteps; ++i) {
        const double slope = (f(t + SlopeStep) - f(t - SlopeStep)) / (2.0 * SlopeStep);
        if (slope == 0.0)
            break;
        const DayNumber next = t - exact(t) / slope;
        if (!(next > a && next < b))
            break;
        const bool settled = std::fabs(next - t) < Tolerance;
        t = next;
        if (settled)
            break;
    }
    return t;
}

} // namespace

double moonAllowance(double horizontal_parallax) {
    return StandardRefraction + detail::turnOf(horizontal_parallax).sine * MoonRadiusOverParallax -
           horizontal_parallax;
}

BodyPlace bodyPlace(CelestialBody body, DayNumber t) {
    // The series run on dynamical time; left on universal time the Moon stood half a minute of
    // arc behind its place, which moves a grazing crossing by many minutes.
    const DayNumber tt = t + deltaTSeconds(t) / 86400.0;
    BodyPlace place;
    if (body == CelestialBody::Sun) {
        const double lam = sunPosition(tt) + nutation(tt).longitude - Aberration;
        place.position = eclipticToEquatorial(tt, lam, 0.0);
        return place;
    }
    const MoonPosition moon = moonPosition(tt);
    place.position =
        eclipticToEquatorial(tt, moon.longitude + nutation(tt).longitude, moon.latitude);
    place.horizontalParallax = moon.horizontalParallax;
    place.allowance = moonAllowance(moon.horizontalParallax);
    return place;
}

double heightAboveAllowance(CelestialBody body, const HorizonSite& site, DayNumber t) {
    const BodyPlace place = bodyPlace(body, t);
    const double lst = localSiderealTime(t, site.eastLongitude) * (Pi / 12.0);
    const detail::Turn declination = detail::turnOf(place.position.declination);
    const LatitudeCache& latitude = latitudeTerms(site.latitudeRadians);
    return latitude.sine * declination.sine +
           latitude.cosine * declination.cosine *
               detail::turnOf(lst - place.position.rightAscension).cosine +
           detail::turnOf(siteAllowance(place, latitude.distance)).sine;
}

std::vector<HorizonCrossing> horizonCrossings(CelestialBody body, const HorizonSite& site,
                                              DayNumber from, DayNumber to,
                                              const std::function<void()>& heartbeat) {
    std::vector<HorizonCrossing> crossings;
    if (!(to > from))
        return crossings;
    const BodyTrack track(body, site, from, to, heartbeat);
    auto f = [&track](DayNumber t) { return track.height(t); };
    auto exact = [&](DayNumber t) {
        if (heartbeat)
            heartbeat();
        const double height = heightAboveAllowance(body, site, t);
        if (heartbeat)
            heartbeat();
        return height;
    };
    auto add = [&](DayNumber a, double fa, DayNumber b, double fb) {
        const DayNumber t = onExactAltitude(f, exact, refineCrossing(f, a, fa, b, fb), a, b);
        if (t >= from && t < to)
            crossings.push_back({t, fa < 0.0 ? CrossingKind::Rise : CrossingKind::Set});
    };
    const auto samples = static_cast<int>(std::ceil((to - from) / SampleStep));
    DayNumber a = from;
    double fa = f(a);
    for (int k = 1; k <= samples; ++k) {
        const DayNumber b = k == samples ? to : from + k * SampleStep;
        const double fb = f(b);
        if ((fa >= 0.0) != (fb >= 0.0)) {
            add(a, fa, b, fb);
        } else if (std::min(std::fabs(fa), std::fabs(fb)) < GrazeBound) {
            // The body may graze the horizon between the samples: up and down again, or the
            // other way round, where the altitude turns.
            const double sign = fa >= 0.0 ? 1.0 : -1.0;
            const DayNumber m = extremeTowardZero(f, a, b, sign);
            const double fm = f(m);
            if ((fm >= 0.0) != (fa >= 0.0) && m > a && m < b) {
                add(a, fa, m, fm);
                add(m, fm, b, fb);
            }
        }
        a = b;
        fa = fb;
    }
    return crossings;
}

SiderealCrossings riseSetSiderealTimes(double right_ascension_rad, double declination_rad,
                                       double latitude_rad, double h0_rad) {
    const LatitudeCache& latitude = latitudeTerms(latitude_rad);
    const double cos_phi = latitude.cosine;
    const double sin_phi = latitude.sine;

    SiderealCrossings result;
    double cd = std::cos(declination_rad);
    if (std::fabs(cd * cos_phi) < 1e-10) {
        result.status = StatusUndefined;
        return result;
    }
    double e = std::clamp(sin_phi / cd, -1.0, 1.0);
    double psi = std::acos(e);
    double y = h0_rad * std::sin(psi);
    // Cosine of the event's hour angle, with the declination shifted by h0 x e.
    double c = (-1.0 * sin_phi) * std::tan(h0_rad * e + declination_rad) / cos_phi;
    if (c < -1.0) {
        result.status = StatusNeverSets;
        return result;
    }
    if (c > 1.0) {
        result.status = StatusNeverRises;
        return result;
    }
    double h = std::acos(c) + y;
    result.riseLst = reduceToRange((right_ascension_rad - h) * 180.0 / Pi / 15.0 + 24.0, 24.0);
    result.setLst = reduceToRange((right_ascension_rad + h) * 180.0 / Pi / 15.0, 24.0);
    return result;
}

} // namespace astronomy
