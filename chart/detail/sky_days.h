#pragma once
// The daily astronomy of calendar days as the chart and the day summary both need it: the
// figures on the clock in force at each event, and the events as instants. Only chart/
// includes this.

#include "chart/chart.h"

#include <chrono>
#include <functional>
#include <optional>

namespace chart::detail {

// One calendar day of the daily run, as a four-day chart run would compute it: on daylight
// time when 16:00 standard time of the day is.
struct CalendarAstronomy {
    astronomy::DayAstronomy sky;    // on the clock in force at each event, as the chart shows it
    astronomy::DayAstronomy search; // on the day's clock of zoneHours, for the events' instants
    double zoneHours = 0;           // the day's clock behind UT
};

CalendarAstronomy dayAstronomy(const ChartPlace& place, std::chrono::year_month_day date,
                               const platform::TimeZone& zone,
                               const std::function<void()>& heartbeat = {});

// The instant (seconds since 1970 UTC, with its fraction) of an event found at hours on the
// day's search clock; none when the day has it not (shown: the event on the clock in force at
// it, the sentinel when that is another day).
std::optional<double> exactEventAt(const CalendarAstronomy& day, std::chrono::year_month_day date,
                                   double hours, double shown, double sentinel);

// Appends the day's rises and sets to events, each list kept in time order.
void addDayEvents(const CalendarAstronomy& day, std::chrono::year_month_day date,
                  SkyEvents& events);

// The lit fraction of the moon's disk (0 ... 1) at local noon of a date: midway between the
// midnights that start and end it on the clock of zone.
double moonLitFractionAtNoon(std::chrono::year_month_day date, const platform::TimeZone& zone);

// The instant the local clock of zone shows 0:00 on the date (an hour earlier on daylight
// time).
UtcSeconds localMidnight(std::chrono::year_month_day date, const platform::TimeZone& zone);

// Local standard midnight of a date: the instant the chart's clock counts from.
UtcSeconds standardMidnight(std::chrono::year_month_day date, const platform::TimeZone& zone);

} // namespace chart::detail
