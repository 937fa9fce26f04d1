// The day table of a whole year with best times: 366 day summaries for Concord (the daily
// astronomy of 369 calendar days, the moon's transits, 366 sweeps and smoothings), and the
// same for a coastal place with its tides and their highs and lows.

#include "chart/chart.h"

#include <benchmark/benchmark.h>

namespace {

void runYear(benchmark::State& state, const chart::ChartPlace& place) {
    const platform::TimeZone zone = platform::defaultTimeZone();
    const std::chrono::year_month_day first{std::chrono::year{2026}, std::chrono::January,
                                            std::chrono::day{1}};
    for (auto _ : state) {
        std::vector<chart::DaySummary> days = chart::summarizeDays(place, first, 366, zone);
        benchmark::DoNotOptimize(days.data());
    }
    state.SetLabel("366 days");
}

void BM_YearTableConcord(benchmark::State& state) {
    chart::ChartPlace concord;
    concord.name = "Concord";
    concord.position = {4312, 7132, 5};
    runYear(state, concord);
}
BENCHMARK(BM_YearTableConcord)->Unit(benchmark::kMillisecond);

void BM_YearTableDoverPoint(benchmark::State& state) {
    chart::ChartPlace dover;
    dover.name = "Dover Point";
    dover.position = {4307, 7050, 5};
    dover.tidePlace = true;
    dover.tideStation = &tides::BuiltInStation;
    dover.tideTimeOffset = 130;
    dover.tideHeightPercent = 70;
    runYear(state, dover);
}
BENCHMARK(BM_YearTableDoverPoint)->Unit(benchmark::kMillisecond);

} // namespace
