/*
 * Runs the report command with --png and reads the picture back to check its size, its colours and
 * the status line. The fixture supplies one file path, which each run overwrites and which is
 * removed after each test. Refused combinations of options are checked by exit status alone, and
 * the last test compares whole pictures pixel by pixel to see what a change of units alters.
 */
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
    const graphics::PngImage image = graphics::readPng(path);
    ASSERT_EQ(image.status, graphics::PngStatus::Ok) << image.message;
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
        const graphics::PngImage image = graphics::readPng(path);
        ASSERT_EQ(image.status, graphics::PngStatus::Ok) << image.message;
        // Each adapter gives a picture of its own height, and the height selects the layout, so
        // the status rows are looked up for each picture.
        const chart::ChartLayout& layout = chart::chartLayout(chart::screenClassFor(image.height));
        // Counts the pixels that differ from the one at x = 1 in the same row, so the test does
        // not depend on the background's colour. The outermost columns are left out.
        int lit = 0;
        for (int y = layout.statusTop; y <= layout.statusBottom; ++y)
            for (int x = 1; x < image.width - 1; ++x)
                lit += image.view().at(x, y) != image.view().at(1, y);
        EXPECT_EQ(lit, 0);
    }
}

// Status 2 is a refusal. Concord is inland, so mode 1 suits it and mode 3 does not; a mode also
// needs a chart to draw, which is why the same mode 1 fails without --png.
TEST_F(ReportPng, ModeMustSuitThePlaceAndNeedsPng) {
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--png", path, "--mode", "1"}), 0);
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--png", path, "--mode", "3"}), 2);
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--mode", "1"}), 2);
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--png", path, "--mode", "4"}), 2);
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--png", path, "--adapter", "mda"}), 2);
}

// --units metric relabels a tide station's scale in metres and leaves its curve alone; the
// edition's coastal entry of the same name keeps its chart in feet.
TEST_F(ReportPng, AStationsScaleFollowsTheUnitsAnEditionEntrysDoesNot) {
    const auto chart = [this](std::vector<std::string_view> args) {
        args.insert(args.end(),
                    {"--place", "Hampton Harbor", "--date", "2027-01-01", "--png", path});
        EXPECT_EQ(run(args), 0);
        graphics::PngImage image = graphics::readPng(path);
        EXPECT_EQ(image.status, graphics::PngStatus::Ok) << image.message;
        return image;
    };
    // Without --area the name resolves to the edition's entry; with the area given below it
    // resolves to the tide station.
    const graphics::PngImage editionFeet = chart({});
    const graphics::PngImage editionMetres = chart({"--units", "metric"});
    EXPECT_EQ(editionMetres.pixels, editionFeet.pixels);

    const graphics::PngImage feet = chart({"--area", "Shoals-Hampton NH"});
    const graphics::PngImage metres = chart({"--area", "Shoals-Hampton NH", "--units", "metric"});
    ASSERT_EQ(feet.pixels.size(), metres.pixels.size());
    int changed = 0, rightOfTheLabels = 0;
    for (int y = 0; y < feet.height; ++y)
        for (int x = 0; x < feet.width; ++x) {
            if (feet.view().at(x, y) == metres.view().at(x, y))
                continue;
            ++changed;
            // The label has 16 characters of 8 pixels and starts at x = 4, so it ends before 4 +
            // 128 = 132. A change from there on would mean the curve had moved.
            rightOfTheLabels += x >= 4 + 16 * 8 ? 1 : 0; // "Height (ft MLLW)" is the widest
        }
    // Shows that the labels did change; two equal pictures would pass the check below.
    EXPECT_GT(changed, 100);
    EXPECT_EQ(rightOfTheLabels, 0);
}

} // namespace
