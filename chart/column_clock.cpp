#include "chart/chart.h"

#include <algorithm>

namespace chart {

namespace {

constexpr platform::Instant SecondsPerDay = 86400;

} // namespace

std::array<ColumnTime, ChartColumns> columnClock(platform::Instant firstColumn,
                                                 const platform::TimeZone& zone) {
    std::array<ColumnTime, ChartColumns> clock{};
    for (int c = 1; c <= LastSweepColumn; ++c) {
        const platform::LocalTime local =
            platform::localTime(zone, firstColumn + (c - 1) * ColumnSeconds);
        clock[static_cast<std::size_t>(c)] = {local.hour, local.minute};
    }
    return clock;
}

std::array<std::string, 4> dayCaptions(platform::Instant startMidnight,
                                       const platform::TimeZone& zone) {
    std::array<std::string, 4> captions;
    // The start is standard midnight, so under one-hour daylight time the sum reads 01:00, still
    // on the right date.
    for (int i = 1; i <= 2; ++i)
        captions[static_cast<std::size_t>(i)] = dayCaption(platform::dateTimeText(
            platform::localTime(zone, startMidnight + (i - 1) * SecondsPerDay)));
    return captions;
}

int speciesLegendDay(platform::Instant firstColumn, const platform::TimeZone& zone) {
    const platform::Instant last = firstColumn + (LastSweepColumn - 1) * ColumnSeconds;
    const platform::LocalTime local = platform::localTime(zone, last);
    constexpr int CommonYear = 2001; // any year without 29 February
    const int day = std::min(local.day, date::daysInMonth(local.month, CommonYear));
    return date::dayOfYear(local.month, day, CommonYear) + 2;
}

} // namespace chart
