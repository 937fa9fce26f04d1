// Subordinate stations: the reference's highs and lows, found in double precision, each moved
// and scaled by its own correction, and the tide tables' cosine rule between them.

#include "tides/detail/subordinate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tides::detail {
namespace {

constexpr double HoursPerColumn = 0.1;
constexpr double RadiansPerDegree = std::numbers::pi / 180.0;

// The reference is scanned in steps this long for a change of direction; two turns closer
// than one step would be a ripple, not a tide.
constexpr double ScanStep_h = 0.2;
// Halvings of a step that holds a turn: 0.2 h / 2^16 is well under a second.
constexpr int Halvings = 16;
// How far before the first column the scan begins, beyond the largest correction: longer than
// any gap between two turns of a mixed tide, so that a turn precedes the first column.
constexpr double LeadTime_h = 26.0;
// A scan that finds no turn this far past a column gives up (a station without tide).
constexpr double GiveUp_h = 60.0;

double referenceHeight(const SubordinateWork& work, double hours) {
    double sum = work.meanLevel_ft;
    for (int k = 0; k < work.count; ++k)
        sum += work.amplitude_ft[k] * std::cos(work.speed_rad_h[k] * hours + work.phase_rad[k]);
    return sum;
}

double referenceSlope(const SubordinateWork& work, double hours) {
    double sum = 0.0;
    for (int k = 0; k < work.count; ++k)
        sum -= work.amplitude_ft[k] * work.speed_rad_h[k] *
               std::sin(work.speed_rad_h[k] * hours + work.phase_rad[k]);
    return sum;
}

double correctedHeight(double height_ft, const TurnCorrection& correction) {
    return correction.kind == LevelCorrection::Ratio
               ? height_ft * static_cast<double>(correction.level)
               : height_ft + static_cast<double>(correction.level);
}

double earliestMinutes(const SubordinateWork& work) {
    return std::min(work.high.minutes, work.low.minutes);
}

double latestMinutes(const SubordinateWork& work) {
    return std::max(work.high.minutes, work.low.minutes);
}

void insertTurn(SubordinateWork& work, const CorrectedTurn& turn) {
    auto* begin = work.turns.begin();
    if (work.turnCount == static_cast<int>(work.turns.size())) {
        // Full: the oldest turn lies behind the current column's neighbours.
        std::move(begin + 1, begin + work.turnCount, begin);
        --work.turnCount;
    }
    auto* end = begin + work.turnCount;
    auto* at = std::upper_bound(begin, end, turn.hours, [](double hours, const CorrectedTurn& t) {
        return hours < t.hours;
    });
    std::move_backward(at, end, end + 1);
    *at = turn;
    ++work.turnCount;
}

// Scans one step further along the reference; a change of direction in it is a turn, found
// by halving, corrected and kept.
void scanStep(SubordinateWork& work) {
    double from = work.searched;
    double to = from + ScanStep_h;
    const double slopeFrom = work.slopeAtSearched;
    const double slopeTo = referenceSlope(work, to);
    work.searched = to;
    work.slopeAtSearched = slopeTo;
    const bool high = slopeFrom > 0.0 && slopeTo <= 0.0;
    const bool low = slopeFrom < 0.0 && slopeTo >= 0.0;
    if (!high && !low)
        return;
    for (int i = 0; i < Halvings; ++i) {
        const double middle = 0.5 * (from + to);
        const double slope = referenceSlope(work, middle);
        if ((slope > 0.0) == (slopeFrom > 0.0))
            from = middle;
        else
            to = middle;
    }
    const double at = 0.5 * (from + to);
    const TurnCorrection& correction = high ? work.high : work.low;
    insertTurn(work, {at + correction.minutes / 60.0,
                      correctedHeight(referenceHeight(work, at), correction), high});
}

// The index of the first kept turn after hours, once no turn still to be found can come
// before it; -1 when none is found within GiveUp_h.
int nextTurnAfter(SubordinateWork& work, double hours) {
    const double earliest_h = earliestMinutes(work) / 60.0;
    for (;;) {
        const auto* begin = work.turns.begin();
        const auto* end = begin + work.turnCount;
        const auto* next = std::upper_bound(
            begin, end, hours, [](double h, const CorrectedTurn& t) { return h < t.hours; });
        if (next != end && work.searched + earliest_h >= next->hours)
            return static_cast<int>(next - begin);
        if (work.searched > hours + GiveUp_h)
            return -1;
        scanStep(work);
    }
}

} // namespace

void prepareSubordinate(SubordinateWork& work, const SubordinateCorrections& corrections,
                        double startHours, const TableFactors& factors) {
    const HarmonicStation& reference = *corrections.reference;
    const TideStation& constants = reference.constants;
    work = SubordinateWork{};
    work.active = true;
    work.hours = startHours;
    work.meanLevel_ft = reference.meanLevelHundredths / 100.0;
    work.high = corrections.high;
    work.low = corrections.low;
    for (std::size_t j = 0; j < Constituents.size(); ++j) {
        if (constants.amplitudes[j] == 0)
            continue;
        const auto k = static_cast<std::size_t>(work.count++);
        work.amplitude_ft[k] =
            constants.amplitudes[j] / 1000.0 * (factors[j].node_factor_thousandths / 1000.0);
        work.speed_rad_h[k] = Constituents[j].speed_deg_per_h * RadiansPerDegree;
        work.phase_rad[k] =
            (factors[j].equilibrium_tenths_deg - constants.epochs[j]) / 10.0 * RadiansPerDegree;
    }
    work.searched = startHours - LeadTime_h - std::max(0.0, latestMinutes(work) / 60.0);
    work.slopeAtSearched = referenceSlope(work, work.searched);
}

float nextSubordinateHeight(SubordinateWork& work) {
    const double hours = work.hours;
    work.hours += HoursPerColumn;
    const int next = nextTurnAfter(work, hours);
    if (next <= 0)
        return static_cast<float>(next == 0 ? work.turns[0].height_ft : work.meanLevel_ft);
    const CorrectedTurn& before = work.turns[static_cast<std::size_t>(next - 1)];
    const CorrectedTurn& after = work.turns[static_cast<std::size_t>(next)];
    const double middle = 0.5 * (before.height_ft + after.height_ft);
    const double half = 0.5 * (before.height_ft - after.height_ft);
    const double fraction = (hours - before.hours) / (after.hours - before.hours);
    return static_cast<float>(middle + half * std::cos(std::numbers::pi * fraction));
}

} // namespace tides::detail
