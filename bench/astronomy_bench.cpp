// The astronomy: one daily astronomy run (four days of sun and moon events, phase and
// nearness), the year table's 366 days of it, and the moon's place alone.

#include <benchmark/benchmark.h>

#include <chrono>

#include "astronomy/astronomy.h"

namespace {

const astronomy::PackedPlace Concord{4312, 7132, 5};

void BM_ComputeDailyAstronomy(benchmark::State& state) {
    const platform::TimeZone zone = platform::defaultTimeZone();
    for (auto _ : state) {
        auto days = astronomy::computeDailyAstronomy(Concord, date::civilDate(2026, 5, 21), zone);
        benchmark::DoNotOptimize(days);
    }
}
BENCHMARK(BM_ComputeDailyAstronomy);

// The calendar days of the year table from 2026-01-01 on one thread: rise and set searches,
// phase and nearness.
void BM_DayAstronomyOfAYear(benchmark::State& state) {
    const platform::TimeZone clock =
        platform::placeTimeZone(Concord.timeZone, platform::defaultTimeZone());
    const std::chrono::sys_days first{date::civilDate(2026, 1, 1)};
    for (auto _ : state) {
        for (int k = 0; k < 366; ++k) {
            auto day = astronomy::computeDayAstronomy(
                Concord, date::CivilDate{first + std::chrono::days{k}}, clock);
            benchmark::DoNotOptimize(day);
        }
    }
}
BENCHMARK(BM_DayAstronomyOfAYear)->Unit(benchmark::kMillisecond);

// The moon's place at 3,000 instants about three hours apart (the series at as many
// instants as the year table asks for).
void BM_MoonPosition(benchmark::State& state) {
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < 3000; ++i)
            sum += astronomy::moonPosition(46022.5 + i * 0.1217).longitude;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MoonPosition)->Unit(benchmark::kMicrosecond);

} // namespace
