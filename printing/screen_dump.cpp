// The screen dump: the chart turned by 90 degrees, scaled to 8.00 inches along the paper and
// packed into a printer's bit-image format, as column bands (dot-matrix heads) or raster rows
// (page and ink-jet printers).

#include "printing/printing.h"

#include <algorithm>
#include <new>

namespace printing {

namespace {

// Printed length along the screen's x axis, in hundredths of an inch (the chart lies along the
// paper, so this is the length down the page).
constexpr int PrintedLength_hundredths = 800;
// The image is moved one inch right and down through the template's offset string.
constexpr int ImageOffset_hundredths = 100;

// Ink pass of each screen colour on the colour ribbon (pass 7 is never printed).
constexpr std::array<int, 16> InkPass = {7, 3, 6, 2, 5, 1, 4, 7, 0, 3, 6, 2, 5, 1, 4, 7};
static_assert(InkPass.size() == 16);

// A colour ribbon's passes: ESC r n selects ink n, a carriage return ends the pass's line.
constexpr std::uint8_t Esc = 0x1B;
constexpr std::uint8_t SelectInk = 'r';
constexpr std::uint8_t CarriageReturn = 0x0D;

// Colours 0-7 are paper, 8-15 print.
bool printedColour(int colour) {
    return colour >= 8;
}

// Walks a ColumnMap: calls run(screenRow, firstColumn, length) for every run of columns.
template <typename Run> void walkColumnMap(const ColumnMap& map, int y0, Run&& run) {
    int y = y0;
    int column = 0;
    for (std::uint8_t entry : map) {
        if (entry == 0)
            break;
        y += entry >> 4;
        int length = entry & 0x0F;
        if (length > 0)
            run(y, column, length);
        column += length;
    }
}

struct Job {
    PrintJob out;
    const ScreenImage& screen;
    DumpGeometry g;
    ColumnMap map;
};

void columnBands(Job& job) {
    const PrinterTemplate& t = *job.out.printer;
    const int pins = t.pinsPerPass;
    const int bits = t.bitsPerByte;
    const int passes = std::max(1, t.inkCount - 1);
    const bool colourRibbon = t.inkCount > 2;
    std::vector<int> pinColumn(static_cast<std::size_t>(pins));
    std::vector<int> pinColour(static_cast<std::size_t>(pins));

    for (int band = 0; band < job.g.lines; band += pins) {
        for (int p = 0; p < pins; ++p) {
            int r = band + p;
            pinColumn[static_cast<std::size_t>(p)] =
                r < job.g.lines ? screenColumnOfRow(job.g, r) : -1;
        }
        for (int k = 0; k < passes; ++k) {
            if (colourRibbon) {
                sendByte(job.out, Esc);
                sendByte(job.out, SelectInk);
                sendByte(job.out, static_cast<std::uint8_t>(k));
            }
            job.out.columns = job.g.columns;
            job.out.dataBytes = roundedRatio(job.g.columns, pins, bits);
            expandCommand(job.out, t.lineStartString);
            walkColumnMap(job.map, 0, [&](int y, int, int length) {
                // One read per pin per run; a pin on the same screen column as the pin above
                // shows the same pixel.
                for (std::size_t p = 0; p < pinColour.size(); ++p) {
                    int x = pinColumn[p];
                    if (x < 0)
                        pinColour[p] = -1;
                    else if (p > 0 && x == pinColumn[p - 1])
                        pinColour[p] = pinColour[p - 1];
                    else
                        pinColour[p] = job.screen.pixel(x, y);
                }
                for (int c = 0; c < length; ++c) {
                    unsigned byte = 0;
                    int filled = 0;
                    for (int colour : pinColour) {
                        bool dot = colour >= 0 &&
                                   (colourRibbon ? InkPass[colour] == k : printedColour(colour));
                        // Bits fill from bit 7 down, top pin first.
                        if (dot)
                            byte |= 0x80u >> filled;
                        if (++filled == bits) {
                            transformGraphicsByte(job.out, static_cast<std::uint8_t>(byte));
                            byte = 0;
                            filled = 0;
                        }
                    }
                    if (filled > 0)
                        transformGraphicsByte(job.out, static_cast<std::uint8_t>(byte));
                }
            });
            if (colourRibbon)
                sendByte(job.out, CarriageReturn);
        }
        expandCommand(job.out, t.lineEndString);
    }
}

void rasterRows(Job& job) {
    const PrinterTemplate& t = *job.out.printer;
    const int planes = std::clamp(job.out.planeCount, 1, 4);
    const int rowBytes = (job.g.columns + 7) / 8;
    std::vector<std::vector<std::uint8_t>> row(static_cast<std::size_t>(planes),
                                               std::vector<std::uint8_t>(rowBytes));
    int previousX = -1;
    bool previousBuilt = false;

    for (int r = 0; r < job.g.lines; ++r) {
        int x = screenColumnOfRow(job.g, r);
        if (x == previousX && previousBuilt) {
            previousBuilt = false; // the row after a repeated one is built anew
        } else {
            for (auto& plane : row)
                std::fill(plane.begin(), plane.end(), std::uint8_t{0});
            walkColumnMap(job.map, 0, [&](int y, int first, int length) {
                int colour = job.screen.pixel(x, y);
                for (int c = first; c < first + length; ++c) {
                    auto bit = static_cast<std::uint8_t>(0x80u >> (c % 8));
                    if (planes == 1) {
                        if (printedColour(colour))
                            row[0][static_cast<std::size_t>(c / 8)] |= bit;
                    } else {
                        for (int i = 0; i < planes; ++i)
                            if (colour & (1 << i))
                                row[static_cast<std::size_t>(i)][static_cast<std::size_t>(c / 8)] |=
                                    bit;
                    }
                }
            });
            previousBuilt = true;
        }
        previousX = x;
        for (int i = 0; i < planes; ++i) {
            job.out.columns = job.g.columns;
            job.out.dataBytes = rowBytes;
            job.out.plane = i + 1;
            expandCommand(job.out, t.lineStartString);
            for (std::uint8_t b : row[static_cast<std::size_t>(i)])
                transformGraphicsByte(job.out, b);
            expandCommand(job.out, t.lineEndString);
        }
    }
}

} // namespace

// ---- Geometry --------------------------------------------------------------------------------

DumpGeometry dumpGeometry(const PrinterTemplate& printer, int width, int height) {
    DumpGeometry g;
    g.width = width;
    g.height = height;
    const int x = PrintedLength_hundredths;
    // The printed width follows from the screen's 4:3 shape, whatever its pixel counts.
    const std::int64_t y =
        std::int64_t{x} * (std::int64_t{height} * 3 * width) / (std::int64_t{width} * 4 * height);
    g.lines = roundedRatio(x, printer.verticalDpi, 100);
    g.columns = roundedRatio(static_cast<std::int32_t>(y), printer.horizontalDpi, 100);
    g.sx = roundedRatio(g.lines, 1000, width);
    g.sy = roundedRatio(g.columns, 1000, height);
    return g;
}

int screenColumnOfRow(const DumpGeometry& g, int r) {
    return std::min(roundedRatio(g.lines - 1 - r, 1000, g.sx), g.width - 1);
}

int screenRowOfColumn(const DumpGeometry& g, int c) {
    return std::min(roundedRatio(c, 1000, g.sy), g.height - 1);
}

ColumnMap buildColumnMap(const DumpGeometry& g) {
    ColumnMap map;
    int previousY = 0;
    int c = 0;
    while (c < g.columns) {
        int y = screenRowOfColumn(g, c);
        int length = 1;
        while (c + length < g.columns && screenRowOfColumn(g, c + length) == y)
            ++length;
        int advance = y - previousY;
        // Wider steps and runs than the 4-bit fields hold are split into several entries.
        while (advance > 15) {
            map.push_back(0xF0);
            advance -= 15;
        }
        int left = length;
        while (left > 0) {
            int part = std::min(left, 15);
            map.push_back(static_cast<std::uint8_t>(part | (advance << 4)));
            advance = 0;
            left -= part;
        }
        previousY = y;
        c += length;
    }
    map.push_back(0);
    return map;
}

// ---- The dump --------------------------------------------------------------------------------

namespace {

PrintResult jobResult(JobError error) {
    switch (error) {
    case JobError::None:
        return {};
    case JobError::Open:
        return {error, "the printer port could not be opened"};
    case JobError::NoMethod:
        return {error, "its template fits no printing method"};
    case JobError::Memory:
        return {error, "there is not enough memory for the job"};
    case JobError::Template:
        return {error, "its template has a bad placeholder"};
    case JobError::ShortWrite:
        return {error, "the printer took only part of the job"};
    }
    return {error, "the job failed"};
}

} // namespace

PrintResult dumpScreen(const ScreenImage& screen, const PrinterTemplate& printer,
                       const BlockWriter& writer) {
    if (printer.pinsPerPass == 0 || printer.bitsPerByte == 0 || screen.width <= 0 ||
        screen.height <= 0)
        return jobResult(JobError::NoMethod);
    Job job{startJob(printer, writer, screen.videoMode),
            screen,
            dumpGeometry(printer, screen.width, screen.height),
            {}};
    try {
        job.map = buildColumnMap(job.g);
    } catch (const std::bad_alloc&) {
        return jobResult(JobError::Memory);
    }

    expandCommand(job.out, printer.initString);
    sendOffset(job.out, printer.offsetString, ImageOffset_hundredths, ImageOffset_hundredths);
    expandCommand(job.out, printer.graphicsOnString);
    if (printer.pinsPerPass == 1)
        rasterRows(job);
    else
        columnBands(job);
    expandCommand(job.out, printer.graphicsOffString);
    expandCommand(job.out, printer.formFeedString);
    expandCommand(job.out, printer.pageEndString);
    expandCommand(job.out, printer.resetString);
    flushJob(job.out);
    return jobResult(job.out.error);
}

} // namespace printing
