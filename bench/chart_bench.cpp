// A whole chart build: astronomy of four days, the column sweep, the smoothing and the plot,
// drawn into the framebuffer; and the sweep with the smoothing alone.

#include "chart/chart.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/headless.h"

#include <benchmark/benchmark.h>

namespace {

chart::ChartRequest concordMidsummer() {
    chart::ChartRequest request;
    request.place.name = "Concord";
    request.place.position = {4312, 7132, 5};
    request.month = 5;
    request.startDay = 21;
    return request;
}

void BM_ChartBuild(benchmark::State& state) {
    platform::setAdapterOverride(platform::Adapter::Vga);
    const chart::ChartRequest request = concordMidsummer();
    for (auto _ : state) {
        // The build's pauses are instant without a terminal; a fresh headless console each
        // time, since it stops a program that polls for keys for ever without waiting.
        state.PauseTiming();
        platform::startHeadless();
        state.ResumeTiming();
        const chart::ChartOutcome outcome = chart::renderChart(request);
        benchmark::DoNotOptimize(outcome);
        platform::bgi::closegraph();
    }
    platform::setAdapterOverride(std::nullopt);
    platform::stopHeadless();
}
BENCHMARK(BM_ChartBuild)->Unit(benchmark::kMillisecond);

void BM_SweepAndSmoothing(benchmark::State& state) {
    const chart::ChartRequest request = concordMidsummer();
    const platform::Instant first = chart::firstColumnInstant(chart::startDayMidnight(
        request.month, request.startDay, platform::zoneOffsetSecondsWest(request.zone)));
    const auto days = astronomy::computeDailyAstronomy(request.place.position, request.month,
                                                       request.startDay, first, request.zone);
    const auto clock = chart::columnClock(first, request.zone);
    chart::SweepPainter noDrawing;
    for (auto _ : state) {
        chart::ActivityCurve curve{};
        chart::sweepColumns({days, clock, {}, 0.0f}, curve, noDrawing);
        chart::smoothCurve(curve, 366, chart::ChartMode::InlandSpecies, {});
        benchmark::DoNotOptimize(curve);
    }
}
BENCHMARK(BM_SweepAndSmoothing)->Unit(benchmark::kMicrosecond);

} // namespace
