// One daily astronomy run: four days of sun and moon events, phase and nearness.

#include <benchmark/benchmark.h>

#include "astronomy/astronomy.h"

namespace {

void BM_ComputeDailyAstronomy(benchmark::State& state) {
    const astronomy::PackedPlace concord{4312, 7132, 5};
    const platform::TimeZone zone = platform::defaultTimeZone();
    for (auto _ : state) {
        auto days = astronomy::computeDailyAstronomy(concord, date::civilDate(2026, 5, 21), zone);
        benchmark::DoNotOptimize(days);
    }
}
BENCHMARK(BM_ComputeDailyAstronomy);

} // namespace
