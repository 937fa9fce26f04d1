#include "report/report.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/chart.h"
#include "graphics/png_image.h"
#include "report_file.h"

namespace {

class ReportPng : public report_test::ReportFile {
  protected:
    ReportPng() : ReportFile("report_png_test", ".png") {}
};

TEST_F(ReportPng, DrawsTheChartForTheAdapter) {
    ASSERT_EQ(run({"--place", "Dover Point", "--date", "01-01", "--png", path, "--adapter", "ega"}),
              0);
    const platform::PngImage image = platform::readPng(path);
    ASSERT_EQ(image.status, platform::PngStatus::Ok) << image.message;
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 350);
    EXPECT_EQ(image.view().at(100, 338), 15); // the white line under the bars
}

TEST_F(ReportPng, HasNoLineAboutKeys) {
    // The program's chart ends with the keys on its status line; a picture has no keys.
    for (const char* adapter : {"cga", "ega", "vga"}) {
        SCOPED_TRACE(adapter);
        ASSERT_EQ(
            run({"--place", "Concord", "--date", "06-21", "--png", path, "--adapter", adapter}), 0);
        const platform::PngImage image = platform::readPng(path);
        ASSERT_EQ(image.status, platform::PngStatus::Ok) << image.message;
        const chart::ChartLayout& layout = chart::chartLayout(chart::screenClassFor(image.height));
        int lit = 0;
        for (int y = layout.statusTop; y <= layout.statusBottom; ++y)
            for (int x = 1; x < image.width - 1; ++x)
                lit += image.view().at(x, y) != image.view().at(1, y);
        EXPECT_EQ(lit, 0);
    }
}

TEST_F(ReportPng, ModeMustSuitThePlaceAndNeedsPng) {
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--png", path, "--mode", "1"}), 0);
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--png", path, "--mode", "3"}), 2);
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--mode", "1"}), 2);
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--png", path, "--mode", "4"}), 2);
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--png", path, "--adapter", "mda"}), 2);
}

} // namespace
