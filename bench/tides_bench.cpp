// One chart's worth of tide: prepare the constituents, then the 638 six-minute columns.

#include <benchmark/benchmark.h>

#include "tides/tides.h"

namespace {

constexpr int ChartColumns = 638;

void chartOfTides(benchmark::State& state) {
    for (auto _ : state) {
        tides::TideWork work =
            tides::prepareTides(tides::BuiltInStation, 130, std::chrono::year{2026} / 6 / 21);
        float sum_ft = 0;
        for (int column = 1; column <= ChartColumns; ++column)
            sum_ft += tides::nextTideHeight(work);
        benchmark::DoNotOptimize(sum_ft);
    }
    state.SetItemsProcessed(state.iterations() * ChartColumns);
}
BENCHMARK(chartOfTides);

// The same for a subordinate station (Hampton Harbor on Portland): the reference's turns found
// and corrected, then the cosine between them.
void chartOfSubordinateTides(benchmark::State& state) {
    const tides::TideStation& station = *tides::findStationListing(8429489)->tide;
    for (auto _ : state) {
        tides::TideWork work = tides::prepareTides(station, 0, std::chrono::year{2026} / 6 / 21);
        float sum_ft = 0;
        for (int column = 1; column <= ChartColumns; ++column)
            sum_ft += tides::nextTideHeight(work);
        benchmark::DoNotOptimize(sum_ft);
    }
    state.SetItemsProcessed(state.iterations() * ChartColumns);
}
BENCHMARK(chartOfSubordinateTides);

} // namespace
