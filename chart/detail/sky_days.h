#pragma once
// The rises and sets of the days around a chart as one list per body, and the moon's lit disk
// at a day's noon. Only chart/ includes this.

#include "chart/chart.h"

namespace chart::detail {

// Appends every rise and set of a day to events, each list kept in time order.
void addDayEvents(const astronomy::DayAstronomy& day, SkyEvents& events);

// The lit fraction of the moon's disk (0 ... 1) at local noon of a date: midway between the
// midnights that start and end it on the clock of zone.
double moonLitFractionAtNoon(date::CivilDate date, const platform::TimeZone& zone);

} // namespace chart::detail
