// The day table of a whole year with best times: 366 day summaries for Concord (the daily
// astronomy of 369 calendar days, the moon's transits, 366 sweeps and smoothings), and the
// same for a coastal place with its tides and their highs and lows; on one thread and on one
// a core (the argument: 0 = one a core).

#include "bench_places.h"
#include "chart/chart.h"

#include <benchmark/benchmark.h>

namespace {

void runYear(benchmark::State& state, const chart::ChartPlace& place) {
    const platform::TimeZone zone = platform::defaultTimeZone();
    const std::chrono::year_month_day first{std::chrono::year{2026}, std::chrono::January,
                                            std::chrono::day{1}};
    const auto threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        std::vector<chart::DaySummary> days =
            chart::summarizeDays(place, first, 366, zone, threads);
        benchmark::DoNotOptimize(days.data());
    }
    state.SetLabel(threads == 1 ? "366 days, one thread" : "366 days, a thread a core");
}

void BM_YearTableConcord(benchmark::State& state) {
    runYear(state, bench_places::concord());
}
BENCHMARK(BM_YearTableConcord)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_YearTableDoverPoint(benchmark::State& state) {
    runYear(state, bench_places::doverPoint());
}
BENCHMARK(BM_YearTableDoverPoint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
