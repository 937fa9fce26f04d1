// Reference currents from their harmonic constants, subordinate currents from their
// reference's events, and the search for slacks and strongest currents.

#include "currents/currents.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace currents {

namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

// Speeds come from summing a mean flow and cosine terms held in a ReferenceModel, which is built
// once per call for one year and then only read. Events are found by scanning that model for
// changes of sign, closing in on each slack and searching between neighbouring slacks for the
// strongest current. Subordinate stations reuse the reference's events with shifted times and
// scaled speeds, and currentKnots interpolates between them. The year of the factors travels
// separately from the time range, because ranges are widened by margins that can reach into a
// neighbouring year.
constexpr double RadiansPerDegree = std::numbers::pi / 180.0;
constexpr double SecondsPerHour = 3600.0;

// Slacks are looked for on this grid; two slacks of one station are never this close.
constexpr seconds SlackScanStep = minutes{10};
// A strongest current is first looked for on this grid, then to the second around the best.
constexpr seconds ExtremeScanStep = minutes{1};
// Far enough beyond a requested stretch to find the slacks that bound its first and last
// strongest current, and the reference events a subordinate's corrections move into it.
constexpr seconds EventMargin = hours{15};
// Thirty days hold about two spring-neap cycles, so the means take in strong and weak tides alike.
constexpr int MeanDays = 30;

// Flooring, unlike truncation, keeps instants before 1970 on their own day: 1969-12-31 23:00 stays
// in 1969.
int utcYear(sys_seconds time) {
    return static_cast<int>(
        std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(time)}.year());
}

sys_seconds yearStart(int year) {
    return sys_days{std::chrono::year{year} / std::chrono::January / 1};
}

// Negative before the epoch, as happens when a margin reaches back over New Year; the cosines
// accept that.
double hoursSince(sys_seconds epoch, sys_seconds time) {
    return static_cast<double>((time - epoch).count()) / SecondsPerHour;
}

// The first instant in (low, high] where the current has the sign of high, to the second;
// the current at low and at high have opposite signs.
sys_seconds refineSlack(const ReferenceModel& model, sys_seconds low, sys_seconds high) {
    // Bisection: high keeps this sign and low the opposite one throughout, so the turn stays
    // between them. A ten-minute bracket takes about ten halvings.
    const bool high_positive = referenceKnots(model, high) > 0.0;
    while (high - low > seconds{1}) {
        // With a gap of at least two seconds the middle lies strictly between the ends, so each
        // pass shrinks the bracket and the loop ends.
        const sys_seconds middle = low + (high - low) / 2;
        if ((referenceKnots(model, middle) > 0.0) == high_positive)
            high = middle;
        else
            low = middle;
    }
    return high;
}

// A slack is recorded only where the sign changes, so beforeFlood alternates from one slack to the
// next.
struct Slack {
    sys_seconds time;
    bool beforeFlood = false;
};

// Compares neighbouring samples, so a slack exactly at begin, or one after the last grid point, is
// not reported; callers widen the range to allow for this.
std::vector<Slack> findSlacks(const ReferenceModel& model, sys_seconds begin, sys_seconds end) {
    std::vector<Slack> slacks;
    double previous = referenceKnots(model, begin);
    for (sys_seconds t = begin + SlackScanStep; t <= end; t += SlackScanStep) {
        const double knots = referenceKnots(model, t);
        // Zero counts as not positive, so a sample of exactly 0 between flood and ebb gives one
        // change of sign, not two.
        if ((previous > 0.0) != (knots > 0.0))
            slacks.push_back({refineSlack(model, t - SlackScanStep, t), knots > 0.0});
        previous = knots;
    }
    return slacks;
}

// The strongest current between two slacks: the largest speed in the direction of the flood
// (sign +1) or the ebb (sign -1), found to the second.
CurrentEvent strongestBetween(const ReferenceModel& model, const Slack& from, const Slack& to) {
    // The sign turns an ebb into a positive strength, so one search for a maximum serves both
    // directions.
    const double sign = from.beforeFlood ? 1.0 : -1.0;
    auto strength = [&](sys_seconds t) { return sign * referenceKnots(model, t); };
    sys_seconds best = from.time;
    double best_strength = strength(best);
    for (sys_seconds t = from.time + ExtremeScanStep; t < to.time; t += ExtremeScanStep) {
        const double s = strength(t);
        if (s > best_strength) {
            best = t;
            best_strength = s;
        }
    }
    // The true peak can lie up to a minute either side of the best grid point. Clamping to the
    // slacks keeps the search within this flood or ebb.
    const sys_seconds low = std::max(from.time, best - ExtremeScanStep);
    const sys_seconds high = std::min(to.time, best + ExtremeScanStep);
    for (sys_seconds t = low; t <= high; t += seconds{1}) {
        const double s = strength(t);
        if (s > best_strength) {
            best = t;
            best_strength = s;
        }
    }
    // The second multiplication by sign restores the convention: an ebb of strength 2.1 is stored
    // as -2.1 knots.
    return {best,
            from.beforeFlood ? CurrentEventKind::StrongestFlood : CurrentEventKind::StrongestEbb,
            sign * best_strength};
}

// Every event of a reference model whose time lies in [begin, end).
std::vector<CurrentEvent> referenceEvents(const ReferenceModel& model, sys_seconds begin,
                                          sys_seconds end) {
    const std::vector<Slack> slacks = findSlacks(model, begin - EventMargin, end + EventMargin);
    std::vector<CurrentEvent> events;
    for (std::size_t i = 0; i < slacks.size(); ++i) {
        const Slack& slack = slacks[i];
        events.push_back({slack.time,
                          slack.beforeFlood ? CurrentEventKind::SlackBeforeFlood
                                            : CurrentEventKind::SlackBeforeEbb,
                          0.0});
        // The last slack has no successor to bound a strongest current, so none is added after it.
        if (i + 1 < slacks.size())
            events.push_back(strongestBetween(model, slack, slacks[i + 1]));
    }
    // Trimming has to come last: a strongest current inside the range may be bounded by a slack
    // outside it.
    std::erase_if(events, [&](const CurrentEvent& e) { return e.time < begin || e.time >= end; });
    return events;
}

// Corrections are signed; a negative one moves the event earlier.
minutes correctionOf(const CurrentCorrections& c, CurrentEventKind kind) {
    switch (kind) {
    case CurrentEventKind::SlackBeforeFlood:
        return minutes{c.slackBeforeFloodMin};
    case CurrentEventKind::StrongestFlood:
        return minutes{c.floodMin};
    case CurrentEventKind::SlackBeforeEbb:
        return minutes{c.slackBeforeEbbMin};
    case CurrentEventKind::StrongestEbb:
        return minutes{c.ebbMin};
    }
    return minutes{0};
}

// Slacks fall to the default and stay at 0 knots; a ratio of 80 hundredths turns a 2.0 knot flood
// into 1.6.
double ratioOf(const CurrentCorrections& c, CurrentEventKind kind) {
    switch (kind) {
    case CurrentEventKind::StrongestFlood:
        return c.floodRatioHundredths / 100.0;
    case CurrentEventKind::StrongestEbb:
        return c.ebbRatioHundredths / 100.0;
    default:
        return 0.0;
    }
}

// A subordinate's events from its reference's: the reference is searched beyond the stretch
// far enough for every correction to bring its events in.
std::vector<CurrentEvent> subordinateEvents(const CurrentStation& station, int year,
                                            sys_seconds begin, sys_seconds end) {
    const ReferenceModel model = prepareReferenceModel(referenceOf(station), year);
    // referenceEvents adds its own margin to this one, so slacks are scanned from 30 hours before
    // begin to 30 hours after end.
    std::vector<CurrentEvent> events =
        referenceEvents(model, begin - EventMargin, end + EventMargin);
    for (CurrentEvent& e : events) {
        e.knots *= ratioOf(station.corrections, e.kind);
        e.time += correctionOf(station.corrections, e.kind);
    }
    // Each kind has its own correction, so neighbours can change places: a slack at 06:00 moved by
    // 90 minutes passes a flood at 07:10 moved by 10. currentKnots relies on time order.
    std::stable_sort(events.begin(), events.end(),
                     [](const CurrentEvent& a, const CurrentEvent& b) { return a.time < b.time; });
    std::erase_if(events, [&](const CurrentEvent& e) { return e.time < begin || e.time >= end; });
    return events;
}

// The year is a parameter because begin may already carry a margin: speeds from 1 January 2025 ask
// for events from 31 December 2024, yet need the factors of 2025.
std::vector<CurrentEvent> eventsWithFactorsOf(const CurrentStation& station, int year,
                                              sys_seconds begin, sys_seconds end) {
    if (station.kind == CurrentStationKind::Subordinate)
        return subordinateEvents(station, year, begin, end);
    return referenceEvents(prepareReferenceModel(station, year), begin, end);
}

} // namespace

const CurrentStation* findCurrentStation(std::string_view id) {
    for (const CurrentStation& station : CurrentStations)
        if (station.id == id)
            return &station;
    return nullptr;
}

// Great-circle distance by the haversine formula. The squared sine of half the difference repeats
// every 360 degrees, so longitudes on either side of the date line need no special case.
const CurrentStation* nearestCurrentStation(double latitude, double longitude, double max_km) {
    constexpr double EarthRadiusKm = 6371.0088;
    const CurrentStation* nearest = nullptr;
    double nearest_km = max_km;
    for (const CurrentStation& s : CurrentStations) {
        const double d_lat = (s.latitude - latitude) * RadiansPerDegree;
        const double d_lon = (s.longitude - longitude) * RadiansPerDegree;
        const double h =
            std::pow(std::sin(d_lat / 2), 2) + std::cos(latitude * RadiansPerDegree) *
                                                   std::cos(s.latitude * RadiansPerDegree) *
                                                   std::pow(std::sin(d_lon / 2), 2);
        const double km = 2.0 * EarthRadiusKm * std::asin(std::sqrt(h));
        // nearest_km starts as the limit and shrinks to the best distance so far. A station
        // exactly at max_km qualifies, and of two equally near the later in the table wins.
        if (km <= nearest_km) {
            nearest = &s;
            nearest_km = km;
        }
    }
    return nearest;
}

double speedScaleKnots(const CurrentStation& station) {
    const CurrentStation& reference = referenceOf(station);
    // The mean flow may run toward the ebb, so its size is what counts toward the bound.
    double bound = std::abs(reference.meanFlowThousandths / 1000.0);
    for (const CurrentConstant& c :
         CurrentReferenceConstants[static_cast<std::size_t>(reference.constantsIndex)])
        bound += c.amplitude_thousandths_kn / 1000.0;
    // With a bound of 2.45 knots and ratios of 120 and 90 hundredths, 2.45 x 1.2 = 2.94, which
    // rounds up to 3.
    if (station.kind == CurrentStationKind::Subordinate)
        bound *= std::max(station.corrections.floodRatioHundredths,
                          station.corrections.ebbRatioHundredths) /
                 100.0;
    return std::ceil(bound);
}

// A subordinate needs a valid referenceIndex, as the default -1 would become a huge index. For a
// reference the result is the argument itself and lives only as long as it does.
const CurrentStation& referenceOf(const CurrentStation& station) {
    if (station.kind == CurrentStationKind::Subordinate)
        return CurrentStations[static_cast<std::size_t>(station.referenceIndex)];
    return station;
}

bool isSlack(CurrentEventKind kind) {
    return kind == CurrentEventKind::SlackBeforeFlood || kind == CurrentEventKind::SlackBeforeEbb;
}

double directionDeg(const CurrentStation& station, CurrentEventKind kind) {
    const bool flood =
        kind == CurrentEventKind::SlackBeforeFlood || kind == CurrentEventKind::StrongestFlood;
    return (flood ? station.floodDirectionTenths : station.ebbDirectionTenths) / 10.0;
}

ReferenceModel prepareReferenceModel(double mean_flow_knots, const CurrentConstants& constants,
                                     const tides::YearFactors& factors, sys_seconds epoch) {
    ReferenceModel model;
    model.epoch = epoch;
    model.meanFlowKnots = mean_flow_knots;
    for (std::size_t j = 0; j < constants.size(); ++j) {
        // Unused constituents are skipped and the rest packed together, so a term's position in
        // the model is not its constituent's index.
        if (constants[j].amplitude_thousandths_kn == 0)
            continue;
        ReferenceTerm& term = model.terms[static_cast<std::size_t>(model.count++)];
        // A node factor of 1.05 and an amplitude of 800 thousandths give 0.84 knots.
        term.amplitudeKnots =
            factors[j].nodeFactor * constants[j].amplitude_thousandths_kn / 1000.0;
        // The phase is not reduced to 0-360, since the cosine repeats: an argument of 30.0 and a
        // lag of 1205 tenths give -90.5 degrees.
        term.phaseDeg = factors[j].equilibriumDeg - constants[j].phase_tenths_deg / 10.0;
        // The same j indexes constants, factors and constituents, so all three must share the
        // constituent table's order.
        term.speedDegPerHour = tides::Constituents[j].speed_deg_per_h;
    }
    return model;
}

// The epoch must be the start of the factors' own year, because the phases hold at that instant.
// Pass a reference station; a subordinate goes through referenceOf first.
ReferenceModel prepareReferenceModel(const CurrentStation& reference, int year) {
    return prepareReferenceModel(
        reference.meanFlowThousandths / 1000.0,
        CurrentReferenceConstants[static_cast<std::size_t>(reference.constantsIndex)],
        tides::computeYearFactors(year), yearStart(year));
}

double referenceKnots(const ReferenceModel& model, sys_seconds time) {
    const double t = hoursSince(model.epoch, time);
    double knots = model.meanFlowKnots;
    for (int j = 0; j < model.count; ++j) {
        const ReferenceTerm& term = model.terms[static_cast<std::size_t>(j)];
        knots += term.amplitudeKnots *
                 std::cos((term.phaseDeg + term.speedDegPerHour * t) * RadiansPerDegree);
    }
    return knots;
}

// The derivative of referenceKnots: the mean flow drops out, and the extra RadiansPerDegree turns
// degrees per hour into radians per hour. A 2 knot term at 30 degrees per hour changes by at most
// about 1.05 knots per hour.
double referenceKnotsRate(const ReferenceModel& model, sys_seconds time) {
    const double t = hoursSince(model.epoch, time);
    double rate = 0.0;
    for (int j = 0; j < model.count; ++j) {
        const ReferenceTerm& term = model.terms[static_cast<std::size_t>(j)];
        rate -= term.amplitudeKnots * term.speedDegPerHour * RadiansPerDegree *
                std::sin((term.phaseDeg + term.speedDegPerHour * t) * RadiansPerDegree);
    }
    return rate;
}

std::vector<CurrentEvent> currentEvents(const CurrentStation& station, sys_seconds begin,
                                        sys_seconds end) {
    return eventsWithFactorsOf(station, utcYear(begin), begin, end);
}

double cosineBetween(const CurrentEvent& first, const CurrentEvent& second, sys_seconds time) {
    const double span = static_cast<double>((second.time - first.time).count());
    // Corrected events can coincide; this avoids dividing by zero.
    if (span <= 0.0)
        return first.knots;
    const double fraction = static_cast<double>((time - first.time).count()) / span;
    // From a slack to a 2.0 knot flood, a third of the way along: 1.0 - 1.0 x cos 60° = 0.5 knots.
    return (first.knots + second.knots) / 2.0 +
           (first.knots - second.knots) / 2.0 * std::cos(std::numbers::pi * fraction);
}

std::vector<double> currentKnots(const CurrentStation& station, sys_seconds first, seconds step,
                                 int count) {
    std::vector<double> knots;
    // A negative count would otherwise convert to an enormous size; it yields an empty result
    // instead.
    knots.reserve(static_cast<std::size_t>(std::max(count, 0)));
    const int year = utcYear(first);
    const sys_seconds last = first + step * std::max(count - 1, 0);
    if (station.kind == CurrentStationKind::Reference) {
        const ReferenceModel model = prepareReferenceModel(station, year);
        for (int i = 0; i < count; ++i)
            knots.push_back(referenceKnots(model, first + step * i));
        return knots;
    }
    // The margin supplies an event before the first instant and one after the last, which
    // interpolation needs.
    const std::vector<CurrentEvent> events =
        eventsWithFactorsOf(station, year, first - EventMargin, last + EventMargin);
    // The index only moves forward, so the events must be sorted and step must not be negative.
    std::size_t next = 0; // the first event after the instant
    for (int i = 0; i < count; ++i) {
        const sys_seconds t = first + step * i;
        // An event exactly at t counts as passed and becomes the left end, so the result there is
        // its own speed.
        while (next < events.size() && events[next].time <= t)
            ++next;
        if (next == 0 || next == events.size())
            knots.push_back(0.0); // beyond the events found: never for a stretch the margin covers
        else
            knots.push_back(cosineBetween(events[next - 1], events[next], t));
    }
    return knots;
}

StrongestMeans meanStrongest(const CurrentStation& station, int year) {
    const sys_seconds begin = yearStart(year);
    const std::vector<CurrentEvent> events =
        eventsWithFactorsOf(station, year, begin, begin + std::chrono::days{MeanDays});
    double flood_sum = 0.0;
    double ebb_sum = 0.0;
    int floods = 0;
    int ebbs = 0;
    for (const CurrentEvent& e : events) {
        if (e.kind == CurrentEventKind::StrongestFlood) {
            flood_sum += e.knots;
            ++floods;
        } else if (e.kind == CurrentEventKind::StrongestEbb) {
            // Ebb speeds are negative; subtracting them makes the mean positive.
            ebb_sum -= e.knots;
            ++ebbs;
        }
    }
    // A station without floods or ebbs in the period gets 0 rather than a division by zero.
    return {floods > 0 ? flood_sum / floods : 0.0, ebbs > 0 ? ebb_sum / ebbs : 0.0};
}

} // namespace currents
