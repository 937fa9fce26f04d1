// The chart frame: scales, title, heading, screen frame, column clock and captions, hour marks,
// the vertical scale with its labels, the mean-level lines and the species legend.

#include "chart/detail/drawing.h"

#include "date/date.h"
#include "graphics/graphics.h"

#include <algorithm>
#include <cstdio>

namespace chart::detail {

namespace bgi = platform::bgi;

namespace {

// What the tide scale says. A tide station's own place names its datum, the zero of its
// heights, and reads in the unit asked for; the edition's coastal entries keep their scale in
// feet from "Ocean MSL".
struct TideScaleTexts {
    std::string title;
    // A view, not a copy, so it may only point at text that outlives the struct: here a literal or
    // tides::HeightDatum, never a string local to tideScaleTexts().
    std::string_view zeroLine;
    tides::HeightUnit unit = tides::HeightUnit::Feet;
};

TideScaleTexts tideScaleTexts(const ChartRequest& request) {
    const tides::HeightUnit unit = chartHeightUnit(request);
    // Without a datum the title is fixed to feet while drawScale() still converts by `unit`, so
    // heading and numbers agree only as long as chartHeightUnit() gives Feet for such a place.
    if (!namesTideDatum(request.place))
        return {"Height (ft)", "Ocean MSL", unit};
    const std::string datum(tides::HeightDatum);
    return {"Height (" + std::string(tides::unitSymbol(unit)) + " " + datum + ")",
            tides::HeightDatum, unit};
}

} // namespace

// Runs before drawHourMark(), drawScale() and drawSpeciesLegend(): besides drawing the frame it
// stores the screen class, scale, day captions and chart clock that they read from the state.
void buildChartFrame(ChartState& state) {
    const ChartRequest& request = state.request;
    // Set before currentLayout() is called, because the layout is picked by screen class.
    state.screenClass = screenClassFor(state.screenHeight);
    const ChartLayout& rows = currentLayout(state);

    if (state.mode == ChartMode::CoastalTide && request.place.tideStation != nullptr)
        state.meanLevelFeet = tides::meanLevelFeet(*request.place.tideStation);
    state.scaleTop = chartScaleTop(state.mode, request.place);
    // Rows per scale unit; a row is then value * pixelsPerUnit + a zero row. Rows grow downward,
    // so positive values land above zero only when scaleHeight is negative. The sign carries
    // through to the labels, the mean-level line and the species leaders, which all multiply by
    // this factor.
    state.pixelsPerUnit = static_cast<float>(rows.scaleHeight) / state.scaleTop;
    state.activity.fill(0.0f);
    pause(state, 500);

    const std::string title = chartTitle(request.place.name, request.year);
    bgi::setcolor(bgi::WHITE);
    bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
    labelTextStyle(state);
    bgi::outtextxy(state.screenWidth / 2, 0, title);

    bgi::setfillstyle(bgi::EMPTY_FILL, bgi::BLACK); // every later bar clears
    bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
    bgi::rectangle(0, state.screenClass == ScreenClass::Rows200 ? 8 : 10, state.screenWidth,
                   state.screenHeight);

    const date::CivilDate start_day =
        date::civilDate(request.year, request.month, request.startDay);
    // The captions and the chart clock both derive from this one instant, which keeps the day
    // names in step with the columns.
    const platform::Instant midnight =
        startDayMidnight(start_day, platform::zoneOffsetSecondsWest(request.zone));
    state.dayLabels = dayCaptions(midnight, request.zone);
    state.chartClock = firstColumnInstant(midnight);

    headingTextStyle(state);
    bgi::setcolor(bgi::WHITE);
    bgi::outtextxy(state.screenWidth / 2, state.screenClass == ScreenClass::Rows200 ? 9 : 16,
                   "Tidewick's Fishin' Prediction");
    bgi::line(1, rows.bottomLineY, state.screenWidth - 1, rows.bottomLineY);

    labelTextStyle(state);
    showStatus(state, "Performing Astronomy Calculations ...");
    // A rebuild with the flag already set reuses the days, events and lit fraction held in the
    // state. The flag is only read here.
    if (!state.astronomyDone) {
        ChartAstronomy sky = computeChartAstronomy(request.place, start_day, request.zone,
                                                   [&state] { toggleWorking(state); });
        state.days = sky.days;
        state.events = std::move(sky.events);
        state.litFraction = sky.litFraction;
    }
    drawMoonLegend(state);
    if (state.mode == ChartMode::CoastalTide)
        showStatus(state, "Calculating Oceanographics and Plotting ...");
    else
        showStatus(state, "Calculating Predictions ...");
    bgi::setcolor(bgi::YELLOW);
    bgi::line(1, rows.plotTop, state.screenWidth - 1, rows.plotTop);
}

// `day` indexes state.dayLabels and is used only at hour 0. The "N", "4" and "8" branches set no
// style or justification of their own; they rely on the centred label style that buildChartFrame()
// and the end of this function leave behind.
void drawHourMark(const ChartState& state, int column, int hour, int day) {
    const ChartLayout& rows = currentLayout(state);
    // The previous mark left XOR_PUT on, in which a tick crossing pixels already drawn would mix
    // with their colour instead of covering it.
    bgi::setwritemode(bgi::COPY_PUT);
    bgi::setcolor(bgi::YELLOW);
    bool longTick = false;
    if (hour == 0) {
        captionTextStyle(state);
        bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
        bgi::outtextxy(column + 35, rows.statusBottom,
                       state.dayLabels[static_cast<std::size_t>(day)]);
        restoreLabelUserSize(state);
        // A midnight at column 50 or less, close to the left border, gets its caption and "M" but
        // no thick divider.
        if (column > 50) {
            bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::THICK_WIDTH);
            bgi::line(column, rows.midnightTop, column, rows.curveBase);
            // Back to normal width, or the hour tick below would come out thick as well.
            bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
        }
        bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
        labelTextStyle(state);
        bgi::outtextxy(column, rows.longTickBottom, "M");
    } else if (hour == 12) {
        bgi::outtextxy(column, rows.longTickBottom, "N");
    } else if (hour == 4 || hour == 16) {
        bgi::outtextxy(column, rows.hourDigitY, "4");
        longTick = true;
    } else if (hour == 8 || hour == 20) {
        bgi::outtextxy(column, rows.hourDigitY, "8");
        longTick = true;
    }
    bgi::line(column, rows.hourTickTop, column,
              longTick ? rows.longTickBottom : rows.shortTickBottom);
    // Left on for what is drawn next: in XOR mode, drawing the same line twice restores the pixels
    // under it.
    bgi::setwritemode(bgi::XOR_PUT);
    bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
    labelTextStyle(state);
}

void drawScale(const ChartState& state) {
    const ChartLayout& rows = currentLayout(state);
    const bool tide = state.mode == ChartMode::CoastalTide;
    const TideScaleTexts texts = tideScaleTexts(state.request);
    bgi::setcolor(bgi::LIGHTGREEN);
    labelTextStyle(state);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    const bool current = tide && state.request.place.currentStation != nullptr;
    bgi::outtextxy(4, rows.scaleTitleY, current ? "Speed (kn)" : tide ? texts.title : "Best");
    // Labels step down by a quarter of scaleTop, from +scaleTop at k = 0 through zero at k = 4 to
    // -0.75 * scaleTop at k = 7; the bottom end, -scaleTop, gets none.
    for (int k = 0; k < 8; ++k) {
        const float value = state.scaleTop * (1.0f - static_cast<float>(k) / 4.0f);
        const int row = static_cast<int>(value * state.pixelsPerUnit + rows.scaleZeroY);
        char label[24];
        if (tide) {
            if (k == 4)
                continue; // the zero line carries its name (or "Slack") instead
            // Only the printed number is converted; the row was already worked out in the scale's
            // own unit. A label at 4 feet stays on its row and reads +1.22 in metres.
            std::snprintf(label, sizeof label, "%+2.*f",
                          texts.unit == tides::HeightUnit::Metres ? 2 : 1,
                          tides::inUnit(value, texts.unit));
        } else {
            // The "Best" scale reads 100 at the top down to 12.5 at its lowest label.
            const float best = state.scaleTop * (1.0f - static_cast<float>(k) / 8.0f);
            // Halves the step of the row's value: with scaleTop 100, the row of value 0 (k = 4)
            // reads 50.0 and the row of value -75 (k = 7) reads 12.5.
            std::snprintf(label, sizeof label, "%2.1f", static_cast<double>(best));
        }
        bgi::outtextxy(3, row, label);
    }
    if (tide) {
        const int x = state.screenClass == ScreenClass::Rows200 ? 27 : 8;
        const int percent = state.request.place.tideHeightPercent;
        bgi::setcolor(bgi::LIGHTCYAN);
        // Not scaleZeroY, which the labels above count from: the line has to share its zero with
        // the tide and the species leaders.
        const int zero = tideZeroRow(state);
        bgi::line(2, zero, state.screenWidth - 1, zero);
        if (current) {
            // Flood above the line, ebb below it; no mean level to mark.
            bgi::outtextxy(x, zero + 2, "Slack");
            // This early return has to repeat the function's ending, the legend and the centred
            // justification, since later text counts on both being done.
            if (showsSpecies(state.mode))
                drawSpeciesLegend(state);
            bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
            return;
        }
        bgi::outtextxy(x, zero + 2, texts.zeroLine);
        bgi::setlinestyle(bgi::DASHED_LINE, 0, bgi::NORM_WIDTH);
        const int local = static_cast<int>(state.meanLevelFeet * state.pixelsPerUnit *
                                           static_cast<float>(percent) / 100.0f) +
                          zero;
        bgi::outtextxy(x, local - 10, "Local MSL");
        bgi::line(2, local, state.screenWidth - 1, local);
        bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
    }
    if (showsSpecies(state.mode))
        drawSpeciesLegend(state);
    bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
}

// Needs the clock, scale and empty fill style set by buildChartFrame(). It leaves the text
// left-justified, so drawScale() centres it again afterwards.
void drawSpeciesLegend(const ChartState& state) {
    const ChartLayout& rows = currentLayout(state);
    const std::span<const SpeciesSeason> list = speciesListFor(state.mode);
    const int count = static_cast<int>(list.size());
    // Measured in the font selected at the call, so the label style must already be on;
    // drawScale() selects it.
    const int nameWidth = bgi::textwidth("Spanish Mackerel"); // the longest name of the table
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    const std::vector<RankedSpecies> ranked =
        rankSpecies(list, speciesLegendDay(state.chartClock, state.request.zone));
    const float top = rows.scaleZeroY + state.pixelsPerUnit * 100.0f;
    const float lineHeight = static_cast<float>(state.textHeightH);

    bgi::setwritemode(bgi::COPY_PUT);
    for (int i = 0; i < count; ++i) {
        // Entries are 1.5 text heights apart, starting 3 below `top`. With a text height of 8 they
        // begin 24, 36, 48 rows down, and each bar ends where the next one starts, clearing one
        // unbroken strip.
        const int nameTop =
            static_cast<int>(top + (1.5f * static_cast<float>(i) + 3.0f) * lineHeight);
        bgi::bar(550, nameTop, 562,
                 static_cast<int>(static_cast<float>(nameTop) + 1.5f * lineHeight));
        bgi::setcolor(bgi::LIGHTGREEN);
        bgi::outtextxy(636 - nameWidth, nameTop, ranked[static_cast<std::size_t>(i)].species->name);
    }
    // Leader lines at each species' level on the "Best" scale (level L at value 2L - 100); the
    // higher ranks, drawn first, get the shorter horizontal parts.
    bgi::setcolor(bgi::LIGHTCYAN);
    for (int i = 0; i < count; ++i) {
        // A season can read above 100 (the segment ending on a breakpoint's own day overshoots):
        // its leader runs along the top of the scale rather than up through the heading.
        const int level = std::min(ranked[static_cast<std::size_t>(i)].level, 100);
        // Level 50 falls on the zero row and level 75 at value 50, halfway to the top of a
        // 100-unit scale.
        const int y =
            static_cast<int>(2.0f * static_cast<float>(level - 50) * state.pixelsPerUnit) +
            tideZeroRow(state);
        bgi::moveto(80, y);
        // The bend lies (count - i) * 10 pixels left of the common end column 626 - nameWidth.
        // With five species the first turns 50 pixels before it and the last 10, which staggers
        // the slanted parts. Each then ends one text height below the top of its name.
        bgi::linerel(546 - nameWidth - (count - i) * 10, 0);
        bgi::lineto(626 - nameWidth,
                    static_cast<int>(top + (1.5f * static_cast<float>(i) + 4.0f) * lineHeight));
    }
    bgi::setwritemode(bgi::XOR_PUT);
}

} // namespace chart::detail
