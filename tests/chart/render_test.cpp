#include "chart_fixture.h"

#include <algorithm>

namespace {

using chart::ChartMode;
using chart_test::concord;
using chart_test::doverPoint;
using chart_test::request;
using platform::Adapter;

class Render : public chart_test::RenderedChart {};

int countInRow(const chart_test::Snapshot& image, int y, int colour) {
    int count = 0;
    for (int x = 1; x <= 638; ++x)
        count += image.at(x, y) == colour ? 1 : 0;
    return count;
}

TEST_F(Render, FrameLinesOnEveryAdapter) {
    struct Row {
        Adapter adapter;
        int height;
    };
    constexpr Row rows[] = {
        {Adapter::Cga, 200},
        {Adapter::Ega, 350},
        {Adapter::Vga, 480}
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.height);
        const auto image = render(request(concord(), 5, 21), row.adapter);
        ASSERT_EQ(image.height, row.height);
        const chart::ChartLayout& layout = chart::chartLayout(chart::chartState().screenClass);
        // On the 200-row screen the moon legend is written over the middle of the line.
        EXPECT_GE(countInRow(image, layout.bottomLineY, 15), row.height == 200 ? 560 : 638);
        // The yellow line at plotTop; the curve may cross it in a few columns.
        EXPECT_GT(countInRow(image, layout.plotTop, 14), 600);
        EXPECT_EQ(image.at(0, row.height - 1), 15); // the screen frame
        EXPECT_EQ(image.at(639, row.height - 1), 15);
        platform::bgi::closegraph();
    }
}

TEST_F(Render, SunAndMoonBarsOfConcordOnJune21) {
    // Column 1 is 17:00 daylight time on 20 June: the moon rises at 17:30.05 (up from column 7,
    // 17:36) and the sun sets at 20:29 (up at column 35, 20:24; down at 36).
    const auto image = render(request(concord(), 5, 21), Adapter::Vga);
    const chart::ChartLayout& layout = chart::chartLayout(chart::ScreenClass::Rows480);
    const int moon = layout.moonBarTop; // rows the bar texts never reach
    const int sun = layout.sunBarTop;
    EXPECT_EQ(image.at(6, moon), 0);
    EXPECT_EQ(image.at(7, moon), 14);
    EXPECT_EQ(image.at(60, moon), 14);
    EXPECT_EQ(image.at(20, sun), 12);
    EXPECT_EQ(image.at(35, sun), 12);
    EXPECT_EQ(image.at(36, sun), 0);
    EXPECT_EQ(image.at(100, sun), 0);  // 3:30 on the start day
    EXPECT_EQ(image.at(191, sun), 12); // noon
    EXPECT_EQ(image.at(191, moon), 0);
    EXPECT_EQ(chart::chartState().mode, ChartMode::InlandSpecies);
}

TEST_F(Render, APlaceKeepsItsOwnClockWhateverTheComputersZone) {
    // A place six hours west on 4 July 2026: the chart with TZ unset, with TZ=UTC and with the
    // zone file of its own zone is the same, on central daylight time (column 1 reads 17:00).
    chart::ChartPlace central;
    central.name = "Lake Side";
    central.position = {4153, 8738, 6};
    chart::ChartRequest r = request(central, 6, 4, 2026);
    r.zone = platform::timeZoneFromTz(std::nullopt);
    const auto unset = render(r, Adapter::Vga);
    EXPECT_EQ(chart::chartState().timeTexts[1], "17:00");
    r.zone = platform::timeZoneFromTz("UTC");
    EXPECT_EQ(render(r, Adapter::Vga), unset);
    r.zone = platform::timeZoneFromTz("America/Chicago");
    EXPECT_EQ(render(r, Adapter::Vga), unset);
    // The place's clock, not the computer's: the same place in zone 5 is another chart.
    central.position.timeZone = 5;
    EXPECT_NE(render(request(central, 6, 4, 2026), Adapter::Vga), unset);
}

TEST_F(Render, TheMoonBarStartsAtTheColumnOfItsRise) {
    // Concord, 3 April 1994: column 1 is 16:00 EST on 2 April; the moon rises at 01:18:35 EST,
    // so column 95 (01:24) is the first it is up in, before the clock jumps from 01:54 to 03:00
    // at column 101.
    const auto image = render(request(concord(), 3, 3), Adapter::Vga);
    const int moon = chart::chartLayout(chart::ScreenClass::Rows480).moonBarTop;
    EXPECT_EQ(chart::chartState().timeTexts[95], "1:24");
    EXPECT_EQ(chart::chartState().timeTexts[101], "3:00");
    EXPECT_EQ(image.at(94, moon), 0);
    EXPECT_EQ(image.at(95, moon), 14);
    EXPECT_EQ(image.at(100, moon), 14);
}

TEST_F(Render, OnAFallBackDayTheRepeatedHourReadsTwiceAndTheMoonRisesOnce) {
    // Concord, 30 October 1994: column 1 is 17:00 EDT on the 29th, 00:00 is column 71, and
    // the clock reads 01:00-01:54 twice, at columns 81-90 (EDT) and 91-100 (EST). The moon
    // rises at 01:28 EST, at column 96 (01:30 EST); at 01:30 EDT (column 86) it is still down.
    const auto image = render(request(concord(), 9, 30), Adapter::Vga);
    const chart::ChartState& state = chart::chartState();
    struct Row {
        int column;
        const char* text;
    };
    constexpr Row rows[] = {
        { 80,     "0:54"},
        { 81, "1:00 EDT"},
        { 86, "1:30 EDT"},
        { 90, "1:54 EDT"},
        { 91, "1:00 EST"},
        { 96, "1:30 EST"},
        {100, "1:54 EST"},
        {101,     "2:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.column);
        EXPECT_EQ(state.timeTexts[static_cast<std::size_t>(row.column)], row.text);
    }
    const int moon = chart::chartLayout(chart::ScreenClass::Rows480).moonBarTop;
    for (int c = 72; c <= 95; ++c)
        EXPECT_EQ(image.at(c, moon), 0) << c;
    for (int c = 96; c <= 110; ++c)
        EXPECT_EQ(image.at(c, moon), 14) << c;
}

TEST_F(Render, TideChartOfDoverPointOnJanuary1) {
    const auto image = render(request(doverPoint(), 0, 1), Adapter::Vga);
    const chart::ChartState& state = chart::chartState();
    EXPECT_EQ(state.mode, ChartMode::CoastalTide);
    EXPECT_NEAR(state.scaleTop, 9.8f, 1e-4);
    const chart::ChartLayout& layout = chart::chartLayout(chart::ScreenClass::Rows480);
    // Column 1 is 16:00 on 31 December, minutes before sunset; noon of 1 January is column 201.
    EXPECT_EQ(image.at(2, layout.sunBarTop), 12);
    EXPECT_EQ(image.at(10, layout.sunBarTop), 0);
    EXPECT_EQ(image.at(201, layout.sunBarTop), 12);
    // A tide dot in every column, light blue, between the plot's top and its baseline.
    int columnsWithTide = 0;
    int runLines = 0;
    for (int x = 1; x <= 638; ++x) {
        int blue = 0;
        for (int y = layout.plotTop; y < layout.curveBase; ++y)
            blue += image.at(x, y) == 9 ? 1 : 0;
        columnsWithTide += blue > 0 ? 1 : 0;
        runLines += blue > 20 ? 1 : 0;
    }
    EXPECT_GT(columnsWithTide, 550); // the midnight lines and the curve cover some
    EXPECT_GT(runLines, 150);        // the tide runs fast for a good part of every tide
    EXPECT_LT(runLines, 550);        // ... but not at slack water
}

// Whether the chart on the open screen shows text at (x, y), left and top justified in the 8x8
// font, in colour: every pixel of that colour in the text's box is one of its glyphs' and at
// least nine in ten of its glyphs' pixels have it (the curve, drawn last, may cover a few).
// The box is cleared for the comparison and given back.
::testing::AssertionResult showsText(int x, int y, std::string_view text, int colour) {
    namespace bgi = platform::bgi;
    const chart_test::Snapshot chart = chart_test::snapshot();
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    const int width = bgi::textwidth(text), height = bgi::textheight(text);
    bgi::setfillstyle(bgi::SOLID_FILL, bgi::BLACK);
    bgi::bar(x, y, x + width - 1, y + height - 1);
    bgi::setcolor(colour);
    bgi::outtextxy(x, y, text);
    int glyph = 0, shown = 0, stray = 0;
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column) {
            const bool inGlyph = static_cast<int>(bgi::getpixel(column, row)) == colour;
            const bool onChart = chart.at(column, row) == colour;
            glyph += inGlyph ? 1 : 0;
            shown += inGlyph && onChart ? 1 : 0;
            stray += !inGlyph && onChart ? 1 : 0;
            bgi::putpixel(column, row, chart.at(column, row));
        }
    if (glyph > 0 && stray == 0 && shown * 10 >= glyph * 9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << text << "\" at " << x << "," << y << ": " << shown << " of " << glyph
           << " glyph pixels, " << stray << " others";
}

TEST_F(Render, AStationsTideScaleNamesItsDatumInTheUnitAskedFor) {
    struct Case {
        std::int32_t stationId; // 0: the edition's Dover Point
        tides::HeightUnit units;
        Adapter adapter;
        const char* title;
        const char* top;  // the label of the scale's top value
        const char* zero; // the zero line's label
    };
    constexpr tides::HeightUnit Feet = tides::HeightUnit::Feet;
    constexpr tides::HeightUnit Metres = tides::HeightUnit::Metres;
    // Hampton Harbor's scale reaches 12.9 ft (3.93 m), Dover Point's 9.8 ft.
    constexpr Case cases[] = {
        {8429489,   Feet, Adapter::Vga, "Height (ft MLLW)", "+12.9",      "MLLW"},
        {8429489, Metres, Adapter::Vga,  "Height (m MLLW)", "+3.93",      "MLLW"},
        {8429489, Metres, Adapter::Ega,  "Height (m MLLW)", "+3.93",      "MLLW"},
        {      0,   Feet, Adapter::Vga,      "Height (ft)",  "+9.8", "Ocean MSL"},
        {      0, Metres, Adapter::Vga,      "Height (ft)",  "+9.8", "Ocean MSL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.top);
        chart::ChartRequest r = c.stationId != 0
                                    ? request(chart_test::stationPlace(c.stationId), 0, 1, 2027)
                                    : request(doverPoint(), 0, 1);
        r.units = c.units;
        render(r, c.adapter);
        const chart::ChartState& state = chart::chartState();
        const chart::ChartLayout& layout = chart::chartLayout(state.screenClass);
        EXPECT_TRUE(showsText(4, layout.scaleTitleY, c.title, 10));
        const int top = static_cast<int>(state.scaleTop * state.pixelsPerUnit + layout.scaleZeroY);
        EXPECT_TRUE(showsText(3, top, c.top, 10));
        EXPECT_TRUE(showsText(8, layout.scaleZeroY + 2, c.zero, 11));
        platform::bgi::closegraph();
    }
    // An edition entry's chart stays as it was whatever the unit.
    chart::ChartRequest dover = request(doverPoint(), 0, 1);
    const auto feet = render(dover, Adapter::Cga);
    dover.units = tides::HeightUnit::Metres;
    EXPECT_EQ(render(dover, Adapter::Cga), feet);
}

TEST_F(Render, SpeciesLegendOnlyInTheSpeciesVersions) {
    // Leader lines start at column 80; count light-cyan pixels in column 85 of the plot area.
    auto leaders = [](const chart_test::Snapshot& image) {
        const chart::ChartLayout& layout = chart::chartLayout(chart::ScreenClass::Rows480);
        int count = 0;
        for (int y = layout.plotTop; y < layout.curveBase; ++y)
            count += image.at(85, y) == 11 ? 1 : 0;
        return count;
    };
    auto inland = request(concord(), 5, 21);
    const auto species = render(inland, Adapter::Vga);
    inland.mode = ChartMode::InlandPlain;
    const auto plain = render(inland, Adapter::Vga);
    EXPECT_GE(leaders(species), 1);
    EXPECT_EQ(leaders(plain), 0);
    EXPECT_NE(species, plain);
}

TEST_F(Render, StatusLineAndWorkingHeartbeat) {
    const auto chartShown = render(request(concord(), 5, 21), Adapter::Vga);
    // Two heartbeats put "Working" into the readout box and take it out again.
    chart::toggleWorking(chart::chartState());
    const auto working = chart_test::snapshot();
    int inBox = 0;
    for (int y = 0; y < working.height; ++y)
        for (int x = 0; x < working.width; ++x) {
            if (working.at(x, y) == chartShown.at(x, y))
                continue;
            const bool box = x >= 639 - 66 && x <= 639 - 2 && y >= 18 && y <= 25;
            EXPECT_TRUE(box) << x << "," << y;
            EXPECT_EQ(working.at(x, y), 15);
            inBox += box ? 1 : 0;
        }
    EXPECT_GT(inBox, 0);
    chart::toggleWorking(chart::chartState());
    EXPECT_EQ(chart_test::snapshot(), chartShown);
    EXPECT_FALSE(chart::chartState().workingShown);
    // A status text replaces the whole band and stands centred on column 319 in light red.
    chart::showStatus(chart::chartState(), "II");
    const auto status = chart_test::snapshot();
    const chart::ChartLayout& layout = chart::chartLayout(chart::ScreenClass::Rows480);
    int left = 640;
    int right = -1;
    for (int y = layout.statusTop; y <= layout.statusBottom; ++y)
        for (int x = 1; x <= 638; ++x) {
            if (status.at(x, y) == 0)
                continue;
            EXPECT_EQ(status.at(x, y), 12) << x << "," << y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    // "II" in the 8x8 font spans columns 311..326; its strokes sit inside that.
    EXPECT_GE(left, 311);
    EXPECT_LE(right, 326);
}

} // namespace

// White pixels between the status line and the plot's top line: only the curve is drawn there
// in white (the turn marks of the tide version start at turnMarkTop), and a curve that reaches
// higher than the plot, into the heading, crosses these rows on its way.
int curvePixelsAboveThePlot(const chart_test::Snapshot& image) {
    const chart::ChartLayout& layout = chart::chartLayout(chart::chartState().screenClass);
    int count = 0;
    for (int y = layout.statusTop; y < layout.turnMarkTop; ++y)
        for (int x = 1; x <= 638; ++x)
            count += image.at(x, y) == 15 ? 1 : 0;
    return count;
}

// The light-cyan pixels of the species leaders between the status band and the yellow line.
int leaderPixelsAboveThePlot(const chart_test::Snapshot& image) {
    const chart::ChartLayout& layout = chart::chartLayout(chart::chartState().screenClass);
    int count = 0;
    for (int y = layout.statusTop; y < layout.plotTop; ++y)
        for (int x = 1; x <= 638; ++x)
            count += image.at(x, y) == 11 ? 1 : 0;
    return count;
}

TEST_F(Render, SpeciesLeadersStayInThePlotWhenASeasonOvershootsTheTop) {
    // On these days a species' season reads above 100 (Crappie 107 in early March, Trout 112
    // at the end of October): its leader runs along the top of the scale, not through the
    // heading.
    struct Row {
        int month, day;
    };
    constexpr Row rows[] = {
        {2,  3},
        {2,  4},
        {6, 25},
        {9, 28},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.month + 1) + "-" + std::to_string(row.day));
        for (const Adapter adapter : {Adapter::Cga, Adapter::Ega, Adapter::Vga}) {
            auto r = request(concord(), row.month, row.day, 2027);
            r.mode = ChartMode::InlandSpecies;
            const auto image = render(r, adapter);
            EXPECT_EQ(leaderPixelsAboveThePlot(image), 0);
            platform::bgi::closegraph();
        }
    }
}

TEST_F(Render, TheCurveStaysInItsPlotAllYear) {
    // Every day of a year for an inland and a coastal place, in the version with the highest
    // curve (the tide version draws it at two thirds of the height), and the charts whose curve
    // once ran up through the heading.
    struct Row {
        chart::ChartPlace place;
        ChartMode mode;
    };
    const Row rows[] = {
        {   concord(),    ChartMode::InlandPlain},
        {doverPoint(), ChartMode::CoastalSpecies},
    };
    int highest = 0; // the most activity, in pixels, that a chart had for its plot
    for (const Row& row : rows) {
        for (int day = 0; day < 365; ++day) {
            const std::chrono::year_month_day date{
                std::chrono::sys_days{std::chrono::year{2027} / 1 / 1} + std::chrono::days{day}};
            SCOPED_TRACE(row.place.name + " " + std::to_string(day));
            auto r = request(row.place, static_cast<int>(static_cast<unsigned>(date.month())) - 1,
                             static_cast<int>(static_cast<unsigned>(date.day())), 2027);
            r.mode = row.mode;
            const auto image = render(r, Adapter::Vga);
            EXPECT_EQ(curvePixelsAboveThePlot(image), 0);
            const chart::ChartLayout& layout = chart::chartLayout(chart::ScreenClass::Rows480);
            for (float a : chart::chartState().activity)
                highest =
                    std::max(highest, static_cast<int>(a) - (layout.curveBase - layout.plotTop));
            platform::bgi::closegraph();
        }
    }
    // Some of these charts have more activity than their plot holds: the clipping was seen.
    EXPECT_GT(highest, 0);
}

TEST_F(Render, ChartsWhoseCurveRanThroughTheHeading) {
    struct Row {
        int year, month, day;
        ChartMode mode;
    };
    constexpr Row rows[] = {
        {2027, 0,  4, ChartMode::InlandSpecies},
        {2027, 0,  5, ChartMode::InlandSpecies},
        {2027, 0,  6,   ChartMode::InlandPlain},
        {1994, 9, 29, ChartMode::InlandSpecies},
        {1994, 9, 30, ChartMode::InlandSpecies},
        {2026, 0, 15,   ChartMode::InlandPlain},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.year) + "-" + std::to_string(row.month + 1) + "-" +
                     std::to_string(row.day));
        for (const Adapter adapter : {Adapter::Cga, Adapter::Ega, Adapter::Vga}) {
            auto r = request(concord(), row.month, row.day, row.year);
            r.mode = row.mode;
            EXPECT_EQ(curvePixelsAboveThePlot(render(r, adapter)), 0);
            platform::bgi::closegraph();
        }
    }
}
