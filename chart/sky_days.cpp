// The rises and sets of the days around a chart, and the chart's astronomy.

#include "chart/detail/sky_days.h"

#include <algorithm>

namespace chart::detail {

namespace {

// Inserts each instant at its place in time, so the list must already be in order on entry, though
// the instants need not be. Adding a set at 200 to rises at 100 and 300 puts it between them. An
// event at an equal time goes after those already there.
void addEvents(std::vector<SkyEvent>& events, const std::vector<platform::Instant>& instants,
               bool rise) {
    for (const platform::Instant at : instants) {
        const SkyEvent event{static_cast<double>(at), rise};
        events.insert(
            std::upper_bound(events.begin(), events.end(), event,
                             [](const SkyEvent& a, const SkyEvent& b) { return a.at < b.at; }),
            event);
    }
}

} // namespace

void addDayEvents(const astronomy::DayAstronomy& day, SkyEvents& events) {
    addEvents(events.sun, day.sunRises, true);
    addEvents(events.sun, day.sunSets, false);
    addEvents(events.moon, day.moonRises, true);
    addEvents(events.moon, day.moonSets, false);
}

// Noon is the midpoint of the two midnights, so on a 23-hour day it falls 11.5 hours after the
// first.
double moonLitFractionAtNoon(date::CivilDate date, const platform::TimeZone& zone) {
    const astronomy::LocalDay day = astronomy::localDay(date, zone);
    return astronomy::moonLitFraction(
        astronomy::dayNumberOfInstant((day.midnight + day.nextMidnight) / 2));
}

} // namespace chart::detail

namespace chart {

// Six days are computed, but only the middle four are kept whole; the outer two just add their
// events. For a start on 10 June, events cover 8 to 13 June, days holds 9 to 12, and litFraction
// holds 10 and 11.
ChartAstronomy computeChartAstronomy(const ChartPlace& place, date::CivilDate startDay,
                                     const platform::TimeZone& zone,
                                     const std::function<void()>& heartbeat) {
    using std::chrono::days;
    using std::chrono::sys_days;
    // The place's own clock, as the daily run takes it.
    const platform::TimeZone clock = platform::placeTimeZone(place.position.timeZone, zone);
    ChartAstronomy sky;
    for (int i = -1; i <= 4; ++i) {
        const date::CivilDate date{sys_days{startDay} + days{i - 1}};
        astronomy::DayAstronomy day =
            astronomy::computeDayAstronomy(place.position, date, clock, heartbeat);
        // The events must be taken before the day is moved into the array below.
        detail::addDayEvents(day, sky.events);
        if (i == 1 || i == 2)
            sky.litFraction[static_cast<std::size_t>(i - 1)] =
                detail::moonLitFractionAtNoon(date, clock);
        if (i >= 0 && i <= 3)
            sky.days[static_cast<std::size_t>(i)] = std::move(day);
    }
    return sky;
}

} // namespace chart
