// A whole chart build: astronomy of four days, the column sweep, the smoothing and the plot,
// drawn into the framebuffer; and the sweep with the smoothing alone.

#include "bench_places.h"
#include "chart/chart.h"
#include "graphics/graphics.h"
#include "terminal/headless.h"
#include "terminal/terminal.h"
#include "tides/tides.h"

#include <benchmark/benchmark.h>

namespace {

using bench_places::concordMidsummer;

// Whole chart builds of the request on VGA.
void buildCharts(benchmark::State& state, const chart::ChartRequest& request) {
    platform::setAdapterOverride(platform::Adapter::Vga);
    for (auto _ : state) {
        // The build's pauses are instant without a terminal; a fresh headless console each
        // time, since it stops a program that polls for keys for ever without waiting.
        state.PauseTiming();
        platform::startHeadless();
        state.ResumeTiming();
        const chart::ChartOutcome outcome = chart::renderChart(chart::chartState(), request);
        benchmark::DoNotOptimize(outcome);
        platform::bgi::closegraph();
    }
    platform::setAdapterOverride(std::nullopt);
    platform::stopHeadless();
}

void BM_ChartBuild(benchmark::State& state) {
    buildCharts(state, concordMidsummer());
}
BENCHMARK(BM_ChartBuild)->Unit(benchmark::kMillisecond);

// The same for a coastal place in 2026: the tide with the node factors and equilibrium
// arguments computed for the year, on top of the astronomy.
void BM_CoastalChartBuild2026(benchmark::State& state) {
    chart::ChartRequest request = concordMidsummer();
    request.place = bench_places::doverPoint();
    buildCharts(state, request);
}
BENCHMARK(BM_CoastalChartBuild2026)->Unit(benchmark::kMillisecond);

// The per-year factors alone, as every tide chart of a year other than the tabulated one
// computes them.
void BM_YearFactors(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(tides::tableFactors(2026));
}
BENCHMARK(BM_YearFactors)->Unit(benchmark::kMicrosecond);

void BM_SweepAndSmoothing(benchmark::State& state) {
    const chart::ChartRequest request = concordMidsummer();
    const date::CivilDate start_day =
        date::civilDate(request.year, request.month, request.startDay);
    const platform::Instant first = chart::firstColumnInstant(
        chart::startDayMidnight(start_day, platform::zoneOffsetSecondsWest(request.zone)));
    const chart::ChartAstronomy sky =
        chart::computeChartAstronomy(request.place, start_day, request.zone);
    const auto clock = chart::columnClock(first, request.zone);
    chart::SweepPainter noDrawing;
    for (auto _ : state) {
        chart::ActivityCurve curve{};
        chart::SweepInput input{sky.days, clock, {}, 0.0f, {}, 0.0f, {}};
        input.firstColumn = first;
        input.events = &sky.events;
        chart::sweepColumns(input, curve, noDrawing);
        chart::smoothCurve(curve, 366, chart::ChartMode::InlandSpecies, {});
        benchmark::DoNotOptimize(curve);
    }
}
BENCHMARK(BM_SweepAndSmoothing)->Unit(benchmark::kMicrosecond);

} // namespace
