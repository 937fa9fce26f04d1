// One daily astronomy run: four days of sun and moon events, phase and nearness.

#include <benchmark/benchmark.h>

#include "astronomy/astronomy.h"

namespace {

void BM_ComputeDailyAstronomy(benchmark::State& state) {
    const astronomy::PackedPlace concord{4312, 7132, 5};
    const platform::TimeZone zone = platform::defaultTimeZone();
    // 16:00 EDT on 20 June, as the chart passes it.
    const double d = astronomy::dayNumberFromDate(6, 20.0, 2026);
    const auto start = static_cast<platform::Instant>(
        (d - astronomy::dayNumberFromDate(1, 1.0, 1970)) * 86400.0 + 20 * 3600);
    for (auto _ : state) {
        auto days =
            astronomy::computeDailyAstronomy(concord, date::civilDate(2026, 5, 21), start, zone);
        benchmark::DoNotOptimize(days);
    }
}
BENCHMARK(BM_ComputeDailyAstronomy);

} // namespace
