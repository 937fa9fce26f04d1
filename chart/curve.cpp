#include "chart/chart.h"

namespace chart {

void smoothCurve(ActivityCurve& curve, int curveScale, ChartMode mode,
                 const std::function<void()>& heartbeat) {
    double factor = curveScale;
    if (mode != ChartMode::CoastalTide)
        factor *= 1.5;
    // Entries 0, 1, 638 and 639 of the output are never computed and stay 0.
    std::array<double, ChartColumns> input{};
    std::array<double, ChartColumns> output{};
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = curve[i] / 20.0;
    for (int pass = 0; pass < 5; ++pass) {
        if (heartbeat)
            heartbeat();
        for (std::size_t j = 2; j < ChartColumns - 2; ++j)
            output[j] = 0.1 * input[j - 2] + 0.2 * input[j - 1] + 0.4 * input[j] +
                        0.2 * input[j + 1] + 0.1 * input[j + 2];
        input = output;
    }
    for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i] = static_cast<float>(output[i] * factor);
    if (heartbeat)
        heartbeat();
}

} // namespace chart
