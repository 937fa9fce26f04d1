// The current of a chart and a day's events, for a reference and a subordinate station.

#include "chart/chart.h"
#include "currents/currents.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr std::int64_t FirstColumn = 1782072000; // 2026-06-21T20:00:00Z

void chartOfCurrent(benchmark::State& state, const char* id) {
    const currents::CurrentStation& station = *currents::findCurrentStation(id);
    for (auto _ : state) {
        const std::vector<float> knots = chart::currentColumnKnots(station, FirstColumn);
        benchmark::DoNotOptimize(knots.data());
    }
    state.SetItemsProcessed(state.iterations() * chart::LastSweepColumn);
}
// Memorial Bridge's harmonic sum; Pierces Island's events of its reference, corrected.
BENCHMARK_CAPTURE(chartOfCurrent, reference, "PIR0705");
BENCHMARK_CAPTURE(chartOfCurrent, subordinate, "ACT0756");

void eventsOfADay(benchmark::State& state) {
    const currents::CurrentStation& station = *currents::findCurrentStation("PIR0705");
    const std::chrono::sys_seconds begin{std::chrono::seconds{FirstColumn}};
    for (auto _ : state) {
        const auto events = currents::currentEvents(station, begin, begin + std::chrono::days{1});
        benchmark::DoNotOptimize(events.data());
    }
}
BENCHMARK(eventsOfADay);

} // namespace
