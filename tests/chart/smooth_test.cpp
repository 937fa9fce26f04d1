#include "chart/chart.h"

#include <gtest/gtest.h>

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

} // namespace
