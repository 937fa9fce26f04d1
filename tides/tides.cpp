#include "tides/tides.h"

#include "tides/detail/subordinate.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tides {

namespace {

// The chart's first column is 16:00 on the day before the start day.
constexpr int HoursBeforeFirstColumn = 8;

// A column is six minutes; speeds are per hour.
constexpr float ColumnsPerHour = 10.0f;

constexpr int QuarterUnits = 2048;
constexpr int HalfUnits = 4096;
constexpr int ThreeQuarterUnits = 6144;

} // namespace

float meanLevelFeet(const TideStation& station) {
    return static_cast<float>(station.meanLevelHundredths) / 100.0f;
}

float offsetHours(int tide_time_offset) {
    // hours x 100 + minutes: the minutes are read as a fraction of 0.6 of an hour.
    int hours = tide_time_offset / 100;
    double fraction = tide_time_offset / 100.0 - hours;
    return static_cast<float>(hours + fraction / 0.6);
}

float tideStartHours(int tide_time_offset, std::chrono::year_month_day start_day) {
    using namespace std::chrono;
    const sys_days new_year{start_day.year() / January / 1};
    int days = static_cast<int>((sys_days{start_day} - new_year).count());
    float start_hours = static_cast<float>(days * 24 - HoursBeforeFirstColumn);
    // A chart that starts on 1 January begins in the year before: the start is negative and
    // the phases below wrap it, so the tide stays the one of that evening.
    return start_hours - offsetHours(tide_time_offset);
}

TideWork prepareTides(const TideStation& station, int tide_time_offset,
                      std::chrono::year_month_day start_day) {
    return prepareTides(station, tide_time_offset, start_day,
                        tableFactors(static_cast<int>(start_day.year())));
}

TideWork prepareTides(const TideStation& station, int tide_time_offset,
                      std::chrono::year_month_day start_day, const TableFactors& factors) {
    TideWork work;
    work.mean_level_ft = meanLevelFeet(station);
    float start_hours = tideStartHours(tide_time_offset, start_day);
    if (station.subordinate != nullptr) {
        detail::prepareSubordinate(work.subordinate, *station.subordinate, start_hours, factors);
        return work;
    }
    for (std::size_t j = 0; j < Constituents.size(); ++j) {
        if (station.amplitudes[j] == 0)
            continue; // the station does not use this constituent
        const TideConstituent& constituent = Constituents[j];
        const TableFactor& factor = factors[j];
        ActiveConstituent& active = work.active[static_cast<std::size_t>(work.count++)];
        active.amplitude_ft = static_cast<float>(station.amplitudes[j]) *
                              static_cast<float>(factor.node_factor_thousandths) / 1.0e6f;
        float lag_deg =
            static_cast<float>(factor.equilibrium_tenths_deg - station.epochs[j]) / 10.0f;
        if (lag_deg < 0.0f)
            lag_deg += 360.0f;
        active.start_phase = lag_deg * UnitsPerDegree;
        active.step = constituent.speed_units_per_h / ColumnsPerHour;
        active.phase = std::fmod(constituent.speed_units_per_h * start_hours + active.start_phase,
                                 UnitsPerRevolution);
        if (active.phase < 0.0f)
            active.phase += UnitsPerRevolution; // a start before the year's first midnight
    }
    return work;
}

namespace {

inline CosineRead foldedRead(float phase) {
    // Fold into the first quadrant. Three quadrants read one entry beyond the nearest one.
    if (phase <= QuarterUnits)
        return {static_cast<int>(phase + 1.5f), false};
    if (phase <= HalfUnits)
        return {static_cast<int>(HalfUnits - phase), true};
    if (phase <= ThreeQuarterUnits)
        return {static_cast<int>(phase - HalfUnits + 1.5f), true};
    return {static_cast<int>(UnitsPerRevolution - phase + 1.5f), false};
}

inline float advanced(float phase, float step) {
    phase += step;
    while (phase >= UnitsPerRevolution)
        phase -= UnitsPerRevolution;
    return phase;
}

// Columns summed together: a constituent's terms for a block are found in one run along its
// phase, then added column by column in the constituents' order.
constexpr std::size_t HeightBlock = 64;

} // namespace

CosineRead cosineRead(float phase) {
    return foldedRead(phase);
}

float nextTideHeight(TideWork& work) {
    if (work.subordinate.active)
        return detail::nextSubordinateHeight(work.subordinate);
    float sum = 0.0f;
    for (int k = 0; k < work.count; ++k) {
        ActiveConstituent& active = work.active[static_cast<std::size_t>(k)];
        CosineRead read = foldedRead(active.phase);
        assert(read.index >= 0 && read.index < CosineTableSize);
        float term = active.amplitude_ft * CosineTable[static_cast<std::size_t>(read.index)];
        sum = read.negative ? sum - term : sum + term;
        active.phase = advanced(active.phase, active.step);
    }
    return sum + work.mean_level_ft;
}

void nextTideHeights(TideWork& work, std::span<float> heights) {
    // Subtracting a term is adding its negation, so the signed terms summed in the same order
    // give nextTideHeight's sums exactly.
    if (work.subordinate.active) {
        for (float& height : heights)
            height = detail::nextSubordinateHeight(work.subordinate);
        return;
    }
    std::array<std::array<float, HeightBlock>, ConstituentCount> terms{};
    const auto count = static_cast<std::size_t>(work.count);
    for (std::size_t first = 0; first < heights.size(); first += HeightBlock) {
        const std::size_t n = std::min(HeightBlock, heights.size() - first);
        for (std::size_t k = 0; k < count; ++k) {
            ActiveConstituent& active = work.active[k];
            std::array<float, HeightBlock>& row = terms[k];
            float phase = active.phase;
            for (std::size_t i = 0; i < n; ++i) {
                const CosineRead read = foldedRead(phase);
                assert(read.index >= 0 && read.index < CosineTableSize);
                const float term =
                    active.amplitude_ft * CosineTable[static_cast<std::size_t>(read.index)];
                row[i] = read.negative ? -term : term;
                phase = advanced(phase, active.step);
            }
            active.phase = phase;
        }
        // Column by column in the constituents' order, a whole block at a time (the entries
        // past n are left over from the block before and never written out).
        std::array<float, HeightBlock> sums{};
        for (std::size_t k = 0; k < count; ++k)
            for (std::size_t i = 0; i < HeightBlock; ++i)
                sums[i] += terms[k][i];
        for (std::size_t i = 0; i < n; ++i)
            heights[first + i] = sums[i] + work.mean_level_ft;
    }
}

} // namespace tides

namespace tides {

std::vector<TideTurn> findTideTurns(std::span<const float> heights) {
    std::vector<TideTurn> turns;
    for (std::size_t i = 1; i + 1 < heights.size(); ++i) {
        const float before = heights[i - 1];
        const float here = heights[i];
        const float after = heights[i + 1];
        // One side strict, so a flat top of two equal samples counts once.
        const bool high = here > before && here >= after;
        const bool low = here < before && here <= after;
        if (!high && !low)
            continue;
        // Vertex of the parabola through the three samples; curvature is never 0 here.
        const double curvature = static_cast<double>(before) - 2.0 * here + after;
        const double shift = curvature == 0.0 ? 0.0 : 0.5 * (before - after) / curvature;
        const double height = here - 0.25 * (static_cast<double>(before) - after) * shift;
        turns.push_back({static_cast<double>(i) + shift, static_cast<float>(height),
                         high ? TurnKind::High : TurnKind::Low});
    }
    return turns;
}

} // namespace tides

namespace tides {

std::optional<HeightUnit> heightUnitNamed(std::string_view name) {
    if (name == "feet" || name == "ft")
        return HeightUnit::Feet;
    if (name == "metric" || name == "metres" || name == "meters" || name == "m")
        return HeightUnit::Metres;
    return std::nullopt;
}

} // namespace tides
