// The computation behind the report: the chart's clock, the daily astronomy and the tide.

#include "report/report.h"

#include "chart/chart.h"
#include "date/date.h"
#include "tides/tides.h"

namespace report {

date::CivilDate reportDay(date::CivilDate start, int day_index) {
    // Day 0 is the day before the start day, so the days can reach into the neighbouring years.
    return date::civilDateOfDays(date::daysSinceEpoch(start) + day_index - 1);
}

Report buildReport(const ReportPlace& place, date::CivilDate start, bool with_tides,
                   const platform::TimeZone& zone, ReportContent content) {
    Report report;
    report.place = place;
    report.start = start;
    for (int i = 0; i < DayCount; ++i)
        report.days[static_cast<std::size_t>(i)] = reportDay(start, i);

    // The chart's first column is 16:00 local standard time on day 0. Every time is on the
    // place's own clock.
    const platform::TimeZone clock = platform::placeTimeZone(place.timeZone, zone);
    report.zone = clock;
    const date::CivilDate start_day = start;
    const platform::Instant first_column = chart::firstColumnInstant(
        chart::startDayMidnight(start_day, platform::zoneOffsetSecondsWest(clock)));
    astronomy::PackedPlace packed{place.latitude, place.longitude, place.timeZone};
    if (content == ReportContent::FourDays)
        report.astronomy = astronomy::computeDailyAstronomy(packed, start_day, clock);

    if (!with_tides || place.tideStation == nullptr)
        return report;
    report.hasTides = true;
    report.tideStartHours = tides::tideStartHours(place.tideTimeOffset, start_day);
    tides::TideWork work = tides::prepareTides(*place.tideStation, place.tideTimeOffset, start_day);
    report.tides.reserve(chart::LastSweepColumn);
    for (int column = 1; column <= chart::LastSweepColumn; ++column) {
        TideColumn entry;
        entry.column = column;
        entry.clock =
            platform::localTime(clock, first_column + (column - 1) * chart::ColumnSeconds);
        entry.stationHeight_ft = tides::nextTideHeight(work);
        entry.placeHeight_ft =
            entry.stationHeight_ft * static_cast<float>(place.tideHeightPercent) / 100.0f;
        report.tides.push_back(std::move(entry));
    }
    return report;
}

} // namespace report
