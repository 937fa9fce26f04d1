#include "chart/chart.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

namespace {

using chart::ActivityCurve;
using chart::ChartMode;

TEST(Smoothing, FlatActivityScalesToPixels) {
    ActivityCurve curve;
    curve.fill(20.0f);
    int beats = 0;
    chart::smoothCurve(curve, 244, ChartMode::CoastalTide, [&] { ++beats; });
    EXPECT_EQ(beats, 6); // before each of the five passes and once at the end
    EXPECT_NEAR(curve[320], 244.0f, 1e-3);

    curve.fill(20.0f);
    chart::smoothCurve(curve, 244, ChartMode::InlandSpecies, {});
    EXPECT_NEAR(curve[320], 366.0f, 1e-3);
}

TEST(Smoothing, OuterColumnsStayAtTheBaselineAndPullTheirNeighboursDown) {
    ActivityCurve curve;
    curve.fill(40.0f);
    chart::smoothCurve(curve, 153, ChartMode::InlandPlain, {});
    for (int c : {0, 1, 638, 639}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(curve[c], 0.0f);
    }
    EXPECT_GT(curve[2], 0.0f);
    EXPECT_LT(curve[2], curve[10]);
    EXPECT_LT(curve[637], curve[629]);
    EXPECT_FLOAT_EQ(curve[2], curve[637]); // the filter is symmetric
}

TEST(Smoothing, OnePeakSpreadsSymmetrically) {
    ActivityCurve curve{};
    curve[300] = 100.0f;
    chart::smoothCurve(curve, 20, ChartMode::CoastalTide, {});
    // Five passes of a 5-point filter reach 10 columns either side and keep the total.
    double total = 0;
    for (float v : curve)
        total += v;
    EXPECT_NEAR(total, 100.0, 1e-3);
    EXPECT_EQ(curve[289], 0.0f);
    EXPECT_GT(curve[290], 0.0f);
    EXPECT_FLOAT_EQ(curve[295], curve[305]);
    EXPECT_GT(curve[300], curve[299]);
}

// The curve as five passes of one column at a time give it, each sum in the filter's order:
// the smoothing, four columns at once (in one instruction where the processor can), must give
// the same bits, or a chart's scores would move in their last digit from one machine to another.
ActivityCurve smoothedColumnByColumn(const ActivityCurve& curve, double factor) {
    std::array<double, chart::ChartColumns> input{};
    std::array<double, chart::ChartColumns> output{};
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = curve[i] / 20.0;
    for (int pass = 0; pass < 5; ++pass) {
        for (std::size_t j = 2; j < chart::ChartColumns - 2; ++j)
            output[j] = 0.1 * input[j - 2] + 0.2 * input[j - 1] + 0.4 * input[j] +
                        0.2 * input[j + 1] + 0.1 * input[j + 2];
        if (pass == 0)
            input[0] = input[1] = input[chart::ChartColumns - 2] = input[chart::ChartColumns - 1] =
                0.0;
        std::swap(input, output);
    }
    ActivityCurve result;
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = static_cast<float>(input[i] * factor);
    return result;
}

TEST(Smoothing, GivesTheBitsOfOneColumnAtATime) {
    std::mt19937 random(20260101);
    std::uniform_real_distribution<float> activity(0.0f, 60.0f);
    for (int trial = 0; trial < 50; ++trial) {
        ActivityCurve curve;
        for (float& value : curve)
            value = activity(random);
        const ActivityCurve expected = smoothedColumnByColumn(curve, 20.0);
        chart::smoothCurve(curve, 20, ChartMode::CoastalTide, {});
        ASSERT_EQ(std::memcmp(curve.data(), expected.data(), sizeof curve), 0) << "trial " << trial;
    }
}

} // namespace
