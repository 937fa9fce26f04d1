// The daily astronomy of calendar days for the chart and the day summary, and the rises and
// sets of each day as instants.

#include "chart/detail/sky_days.h"

#include <algorithm>

namespace chart::detail {

namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr UtcSeconds SecondsPerDay = 86400;
constexpr UtcSeconds SecondsPerHour = 3600;
// The daily run's reference instant of a day, 14:24 UT, after its 0h UT.
constexpr astronomy::DayNumber ReferenceAfterMidnight = 0.6;

UtcSeconds utcMidnight(year_month_day date) {
    return static_cast<UtcSeconds>(sys_days{date}.time_since_epoch().count()) * SecondsPerDay;
}

bool daylightAt(const platform::TimeZone& zone, UtcSeconds t) {
    return platform::localTime(zone, static_cast<platform::Instant>(t)).daylight;
}

void addEvent(std::vector<SkyEvent>& events, std::optional<double> at, bool rise) {
    if (!at)
        return;
    const SkyEvent event{*at, rise};
    events.insert(
        std::upper_bound(events.begin(), events.end(), event,
                         [](const SkyEvent& a, const SkyEvent& b) { return a.at < b.at; }),
        event);
}

} // namespace

UtcSeconds standardMidnight(year_month_day date, const platform::TimeZone& zone) {
    return startDayMidnight(date, platform::zoneOffsetSecondsWest(zone));
}

UtcSeconds localMidnight(year_month_day date, const platform::TimeZone& zone) {
    UtcSeconds t = standardMidnight(date, zone);
    const platform::LocalTime local = platform::localTime(zone, static_cast<platform::Instant>(t));
    if (local.hour != 0)
        t -= (local.hour > 12 ? local.hour - 24 : local.hour) * SecondsPerHour;
    return t;
}

double moonLitFractionAtNoon(year_month_day date, const platform::TimeZone& zone) {
    using std::chrono::days;
    const UtcSeconds noon = (localMidnight(date, zone) +
                             localMidnight(year_month_day{sys_days{date} + days{1}}, zone)) /
                            2;
    return astronomy::moonLitFraction(astronomy::dayNumberOfInstant(noon));
}

CalendarAstronomy dayAstronomy(const ChartPlace& place, year_month_day date,
                               const platform::TimeZone& zone,
                               const std::function<void()>& heartbeat) {
    const UtcSeconds afternoon = standardMidnight(date, zone) + 16 * SecondsPerHour;
    CalendarAstronomy day;
    day.zoneHours =
        static_cast<double>(place.position.timeZone) - (daylightAt(zone, afternoon) ? 1.0 : 0.0);
    const astronomy::DayNumber reference =
        astronomy::dayNumberOfInstant(utcMidnight(date)) + ReferenceAfterMidnight;
    day.search =
        astronomy::computeDayAstronomy(place.position, reference, day.zoneHours, heartbeat);
    day.sky = astronomy::onTheClockOfEachEvent(day.search, reference, day.zoneHours, zone);
    if (daylightAt(zone, standardMidnight(date, zone)) && !daylightAt(zone, afternoon)) {
        // The day daylight time ends: an event of its first hour, before the search's 0:00,
        // stands there an hour before 0:00 of the search clock.
        day.sky = astronomy::withTheFirstHourOfTheEndDay(day.sky, place.position, reference,
                                                         day.zoneHours, zone, heartbeat);
        auto early = [](double& search, double shown, double none) {
            if (search == none && shown != none)
                search = shown - 1.0;
        };
        early(day.search.sunRise, day.sky.sunRise, astronomy::NoRise);
        early(day.search.sunSet, day.sky.sunSet, astronomy::NoSet);
        early(day.search.moonRise, day.sky.moonRise, astronomy::NoRise);
        early(day.search.moonSet, day.sky.moonSet, astronomy::NoSet);
    }
    return day;
}

std::optional<double> exactEventAt(const CalendarAstronomy& day, year_month_day date, double hours,
                                   double shown, double sentinel) {
    if (hours == sentinel || shown == sentinel)
        return std::nullopt;
    return static_cast<double>(utcMidnight(date)) +
           (hours + day.zoneHours) * static_cast<double>(SecondsPerHour);
}

void addDayEvents(const CalendarAstronomy& day, year_month_day date, SkyEvents& events) {
    using astronomy::NoRise;
    using astronomy::NoSet;
    addEvent(events.sun, exactEventAt(day, date, day.search.sunRise, day.sky.sunRise, NoRise),
             true);
    addEvent(events.sun, exactEventAt(day, date, day.search.sunSet, day.sky.sunSet, NoSet), false);
    addEvent(events.moon, exactEventAt(day, date, day.search.moonRise, day.sky.moonRise, NoRise),
             true);
    addEvent(events.moon, exactEventAt(day, date, day.search.moonSet, day.sky.moonSet, NoSet),
             false);
}

} // namespace chart::detail

namespace chart {

ChartAstronomy computeChartAstronomy(const ChartPlace& place, date::CivilDate startDay,
                                     const platform::TimeZone& zone,
                                     const std::function<void()>& heartbeat) {
    using std::chrono::days;
    using std::chrono::sys_days;
    ChartAstronomy sky;
    for (int i = -1; i <= 4; ++i) {
        const std::chrono::year_month_day date{sys_days{startDay} + days{i - 1}};
        const detail::CalendarAstronomy day = detail::dayAstronomy(place, date, zone, heartbeat);
        if (i >= 0 && i <= 3)
            sky.days[static_cast<std::size_t>(i)] = day.sky;
        detail::addDayEvents(day, date, sky.events);
        if (i == 1 || i == 2)
            sky.litFraction[static_cast<std::size_t>(i - 1)] =
                detail::moonLitFractionAtNoon(date, zone);
    }
    return sky;
}

} // namespace chart
