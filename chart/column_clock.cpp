#include "chart/chart.h"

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
    for (int i = 1; i <= 2; ++i)
        captions[static_cast<std::size_t>(i)] = dayCaption(platform::dateTimeText(
            platform::localTime(zone, startMidnight + (i - 1) * SecondsPerDay)));
    return captions;
}

int speciesLegendDay(platform::Instant firstColumn, const platform::TimeZone& zone) {
    const platform::Instant last = firstColumn + (LastSweepColumn - 1) * ColumnSeconds;
    return platform::localTime(zone, last).dayOfYear + 2;
}

} // namespace chart
