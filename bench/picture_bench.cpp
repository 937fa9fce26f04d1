// One terminal picture frame of a full 640x480 screen in the symbols mode, the mode every
// terminal can show; a frame is made once per batch of keys on the chart. And what a cursor
// step on a real chart sends in each mode.

#include "bench_places.h"
#include "chart/chart.h"
#include "graphics/graphics.h"
#include "terminal/headless.h"
#include "terminal/picture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A screen with what a chart has: a frame, lines across, a curve, bars and text.
void drawChartLikeScreen() {
    using namespace platform::bgi;
    platform::setAdapterOverride(platform::Adapter::Vga);
    registerfarbgidriver(LinkedDriver::EgaVga);
    registerfarbgifont(LinkedFont::Triplex);
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    setcolor(WHITE);
    rectangle(0, 10, 639, 479);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(319, 0, "Chart of Dover Point Predictions");
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    outtextxy(319, 16, "Prediction");
    setcolor(YELLOW);
    line(1, 79, 638, 79);
    for (int c = 1; c < 639; ++c) {
        setcolor(LIGHTBLUE);
        putpixel(c, 263 + (c * 7 % 120) - 60, LIGHTBLUE);
        setcolor(c % 240 < 130 ? YELLOW : BLACK);
        line(c, 448, c, 457);
        setcolor(c % 240 > 60 && c % 240 < 200 ? LIGHTRED : BLACK);
        line(c, 458, c, 467);
    }
    setcolor(WHITE);
    moveto(1, 446);
    for (int c = 1; c < 639; c += 4)
        lineto(c, 446 - (c * 13 % 300));
}

void BM_SymbolsFrame640x480(benchmark::State& state) {
    drawChartLikeScreen();
    platform::PictureTarget target;
    target.columns = 80;
    target.rows = 24;
    target.colours = platform::SymbolColours::Palette256;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string frame = platform::renderPicture(
            platform::framebuffer(), platform::PictureProtocol::Symbols, target);
        bytes = frame.size();
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    platform::bgi::closegraph();
}
BENCHMARK(BM_SymbolsFrame640x480)->Unit(benchmark::kMillisecond);

} // namespace

// ---- A cursor step on a real chart -----------------------------------------------------------

// The Concord chart of 21 June on VGA, as the chart's key loop shows it.
void openConcordChart() {
    platform::setAdapterOverride(platform::Adapter::Vga);
    platform::startHeadless();
    benchmark::DoNotOptimize(
        chart::renderChart(chart::chartState(), bench_places::concordMidsummer()));
}

// What one Left key draws: the cursor line off its column and on the next (exclusive-or, from
// the curve's base to the plot's top), and the new time in the readout box at the top right.
void cursorStep(int from, int to, const std::string& readout) {
    using namespace platform::bgi;
    constexpr int PlotTop = 79, CurveBase = 446; // the VGA layout
    setwritemode(XOR_PUT);
    setcolor(WHITE);
    line(from, CurveBase, from, PlotTop);
    line(to, CurveBase, to, PlotTop);
    setwritemode(COPY_PUT);
    setfillstyle(EMPTY_FILL, BLACK);
    bar(639 - 66, 18, 639 - 2, 25);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(639 - 34, 18, readout.c_str());
}

// Bytes a cursor step sends (strips of the changed cells) next to a whole frame, for a
// terminal of 80 x 24 cells of 8 x 16 pixels.
void BM_CursorStep(benchmark::State& state, platform::PictureProtocol protocol) {
    openConcordChart();
    platform::PictureTarget target;
    target.columns = 80;
    target.rows = 24;
    target.cell_width_px = 8;
    target.cell_height_px = 16;
    target.colours = platform::SymbolColours::Palette256;
    const std::size_t whole =
        platform::renderPicture(platform::framebuffer(), protocol, target).size();
    int column = 400;
    cursorStep(column, column, "0:00"); // the cursor shown once
    std::size_t bytes = 0;
    std::size_t steps = 0;
    for (auto _ : state) {
        const platform::FramebufferView before = platform::framebuffer();
        const std::vector<std::uint8_t> shown(before.pixels.begin(), before.pixels.end());
        cursorStep(column, column - 1,
                   std::to_string(column % 24) + ":" + std::to_string(column % 6) + "0");
        --column;
        if (column < 100)
            column = 400;
        const platform::PictureChanges changes =
            platform::renderPictureChanges(shown, platform::framebuffer(), protocol, target);
        bytes += changes.whole_needed ? whole : changes.bytes.size();
        ++steps;
        benchmark::DoNotOptimize(changes.bytes.data());
    }
    state.counters["bytes_per_step"] = static_cast<double>(bytes) / static_cast<double>(steps);
    state.counters["whole_frame_bytes"] = static_cast<double>(whole);
    platform::bgi::closegraph();
    platform::stopHeadless();
    platform::setAdapterOverride(std::nullopt);
}
BENCHMARK_CAPTURE(BM_CursorStep, symbols, platform::PictureProtocol::Symbols)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CursorStep, sixel, platform::PictureProtocol::Sixel)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CursorStep, kitty, platform::PictureProtocol::Kitty)
    ->Unit(benchmark::kMillisecond);
