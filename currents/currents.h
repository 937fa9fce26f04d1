#pragma once
// Tidal currents of the stations near the New Hampshire coast: the speed along a station's
// flood-ebb axis at any instant, its slack waters and its strongest floods and ebbs.
//
// A reference station's speed is its mean flow plus one cosine wave per constituent, in knots,
// flood positive, with the node factors and equilibrium arguments of tides::computeYearFactors
// and the station's Greenwich phase lags, so time is UTC. A subordinate station takes its
// reference's events, moves each by its own time correction, multiplies the strongest floods
// and ebbs by its speed ratios, and between two events follows the cosine from one to the
// other. Everything here is pure.

#include "tides/tides.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace currents {

// ---- Records ---------------------------------------------------------------------------------

enum class CurrentStationKind : std::uint8_t { Reference, Subordinate };

// One constituent of a reference station, in the constituent table's order.
struct CurrentConstant {
    std::int16_t amplitude_thousandths_kn = 0; // along the major axis, flood positive; 0 = unused
    std::int16_t phase_tenths_deg = 0;         // Greenwich phase lag
};
using CurrentConstants = std::array<CurrentConstant, tides::ConstituentCount>;

// How a subordinate station's events follow its reference's.
struct CurrentCorrections {
    std::int16_t slackBeforeFloodMin = 0; // minutes added to the reference's event
    std::int16_t floodMin = 0;
    std::int16_t slackBeforeEbbMin = 0;
    std::int16_t ebbMin = 0;
    std::int16_t floodRatioHundredths = 100; // times the reference's strongest flood
    std::int16_t ebbRatioHundredths = 100;   // times the reference's strongest ebb
};

struct CurrentStation {
    std::string_view id;                   // NOAA's station id, e.g. "PIR0705"
    std::string_view name;                 // as the data names it
    std::string_view waterway;             // the area it is listed in
    double latitude = 0;                   // decimal degrees, north positive
    double longitude = 0;                  // decimal degrees, east positive
    std::int16_t floodDirectionTenths = 0; // degrees true x 10 the flood runs toward
    std::int16_t ebbDirectionTenths = 0;
    CurrentStationKind kind = CurrentStationKind::Reference;
    std::int16_t meanFlowThousandths = 0; // reference: knots x 1000 added to the sum
    std::int16_t constantsIndex = -1;     // reference: its row of CurrentReferenceConstants
    std::int16_t referenceIndex = -1;     // subordinate: its reference in CurrentStations
    CurrentCorrections corrections;       // subordinate only
};

// CurrentConstituentOrder, CurrentReferenceConstants and CurrentStations, generated at build
// time from currents/data/current_stations.tsv and current_constituents.tsv.
#include "currents/current_stations.inc"

namespace detail {
constexpr bool sameConstituentOrder() {
    for (std::size_t j = 0; j < tides::Constituents.size(); ++j)
        if (tides::Constituents[j].name != CurrentConstituentOrder[j])
            return false;
    return true;
}
} // namespace detail
static_assert(detail::sameConstituentOrder(), "current constants follow the constituent table");

enum class CurrentEventKind : std::uint8_t {
    SlackBeforeFlood,
    StrongestFlood,
    SlackBeforeEbb,
    StrongestEbb
};

struct CurrentEvent {
    std::chrono::sys_seconds time;
    CurrentEventKind kind = CurrentEventKind::SlackBeforeFlood;
    double knots = 0; // flood positive, ebb negative, 0 at a slack
    bool operator==(const CurrentEvent&) const = default;
};

// A reference station's constituents with one year's factors, ready to sum.
struct ReferenceTerm {
    double amplitudeKnots = 0; // f x H
    double phaseDeg = 0;       // V0 + u - kappa at the epoch
    double speedDegPerHour = 0;
};
struct ReferenceModel {
    std::chrono::sys_seconds epoch; // 1 January 00:00 UTC of the factors' year
    double meanFlowKnots = 0;
    int count = 0; // terms in use
    std::array<ReferenceTerm, tides::ConstituentCount> terms{};
};

// The mean strongest flood and ebb of a station (both positive knots).
struct StrongestMeans {
    double floodKnots = 0;
    double ebbKnots = 0;
};

// A tide place this close to a current station names it and lists its slacks.
inline constexpr double NearbyCurrentKm = 5.0;

// ---- Operations ------------------------------------------------------------------------------

// The station with NOAA id, or nullptr.
const CurrentStation* findCurrentStation(std::string_view id);

// The current station nearest to a position (decimal degrees, east positive) if it lies within
// max_km on the sphere, else nullptr.
const CurrentStation* nearestCurrentStation(double latitude, double longitude, double max_km);

// The height of a chart's speed scale: the mean flow plus every amplitude, times a
// subordinate's larger ratio, rounded up to a whole knot. All constituents never peak together,
// so the station runs well inside it.
double speedScaleKnots(const CurrentStation& station);

// The reference station a station is predicted from: itself for a reference.
const CurrentStation& referenceOf(const CurrentStation& station);

// Degrees true the water runs toward at an event: the flood or the ebb direction; a slack has
// none and gives the direction of the current that follows it.
double directionDeg(const CurrentStation& station, CurrentEventKind kind);

// A flood (StrongestFlood) or an ebb (StrongestEbb) event, or a slack.
bool isSlack(CurrentEventKind kind);

// The harmonic model of a reference station with the factors of a year (1900-2100 at least).
ReferenceModel prepareReferenceModel(const CurrentStation& reference, int year);
ReferenceModel prepareReferenceModel(double mean_flow_knots, const CurrentConstants& constants,
                                     const tides::YearFactors& factors,
                                     std::chrono::sys_seconds epoch);

// Knots at an instant, flood positive, and its rate in knots per hour.
double referenceKnots(const ReferenceModel& model, std::chrono::sys_seconds time);
double referenceKnotsRate(const ReferenceModel& model, std::chrono::sys_seconds time);

// Every slack and strongest flood and ebb with begin <= time < end, in time order, each to the
// second, with the factors of begin's year (UTC). A strongest current is the extreme between
// two slacks; a station whose current does not turn in a stretch has no event there.
std::vector<CurrentEvent> currentEvents(const CurrentStation& station,
                                        std::chrono::sys_seconds begin,
                                        std::chrono::sys_seconds end);

// The speed at count instants from first, step apart (flood positive), with the factors of
// first's year. A subordinate station's follows the cosine between its events.
std::vector<double> currentKnots(const CurrentStation& station, std::chrono::sys_seconds first,
                                 std::chrono::seconds step, int count);

// The mean of the strongest floods and of the strongest ebbs over the 30 days from
// 1 January of a year.
StrongestMeans meanStrongest(const CurrentStation& station, int year);

// The speed between two events by the tide tables' rule: from v1 at t1 to v2 at t2 along half
// a cosine wave.
double cosineBetween(const CurrentEvent& first, const CurrentEvent& second,
                     std::chrono::sys_seconds time);

} // namespace currents
