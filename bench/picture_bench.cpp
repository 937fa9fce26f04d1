// One terminal picture frame of a full 640x480 screen in the symbols mode, the mode every
// terminal can show; a frame is made once per batch of keys on the chart.

#include "platform/graphics.h"
#include "platform/picture.h"

#include <benchmark/benchmark.h>

#include <string>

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
