// The day summary: a day's events, solunar periods, rating, best times, tides and currents, from
// the same daily astronomy, sweep and smoothing as the chart whose start day it is.

#include "chart/chart.h"
#include "chart/detail/sky_days.h"
#include "platform/cores.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>

namespace chart {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr UtcSeconds SecondsPerDay = 86400;
constexpr UtcSeconds SecondsPerHour = 3600;
constexpr int ColumnsPerDay = 86400 / ColumnSeconds;
// A moon near new or full, and near perigee, make a day's base count as reasons.
constexpr float StrongPhaseTerm = 0.8f;
constexpr float StrongNearness = 0.8f;

platform::LocalTime localAt(const platform::TimeZone& zone, UtcSeconds t) {
    return platform::localTime(zone, static_cast<platform::Instant>(t));
}

// Local standard midnight of a date: the instant the chart's clock counts from.
UtcSeconds standardMidnight(year_month_day date, const platform::TimeZone& zone) {
    return startDayMidnight(date, platform::zoneOffsetSecondsWest(zone));
}

// The instant the local clock shows 0:00 on the date (an hour earlier on daylight time).
UtcSeconds localMidnight(year_month_day date, const platform::TimeZone& zone) {
    UtcSeconds t = standardMidnight(date, zone);
    platform::LocalTime local = localAt(zone, t);
    if (local.hour != 0)
        t -= (local.hour > 12 ? local.hour - 24 : local.hour) * SecondsPerHour;
    return t;
}

// The first of a day's events, when it has one.
std::optional<UtcSeconds> firstOf(const std::vector<platform::Instant>& events) {
    if (events.empty())
        return std::nullopt;
    return events.front();
}

// The chart of one start day, swept and smoothed into activity units.
struct DayChart {
    UtcSeconds firstColumn = 0;  // the instant of column 1
    ChartModel model;            // its activity smoothed into activity units
    std::vector<float> tideFeet; // per column 1 ... 638, at the place; empty inland
};

// The tide factors of the year the last chart started in: a run of days asks again only when
// its charts move into another year.
struct TideYear {
    int year = 0;
    tides::TableFactors factors{};
    bool known = false;
    // A current station's bonus speeds of that year.
    int currentYear = 0;
    CurrentBonusSpeeds bonusSpeeds{};
    bool currentKnown = false;
};

const tides::TableFactors& tideFactorsOf(TideYear& cache, year_month_day date) {
    const int year = static_cast<int>(date.year());
    if (!cache.known || cache.year != year)
        cache = {year, tides::tableFactors(year), true};
    return cache.factors;
}

const CurrentBonusSpeeds& bonusSpeedsOf(TideYear& cache, const currents::CurrentStation& station,
                                        year_month_day date) {
    const int year = static_cast<int>(date.year());
    if (!cache.currentKnown || cache.currentYear != year) {
        cache.currentYear = year;
        cache.bonusSpeeds = currentBonusSpeeds(station, year);
        cache.currentKnown = true;
    }
    return cache.bonusSpeeds;
}

// The events of a run that decide a chart from first to last: from the last rise at or
// before first to the first set after last (the whole list where it has none). The sweep
// finds the same answers in them as in the whole run's, with far fewer to search.
std::vector<SkyEvent> eventsAround(const std::vector<SkyEvent>& events, double first, double last) {
    const auto later = [](double t, const SkyEvent& e) { return t < e.at; };
    auto begin = events.begin();
    for (auto e = std::upper_bound(events.begin(), events.end(), first, later);
         e != events.begin();)
        if ((--e)->rise) {
            begin = e;
            break;
        }
    auto end = std::find_if(std::upper_bound(begin, events.end(), last, later), events.end(),
                            [](const SkyEvent& e) { return !e.rise; });
    if (end != events.end())
        ++end;
    return {begin, end};
}

DayChart sweepDay(const ChartPlace& place, year_month_day date,
                  std::span<const astronomy::DayAstronomy, 4> window,
                  std::span<const ColumnTime, ChartColumns> clock, const SkyEvents& events,
                  const platform::TimeZone& zone, TideYear& tide_year) {
    const UtcSeconds first_column = firstColumnInstant(standardMidnight(date, zone));
    std::vector<float> tide_feet;
    SweepInput input{window, clock, {}, 0.0f, {}, 0.0f, {}};
    input.firstColumn = first_column;
    const auto first = static_cast<double>(first_column);
    const double last = first + static_cast<double>((LastSweepColumn - 1) * ColumnSeconds);
    const SkyEvents around{eventsAround(events.moon, first, last),
                           eventsAround(events.sun, first, last)};
    input.events = &around;
    // The plain version of the place: the tide's flow and ebb count on the coast.
    const ChartMode mode = plainVersionFor(place.tidePlace);
    std::array<float, LastSweepColumn> heights{};
    std::size_t next_height = 0;
    std::vector<float> knots;
    if (mode == ChartMode::CoastalTide && place.currentStation != nullptr) {
        knots = currentColumnKnots(*place.currentStation, first_column);
        input.currentKnots = [&knots, &next_height] { return knots[next_height++]; };
        const ChartLayout& rows = chartLayout(ScreenClass::Rows480);
        const float pixels_per_unit =
            static_cast<float>(rows.scaleHeight) / chartScaleTop(mode, place);
        input.currentRowFactor = tideRowFactor(100, pixels_per_unit, 479);
        input.bonusSpeeds = bonusSpeedsOf(tide_year, *place.currentStation, date);
    }
    if (mode == ChartMode::CoastalTide && place.tideStation != nullptr) {
        tides::TideWork tide = tides::prepareTides(*place.tideStation, place.tideTimeOffset, date,
                                                   tideFactorsOf(tide_year, date));
        // The sweep asks for one height per column, in order: all of them at once is faster.
        tides::nextTideHeights(tide, heights);
        const float percent = static_cast<float>(place.tideHeightPercent) / 100.0f;
        tide_feet.reserve(LastSweepColumn);
        for (const float feet : heights)
            tide_feet.push_back(feet * percent);
        input.tideHeight = [&heights, &next_height] { return heights[next_height++]; };
        // The VGA chart's rows, as the picture on screen has them.
        const ChartLayout& rows = chartLayout(ScreenClass::Rows480);
        const float pixels_per_unit =
            static_cast<float>(rows.scaleHeight) / chartScaleTop(mode, place);
        input.tideRowFactor = tideRowFactor(place.tideHeightPercent, pixels_per_unit, 479);
    }
    // The swept model is built in its place in the chart, not built and then copied there.
    DayChart chart{first_column, sweepChart(input), std::move(tide_feet)};
    // A scale of 20 in the tide version undoes smoothCurve's division by 20: activity units.
    smoothCurve(chart.model.activity, 20, ChartMode::CoastalTide, {});
    return chart;
}

UtcSeconds columnInstant(const DayChart& chart, double column) {
    return chart.firstColumn +
           static_cast<UtcSeconds>(std::llround((column - 1.0) * ColumnSeconds));
}

// The factors whose bonus covers column c, and the day's own, each once.
std::vector<ActivityFactor> reasonsAt(const DayChart& chart, int c,
                                      const astronomy::DayAstronomy& sky,
                                      std::vector<ActivityFactor> reasons) {
    auto add = [&reasons](ActivityFactor factor) {
        if (std::find(reasons.begin(), reasons.end(), factor) == reasons.end())
            reasons.push_back(factor);
    };
    for (const FactorSpan& span : chart.model.factors)
        if (span.first <= c && c <= span.last)
            add(span.factor);
    const float p = sky.phasePercent;
    const float phase_term = p < 50.0f ? 2.0f * (0.5f - p / 100.0f) : 2.0f * (p / 100.0f - 0.5f);
    if (phase_term >= StrongPhaseTerm)
        add(ActivityFactor::Phase);
    if (sky.moonNearness >= StrongNearness)
        add(ActivityFactor::Nearness);
    return reasons;
}

// Stretches of the curve at or above the threshold whose highest column lies in the day;
// every local peak inside a stretch adds its reasons, so touching peaks merge into one.
std::vector<BestTime> bestTimesOf(const DayChart& chart, const DaySummary& day,
                                  const astronomy::DayAstronomy& sky) {
    std::vector<BestTime> best;
    const auto& a = chart.model.activity;
    int c = 2;
    while (c < LastSweepColumn) {
        if (a[static_cast<std::size_t>(c)] < BestTimeThreshold) {
            ++c;
            continue;
        }
        const int first = c;
        while (c < LastSweepColumn && a[static_cast<std::size_t>(c)] >= BestTimeThreshold)
            ++c;
        const int last = c - 1;
        int peak = first;
        std::vector<ActivityFactor> reasons;
        for (int k = first; k <= last; ++k) {
            const float here = a[static_cast<std::size_t>(k)];
            if (here > a[static_cast<std::size_t>(peak)])
                peak = k;
            const bool local_peak = here >= a[static_cast<std::size_t>(k - 1)] &&
                                    here > a[static_cast<std::size_t>(k + 1)];
            if (local_peak)
                reasons = reasonsAt(chart, k, sky, std::move(reasons));
        }
        const UtcSeconds peak_time = columnInstant(chart, peak);
        if (peak_time < day.midnight || peak_time >= day.nextMidnight)
            continue;
        best.push_back({columnInstant(chart, first), peak_time, columnInstant(chart, last + 1),
                        a[static_cast<std::size_t>(peak)], std::move(reasons)});
    }
    return best;
}

std::vector<TideExtreme> tidesOf(const DayChart& chart, const DaySummary& day) {
    std::vector<TideExtreme> extremes;
    for (const tides::TideTurn& turn : tides::findTideTurns(chart.tideFeet)) {
        // Position 0 is column 1.
        const UtcSeconds t = columnInstant(chart, turn.position + 1.0);
        if (t >= day.midnight && t < day.nextMidnight)
            extremes.push_back({t, turn.height_ft, turn.kind == tides::TurnKind::High});
    }
    return extremes;
}

// A current station's events of the day; a tide place's nearby current station's slacks.
std::vector<currents::CurrentEvent> currentsOf(const ChartPlace& place, const DaySummary& day) {
    const currents::CurrentStation* station =
        place.currentStation != nullptr ? place.currentStation : place.nearbyCurrent;
    if (station == nullptr)
        return {};
    using std::chrono::seconds;
    using std::chrono::sys_seconds;
    std::vector<currents::CurrentEvent> events = currents::currentEvents(
        *station, sys_seconds{seconds{day.midnight}}, sys_seconds{seconds{day.nextMidnight}});
    if (place.currentStation == nullptr)
        std::erase_if(events,
                      [](const currents::CurrentEvent& e) { return !currents::isSlack(e.kind); });
    return events;
}

SolunarPeriod periodAround(PeriodKind kind, ActivityFactor event, UtcSeconds centre) {
    const UtcSeconds half =
        (kind == PeriodKind::Major ? MajorHalfMinutes : MinorHalfMinutes) * UtcSeconds{60};
    return {kind, event, centre, centre - half, centre + half};
}

std::vector<SolunarPeriod> periodsOf(const DaySummary& day, const astronomy::DayAstronomy& sky) {
    std::vector<SolunarPeriod> periods;
    for (UtcSeconds t : day.moonOverhead)
        periods.push_back(periodAround(PeriodKind::Major, ActivityFactor::MoonOverhead, t));
    for (UtcSeconds t : day.moonUnderfoot)
        periods.push_back(periodAround(PeriodKind::Major, ActivityFactor::MoonUnderfoot, t));
    for (platform::Instant t : sky.moonRises)
        periods.push_back(periodAround(PeriodKind::Minor, ActivityFactor::Moonrise, t));
    for (platform::Instant t : sky.moonSets)
        periods.push_back(periodAround(PeriodKind::Minor, ActivityFactor::Moonset, t));
    std::sort(periods.begin(), periods.end(),
              [](const SolunarPeriod& a, const SolunarPeriod& b) { return a.centre < b.centre; });
    return periods;
}

// Days a thread takes at the least: a short run (the four days of a chart) stays on the
// calling thread and starts none.
constexpr int MinDaysPerThread = 16;
constexpr unsigned MaxThreads = 16;

// The zone is asked once every ClockStride columns; the columns between two answers with the
// same offset follow from it (clocks change at most once in an hour), the others are asked one
// by one.
constexpr std::size_t ClockStride = 10;
static_assert(ColumnSeconds % 60 == 0 && ColumnSeconds < SecondsPerHour);
constexpr int ColumnMinutes = ColumnSeconds / 60;
// The charts of a piece of a long run's clock, each piece made on its own.
constexpr int ClockPieceCharts = 10;

// Entries 1 ... of a column clock, clock[k] being the k-th column from firstColumn. Charts whole
// days apart ask the zone at the same instants, each the one its own columns' clock reads.
void fillColumnClock(std::span<ColumnTime> clock, UtcSeconds firstColumn,
                     const platform::TimeZone& zone) {
    auto instantOf = [firstColumn](std::size_t k) {
        return firstColumn + static_cast<UtcSeconds>(k - 1) * ColumnSeconds;
    };
    auto secondOfDay = [](UtcSeconds local) {
        return (local % SecondsPerDay + SecondsPerDay) % SecondsPerDay;
    };
    auto reading = [](UtcSeconds second_of_day) {
        return ColumnTime{static_cast<int>(second_of_day / SecondsPerHour),
                          static_cast<int>(second_of_day / 60 % 60)};
    };
    // The offset at column k, its reading written to the clock as localTime reads it (from the
    // instant it takes).
    auto exact = [&](std::size_t k) {
        const platform::ClockReading local =
            platform::clockReading(zone, static_cast<platform::Instant>(instantOf(k)));
        clock[k] = reading(local.secondOfDay);
        return local.offsetSecondsWest;
    };
    clock[0] = {}; // no column 0
    int offset = exact(1);
    for (std::size_t start = 1; start < clock.size(); start += ClockStride) {
        const std::size_t stop = std::min(start + ClockStride, clock.size() - 1);
        const int next_offset = stop > start ? exact(stop) : offset;
        if (next_offset != offset) {
            // A switch within the stride: each column asks.
            for (std::size_t k = start + 1; k < stop; ++k)
                exact(k);
        } else {
            // A column later the clock reads whole minutes later (the seconds stay).
            ColumnTime time = reading(secondOfDay(instantOf(start + 1) - offset));
            for (std::size_t k = start + 1; k < stop; ++k) {
                clock[k] = time;
                time.minute += ColumnMinutes;
                if (time.minute >= 60) {
                    time.minute -= 60;
                    if (++time.hour == 24)
                        time.hour = 0;
                }
            }
        }
        offset = next_offset;
    }
}

bool periodNearSun(const DaySummary& day, const astronomy::DayAstronomy& sky) {
    const UtcSeconds margin = SunNearnessMinutes * UtcSeconds{60};
    for (const std::vector<platform::Instant>* events : {&sky.sunRises, &sky.sunSets})
        for (const platform::Instant sun : *events)
            for (const SolunarPeriod& period : day.periods)
                if (period.start <= sun + margin && period.end >= sun - margin)
                    return true;
    return false;
}

} // namespace

std::vector<ColumnTime> columnClockRun(UtcSeconds firstColumn, int charts,
                                       const platform::TimeZone& zone) {
    std::vector<ColumnTime> clock(static_cast<std::size_t>((charts - 1) * ColumnsPerDay) +
                                  ChartColumns);
    fillColumnClock(clock, firstColumn, zone);
    return clock;
}

int rateDay(const RatingInputs& inputs) {
    const float from_new_or_full = std::min(inputs.phasePercent, 100.0f - inputs.phasePercent);
    int points = 0;
    if (from_new_or_full <= 10.0f)
        points += 2;
    else if (from_new_or_full <= 25.0f)
        points += 1;
    if (inputs.periodNearSunOrSunset)
        ++points;
    if (inputs.moonNearness >= StrongNearness)
        ++points;
    return std::min(4, 1 + points);
}

std::string_view ratingName(int rating) {
    constexpr std::array<std::string_view, 4> Names = {"poor", "fair", "good", "best"};
    return Names[static_cast<std::size_t>(std::clamp(rating, 1, 4) - 1)];
}

unsigned summaryThreads(int count, unsigned threads) {
    const unsigned cores = threads != 0 ? threads : platform::usableCores();
    // The calendar days of a run: five more than its charts.
    const auto by_work = static_cast<unsigned>(std::max(1, (count + 5) / MinDaysPerThread));
    return std::min({cores, by_work, MaxThreads});
}

std::vector<DaySummary> summarizeDays(const ChartPlace& place, year_month_day first, int count,
                                      const platform::TimeZone& zone, unsigned threads) {
    platform::WorkTeam team(summaryThreads(count, threads));
    return summarizeDays(place, first, count, zone, team);
}

std::vector<DaySummary> summarizeDays(const ChartPlace& place, year_month_day first, int count,
                                      const platform::TimeZone& tz, platform::WorkTeam& workers) {
    // Every time is on the place's own clock.
    const platform::TimeZone zone = platform::placeTimeZone(place.position.timeZone, tz);
    std::vector<DaySummary> summaries;
    if (count <= 0)
        return summaries;
    const sys_days start{first};
    const double east_longitude =
        -astronomy::degreesFromPacked(place.position.longitude) * astronomy::Pi / 180.0;
    const UtcSeconds range_start = localMidnight(first, zone);
    const UtcSeconds range_end = localMidnight(year_month_day{start + days{count}}, zone);
    // One batch on the team: the nodes of the moon's grid, the columns' clock of the charts in
    // pieces of ClockPieceCharts, and the astronomy of every calendar day a chart needs (the day
    // before its start day and the two after it, and one more each side for the runs open at
    // its edges: two days before the first to three after the last). The grid is wanted first:
    // its transits are found on this thread while the team computes the days.
    //
    // A piece is a run's clock of its charts (24 kB: a whole year's, 700 kB, took a tenth of a
    // millisecond to unmap with the team's threads running).
    const int clock_pieces = (count + ClockPieceCharts - 1) / ClockPieceCharts;
    std::vector<std::vector<ColumnTime>> clock(static_cast<std::size_t>(clock_pieces));
    const UtcSeconds first_column = firstColumnInstant(standardMidnight(first, zone));
    const int calendar_days = count + 5;
    std::vector<astronomy::DayAstronomy> all(static_cast<std::size_t>(calendar_days));
    int node_count = 0;
    const std::function<void(int)>* node_work = nullptr;
    std::atomic<int> nodes_left{0};
    const platform::WorkTeam::Work batch = [&](int item, unsigned) {
        if (item < node_count) {
            (*node_work)(item);
            if (nodes_left.fetch_sub(1, std::memory_order_acq_rel) == 1)
                nodes_left.notify_all();
            return;
        }
        item -= node_count;
        if (item < clock_pieces) {
            const int charts = std::min(ClockPieceCharts, count - item * ClockPieceCharts);
            clock[static_cast<std::size_t>(item)] = columnClockRun(
                first_column + UtcSeconds{item} * ClockPieceCharts * SecondsPerDay, charts, zone);
            return;
        }
        item -= clock_pieces;
        all[static_cast<std::size_t>(item)] = astronomy::computeDayAstronomy(
            place.position, year_month_day{start + days{item - 2}}, zone);
    };
    bool begun = false;
    // The transits, midnights and noons of the range from one grid of the Moon's place.
    const astronomy::DayNumber range_first = astronomy::dayNumberOfInstant(range_start);
    const astronomy::DayNumber range_last = astronomy::dayNumberOfInstant(range_end);
    const astronomy::MoonGrid moon_grid = astronomy::moonGrid(
        range_first, range_last, [&](int nodes, const std::function<void(int)>& work) {
            node_count = nodes;
            node_work = &work;
            nodes_left.store(nodes, std::memory_order_relaxed);
            workers.begin(nodes + clock_pieces + calendar_days, batch);
            begun = true;
            workers.help(nodes_left);
        });
    if (!begun)
        workers.begin(clock_pieces + calendar_days, batch);
    const std::vector<astronomy::MoonTransit> transits =
        astronomy::moonTransits(moon_grid, range_first, range_last, east_longitude);
    workers.finish();
    // The events of the days in order.
    SkyEvents events;
    for (const astronomy::DayAstronomy& sky : all)
        detail::addDayEvents(sky, events);
    // The days of the charts: from the day before the first start day.
    const std::span<const astronomy::DayAstronomy> skies(&all[1],
                                                         static_cast<std::size_t>(count + 3));

    summaries.resize(static_cast<std::size_t>(count));
    std::vector<TideYear> tide_years(workers.threads()); // one cache a thread
    workers.run(count, [&](int i, unsigned thread) {
        const year_month_day date{start + days{i}};
        DaySummary& day = summaries[static_cast<std::size_t>(i)];
        day.date = date;
        day.midnight = localMidnight(date, zone);
        day.nextMidnight = localMidnight(year_month_day{start + days{i + 1}}, zone);
        // The day's own astronomy is shared with the charts around it until every day is
        // done: then it moves into the summary.
        const astronomy::DayAstronomy& sky = skies[static_cast<std::size_t>(i + 1)];
        day.sunrise = firstOf(sky.sunRises);
        day.sunset = firstOf(sky.sunSets);
        day.moonrise = firstOf(sky.moonRises);
        day.moonset = firstOf(sky.moonSets);
        // The day's transits: those from its midnight on (the run's are in time order).
        auto transit = std::partition_point(
            transits.begin(), transits.end(), [&day](const astronomy::MoonTransit& found) {
                return astronomy::instantOfDayNumber(found.time) < day.midnight;
            });
        for (; transit != transits.end() &&
               astronomy::instantOfDayNumber(transit->time) < day.nextMidnight;
             ++transit) {
            const UtcSeconds t = astronomy::instantOfDayNumber(transit->time);
            (transit->kind == astronomy::TransitKind::Upper ? day.moonOverhead : day.moonUnderfoot)
                .push_back(t);
        }
        const double start_elongation =
            astronomy::moonDisk(moon_grid, astronomy::dayNumberOfInstant(day.midnight))
                .elongationLongitude;
        const double end_elongation =
            astronomy::moonDisk(moon_grid, astronomy::dayNumberOfInstant(day.nextMidnight))
                .elongationLongitude;
        const astronomy::MoonDisk noon = astronomy::moonDisk(
            moon_grid, astronomy::dayNumberOfInstant((day.midnight + day.nextMidnight) / 2));
        day.phase = astronomy::moonPhaseFromElongations(start_elongation, noon.elongationLongitude,
                                                        end_elongation);
        day.litFraction = noon.litFraction;
        day.periods = periodsOf(day, sky);
        day.rating = rateDay({sky.phasePercent, sky.moonNearness, periodNearSun(day, sky)});

        const auto index = static_cast<std::size_t>(i);
        const std::vector<ColumnTime>& piece = clock[index / ClockPieceCharts];
        const DayChart chart =
            sweepDay(place, date, std::span<const astronomy::DayAstronomy, 4>(&skies[index], 4),
                     std::span<const ColumnTime, ChartColumns>(
                         &piece[index % ClockPieceCharts * ColumnsPerDay], ChartColumns),
                     events, zone, tide_years[thread]);
        day.bestTimes = bestTimesOf(chart, day, sky);
        day.tides = tidesOf(chart, day);
        day.currents = currentsOf(place, day);
    });
    for (std::size_t i = 0; i < summaries.size(); ++i)
        summaries[i].sky = std::move(all[i + 2]);
    return summaries;
}

platform::LocalTime clockAtMinute(const platform::TimeZone& zone, UtcSeconds t) {
    return platform::localTime(zone, static_cast<platform::Instant>(nearestMinute(t)));
}

namespace {

// "HH:MM" of a clock reading (hours 0-23, minutes 0-59) added to text, written without
// printf: the day table shows thousands.
void appendHourMinute(std::string& text, int hour, int minute) {
    const char digits[] = {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10),
                           ':', static_cast<char>('0' + minute / 10),
                           static_cast<char>('0' + minute % 10)};
    text.append(digits, sizeof digits);
}

} // namespace

std::string minuteClockText(const platform::TimeZone& zone, UtcSeconds t) {
    const platform::LocalTime local = clockAtMinute(zone, t);
    std::string text;
    appendHourMinute(text, local.hour, local.minute);
    return text;
}

namespace {

// Whether the reading of t, whose zone is offset_at_t seconds behind UTC, also belongs to another
// instant.
bool clockRepeatsAt(const platform::TimeZone& zone, UtcSeconds t, int offset_at_t) {
    const auto offsetAt = [&zone](UtcSeconds at) {
        return platform::offsetSecondsWestAt(zone, static_cast<platform::Instant>(at));
    };
    const UtcSeconds clock = t - offset_at_t; // the local reading, as seconds
    // Another instant with the same reading lies on the other side of a switch nearby.
    constexpr UtcSeconds Around = 3 * SecondsPerHour;
    for (const UtcSeconds neighbour : {t - Around, t + Around}) {
        const int other = offsetAt(neighbour);
        const UtcSeconds twin = clock + other;
        if (twin != t && offsetAt(twin) == other)
            return true;
    }
    return false;
}

} // namespace

bool clockRepeats(const platform::TimeZone& zone, UtcSeconds t) {
    return clockRepeatsAt(zone, t,
                          platform::offsetSecondsWestAt(zone, static_cast<platform::Instant>(t)));
}

void appendDayClockText(std::string& out, const platform::TimeZone& zone, UtcSeconds t,
                        std::chrono::year_month_day rowDate) {
    // The day table shows thousands, and their dates and zone names are rarely wanted.
    const UtcSeconds minute = nearestMinute(t);
    const platform::ClockReading reading =
        platform::clockReading(zone, static_cast<platform::Instant>(minute));
    const auto shift = static_cast<int>(reading.day - sys_days{rowDate}.time_since_epoch().count());
    if (shift != 0) {
        char text[16];
        const int length = std::snprintf(text, sizeof text, "(%+d) ", shift);
        out.append(text, static_cast<std::size_t>(length));
    }
    appendHourMinute(out, reading.secondOfDay / static_cast<int>(SecondsPerHour),
                     reading.secondOfDay / 60 % 60);
    if (clockRepeatsAt(zone, minute, reading.offsetSecondsWest)) {
        out += ' ';
        out += platform::localTime(zone, static_cast<platform::Instant>(minute)).zoneName;
    }
}

std::string dayClockText(const platform::TimeZone& zone, UtcSeconds t,
                         std::chrono::year_month_day rowDate) {
    std::string shown;
    appendDayClockText(shown, zone, t, rowDate);
    return shown;
}

} // namespace chart
