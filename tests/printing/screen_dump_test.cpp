// The screen dump: sizes, the exact stream of the Epson MX-80, and every model's stream decoded
// back into a bitmap and compared with the turned, scaled screen.

#include "graphics/png_image.h"
#include "platform/printer_port.h"
#include "printing/printing.h"

#include "printer_jobs.h"
#include "tests/support/absent_parallel_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using printing::PrinterTemplate;
using printing_test::Bytes;
using printing_test::indexOf;
using printing_test::printerNamed;

// A chart-sized screen whose neighbouring pixels differ, so a dot taken from the wrong pixel
// shows.
struct TestScreen {
    // Zero is allowed for both sizes: the colour table is then empty and the fill loops do
    // nothing, which gives a test a screen without a picture.
    int width;
    int height;
    // One byte for a pixel, row after row: pixel (x, y) is at y * width + x and holds a colour
    // from 0 to 15.
    std::vector<std::uint8_t> colours;
    int videoMode;

    // The default mode goes with the 640 x 480 screens here. Tests with 350 or 200 rows pass 16 or
    // 14, since the mode is handed to the job along with the picture.
    TestScreen(int w, int h, int mode = 18)
        : width(w), height(h), colours(static_cast<std::size_t>(w * h)), videoMode(mode) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Unsigned arithmetic wraps, so the products are well defined however large they
                // get. The pattern depends on x and y alone, so a failing dot can be reproduced.
                unsigned v = static_cast<unsigned>(x) * 2654435761u ^
                             static_cast<unsigned>(y) * 40503u * 2246822519u;
                // Bits 13 to 16 of the mixed value make the colour; the mask keeps it below 16,
                // which InkPass needs as an index.
                colours[static_cast<std::size_t>(y * w + x)] =
                    static_cast<std::uint8_t>((v >> 13) & 15);
            }
    }
    printing::ScreenImage image() const { return {width, height, videoMode, colours}; }
};

// What a dump produced: its status, all bytes joined in the order sent, and how many blocks they
// came in.
struct Dump {
    printing::JobError error = printing::JobError::None;
    Bytes bytes;
    // Counts calls of the sink, not bytes, so a test can check how the stream was cut into blocks.
    int writes = 0;
};

// Runs the real dump with a sink that appends each block to d.bytes. The sink returns the full
// block size, which reports that everything was taken.
Dump dump(const TestScreen& screen, const PrinterTemplate& printer) {
    Dump d;
    d.error = printing::dumpScreen(screen.image(), printer, [&d](std::span<const std::uint8_t> b) {
                  ++d.writes;
                  d.bytes.insert(d.bytes.end(), b.begin(), b.end());
                  return b.size();
              }).status;
    return d;
}

// What a template sends for the commands that fill does, with the job's values set by it.
template <typename Fill>
Bytes expansion(const PrinterTemplate& printer, int videoMode, Fill&& fill) {
    // The job writes into this buffer, so it is declared first and outlives the job. The flush
    // below must come before the return, or bytes still held by the job would be missing from the
    // result.
    Bytes out;
    printing::PrintJob job = printing_test::memoryJob(printer, &out, videoMode);
    fill(job);
    printing::flushJob(job);
    return out;
}

// Mirrors the bit order: bit i moves to bit 7 - i. For example 0x01 becomes 0x80 and 0x06 becomes
// 0x60.
std::uint8_t reverse8(std::uint8_t b) {
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i))
            r |= static_cast<std::uint8_t>(0x80 >> i);
    return r;
}

// Reads a printer stream the way the printer would, for the parts a test names.
class StreamReader {
  public:
    // Keeps references, so the stream and the template must outlive the reader.
    StreamReader(const Bytes& bytes, const PrinterTemplate& printer)
        : bytes_(bytes), printer_(printer) {}

    // The length is checked first because std::equal would otherwise read past the stream. A
    // failed ASSERT leaves just this function, with the position unmoved; callers that loop have
    // to ask HasFatalFailure themselves.
    void expect(const Bytes& what, const char* where) {
        ASSERT_LE(pos_ + what.size(), bytes_.size()) << where;
        ASSERT_TRUE(std::equal(what.begin(), what.end(), bytes_.begin() + pos_))
            << where << " at byte " << pos_;
        pos_ += what.size();
    }
    // One graphics byte with the template's transform undone.
    std::uint8_t graphicsByte() {
        // A short stream is a non-fatal failure and reads as a blank byte, so the caller's loops
        // can run on without reading past the end.
        if (pos_ >= bytes_.size()) {
            ADD_FAILURE() << "stream ends inside graphics data";
            return 0;
        }
        std::uint8_t b = bytes_[pos_++];
        // An escapeByte of 0 means the template has none. Otherwise a data byte equal to it must
        // appear twice, and the second copy is skipped so that the pair counts as one graphics
        // byte.
        if (printer_.escapeByte != 0 && b == printer_.escapeByte) {
            EXPECT_EQ(bytes_.at(pos_), b) << "escape byte not doubled at " << pos_;
            ++pos_;
        }
        // The steps undo the transform from the last to the first: take off the addend, clear the
        // fixed bits, shift back, then mirror. The cast makes the subtraction wrap at 256: a byte
        // of 0x02 with an addend of 0x3F gives 0xC3.
        unsigned v = static_cast<std::uint8_t>(b - printer_.addend);
        v &= ~static_cast<unsigned>(printer_.orMask);
        v >>= printer_.shiftCount;
        return printer_.reverseBits ? reverse8(static_cast<std::uint8_t>(v))
                                    : static_cast<std::uint8_t>(v);
    }
    // True when nothing is left over, so surplus bytes after the trailer are noticed too.
    bool atEnd() const { return pos_ == bytes_.size(); }

  private:
    const Bytes& bytes_;
    const PrinterTemplate& printer_;
    std::size_t pos_ = 0;
};

// The ink pass that prints each screen colour, indexed by colour. Colours 9 to 15 repeat the
// passes of 1 to 7, while 0 and 8 differ. A value that is not below the number of passes matches
// none of them, so that colour must leave the paper blank.
constexpr std::array<int, 16> InkPass = {7, 3, 6, 2, 5, 1, 4, 7, 0, 3, 6, 2, 5, 1, 4, 7};

// Decodes a dump and compares every dot with the screen pixel it should show: output row r
// shows screen column x(r) (the right edge on top) and output column c screen row y(c).
void checkDecodedDump(const TestScreen& screen, const PrinterTemplate& printer,
                      const Bytes& bytes) {
    // The expected picture rests on the library's own geometry, so this decoder shows that the
    // stream agrees with it; the DumpGeometry test pins the sizes themselves.
    const printing::DumpGeometry g = printing::dumpGeometry(printer, screen.width, screen.height);
    // Takes an output row and column and gives the screen colour there. Both must lie inside the
    // geometry, so callers test the bounds before they call it.
    auto shown = [&](int r, int c) {
        return screen.colours[static_cast<std::size_t>(
            printing::screenRowOfColumn(g, c) * screen.width + printing::screenColumnOfRow(g, r))];
    };
    StreamReader in(bytes, printer);
    // The expected bytes come from the same template commands, expanded in the order a job sends
    // them: initialise, move to the offset, switch graphics on.
    in.expect(expansion(printer, screen.videoMode,
                        [&](printing::PrintJob& job) {
                            printing::expandCommand(job, printer.initString);
                            printing::sendOffset(job, printer.offsetString, 100, 100);
                            printing::expandCommand(job, printer.graphicsOnString);
                        }),
              "job header");
    int planes = 1;
    // Expanding the init string can set the job's plane count, so it is run once more just to read
    // that value; the bytes it returns are thrown away.
    expansion(printer, screen.videoMode, [&](printing::PrintJob& job) {
        printing::expandCommand(job, printer.initString);
        planes = job.planeCount;
    });
    // Differences are counted and reported once at the end, since a shifted picture would
    // otherwise print a failure for thousands of dots.
    int wrong = 0;
    // One pin in a pass means raster rows, with eight dots side by side in a byte. The other
    // branch handles bands, where a byte holds dots below one another.
    if (printer.pinsPerPass == 1) {
        // Rounded up to whole bytes: 600 columns need 75 bytes, and 900 need 113, the last with
        // four unused bits.
        const int rowBytes = (g.columns + 7) / 8;
        // The loop asks for a fatal failure because an ASSERT inside expect does not end this
        // function; without the test a lost position would be reported again for every row.
        for (int r = 0; r < g.lines && !::testing::Test::HasFatalFailure(); ++r) {
            // Planes count from 1, and the whole row is sent for one plane before the next begins.
            for (int plane = 1; plane <= planes; ++plane) {
                in.expect(expansion(printer, screen.videoMode,
                                    [&](printing::PrintJob& job) {
                                        // The line start command can contain these values, so they
                                        // must be set before it is expanded.
                                        job.columns = g.columns;
                                        job.dataBytes = rowBytes;
                                        job.planeCount = planes;
                                        job.plane = plane;
                                        printing::expandCommand(job, printer.lineStartString);
                                    }),
                          "row start");
                for (int b = 0; b < rowBytes; ++b) {
                    std::uint8_t byte = in.graphicsByte();
                    for (int k = 0; k < 8; ++k) {
                        // The highest bit is the leftmost dot, so byte 2 with k = 3 is column 19.
                        int c = b * 8 + k;
                        bool dot = (byte & (0x80 >> k)) != 0;
                        // The column test comes first: it keeps shown inside the picture and
                        // requires padding bits to be blank. With one plane, colours 8 to 15 make
                        // a dot. With several, plane n shows bit n - 1 of the colour, so colour 10
                        // (binary 1010) has dots in planes 2 and 4.
                        bool want =
                            c < g.columns &&
                            (planes == 1 ? shown(r, c) >= 8 : (shown(r, c) >> (plane - 1)) & 1);
                        wrong += dot != want;
                    }
                }
                // Still inside the plane loop, so the end command is expected once for each plane
                // of the row.
                in.expect(expansion(printer, screen.videoMode,
                                    [&](printing::PrintJob& job) {
                                        printing::expandCommand(job, printer.lineEndString);
                                    }),
                          "row end");
            }
        }
    } else {
        const int pins = printer.pinsPerPass;
        const int bits = printer.bitsPerByte;
        // Rounded up: 24 pins at 8 bits a byte take three bytes for a column, and 6 pins at 6 bits
        // take one.
        const int bytesPerColumn = (pins + bits - 1) / bits;
        // One or two inks need a single pass. Above that there is one pass fewer than there are
        // inks.
        const int passes = std::max(1, printer.inkCount - 1);
        // The last band may reach below the picture; its spare pins are checked as blank further
        // down.
        for (int band = 0; band < g.lines && !::testing::Test::HasFatalFailure(); band += pins) {
            for (int k = 0; k < passes; ++k) {
                // With more than two inks, the pass number is sent as a raw byte after the two
                // command bytes, ahead of the band's graphics.
                if (printer.inkCount > 2)
                    in.expect({0x1B, 'r', static_cast<std::uint8_t>(k)}, "ink selection");
                in.expect(expansion(printer, screen.videoMode,
                                    [&](printing::PrintJob& job) {
                                        job.columns = g.columns;
                                        job.dataBytes =
                                            printing::roundedRatio(g.columns, pins, bits);
                                        printing::expandCommand(job, printer.lineStartString);
                                    }),
                          "band start");
                // Band data runs column by column, and inside a column from the top byte to the
                // bottom one.
                for (int c = 0; c < g.columns; ++c) {
                    for (int b = 0; b < bytesPerColumn; ++b) {
                        std::uint8_t byte = in.graphicsByte();
                        for (int bit = 0; bit < 8; ++bit) {
                            // Pins count from the top of the band: with 8 bits a byte, byte 2 and
                            // bit 3 is pin 19.
                            int pin = b * bits + bit;
                            bool dot = (byte & (0x80 >> bit)) != 0;
                            bool want = false;
                            // Unused low bits, pins the head lacks and rows below the picture must
                            // all decode as blank. The same test keeps shown from being called
                            // with a row past the end.
                            if (bit < bits && pin < pins && band + pin < g.lines) {
                                int colour = shown(band + pin, c);
                                // A multi-ink printer must set the dot in exactly the pass InkPass
                                // gives for the colour; the others print colours 8 to 15 as dots.
                                want = printer.inkCount > 2 ? InkPass[colour] == k : colour >= 8;
                            }
                            wrong += dot != want;
                        }
                    }
                }
                // A bare carriage return ends an ink pass, so the next ink lands on the same band.
                // The paper must not advance until all passes are done.
                if (printer.inkCount > 2)
                    in.expect({0x0D}, "ink pass end");
            }
            in.expect(expansion(printer, screen.videoMode,
                                [&](printing::PrintJob& job) {
                                    printing::expandCommand(job, printer.lineEndString);
                                }),
                      "band end");
        }
    }
    EXPECT_EQ(wrong, 0) << "dots that differ from the screen";
    // The trailer's order is part of the check: leave graphics, eject the page, end the page, then
    // reset.
    in.expect(expansion(printer, screen.videoMode,
                        [&](printing::PrintJob& job) {
                            printing::expandCommand(job, printer.graphicsOffString);
                            printing::expandCommand(job, printer.formFeedString);
                            printing::expandCommand(job, printer.pageEndString);
                            printing::expandCommand(job, printer.resetString);
                        }),
              "job trailer");
    EXPECT_TRUE(in.atEnd());
}

// The printout is turned, so lines follow the screen's width and columns its height. The scales
// are thousandths of a dot per pixel, rounded: 576 lines for 640 pixels give sx 900, and 360
// columns for 350 rows give 1028.57, hence sy 1029.
TEST(DumpGeometry, SizesOfTheTurnedPrintout) {
    struct Case {
        std::string_view printer;
        int width, height, lines, columns, sx, sy;
    };
    constexpr Case cases[] = {
        {         "Epson MX-80", 640, 480,  576,  360,  900,  750},
        {         "Epson MX-80", 640, 350,  576,  360,  900, 1029}, // the same 8.00 x 6.00 inches
        {         "Epson MX-80", 640, 200,  576,  360,  900, 1800},
        {        "Brother HL-8", 640, 480,  800,  600, 1250, 1250},
        {         "HP LaserJet", 640, 480, 1200,  900, 1875, 1875},
        {"Toshiba PageLaser 12", 640, 480, 2400, 1800, 3750, 3750},
        {            "DEC LA50", 640, 480,  576,  864,  900, 1800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printer) + " " + std::to_string(c.height));
        printing::DumpGeometry g =
            printing::dumpGeometry(printerNamed(c.printer), c.width, c.height);
        EXPECT_EQ(g.lines, c.lines);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.sx, c.sx);
        EXPECT_EQ(g.sy, c.sy);
        // The right edge of the screen prints at the top, its top at the left.
        EXPECT_EQ(printing::screenColumnOfRow(g, 0), c.width - 1);
        EXPECT_EQ(printing::screenColumnOfRow(g, c.lines - 1), 0);
        EXPECT_EQ(printing::screenRowOfColumn(g, 0), 0);
        EXPECT_EQ(printing::screenRowOfColumn(g, c.columns - 1), c.height - 1);
    }
}

// A map byte holds the rows to step down in its high four bits and the number of columns that show
// that row in its low four. 0x13 means one row down, then three columns. A zero byte ends the map.
TEST(ColumnMap, RunsCoverEveryColumnAndFollowTheScreenRows) {
    for (std::string_view name : {"Epson MX-80", "Brother HL-8", "Toshiba PageLaser 12"}) {
        for (int height : {480, 350, 200}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(height));
            printing::DumpGeometry g = printing::dumpGeometry(printerNamed(name), 640, height);
            printing::ColumnMap map = printing::buildColumnMap(g);
            ASSERT_FALSE(map.empty());
            EXPECT_EQ(map.back(), 0);
            int y = 0;
            int c = 0;
            for (std::size_t i = 0; i + 1 < map.size(); ++i) {
                // A zero before the end would stop a reader early and lose the remaining columns.
                ASSERT_NE(map[i], 0);
                // The step comes before the columns it applies to, so y already names the row
                // shown when the run is compared.
                y += map[i] >> 4;
                for (int k = 0; k < (map[i] & 15); ++k, ++c)
                    EXPECT_EQ(y, printing::screenRowOfColumn(g, c)) << "column " << c;
            }
            EXPECT_EQ(c, g.columns);
            EXPECT_LE(y, height - 1);
        }
    }
}

TEST(ScreenDump, EpsonMx80StreamOnAVgaScreen) {
    TestScreen screen(640, 480);
    Dump d = dump(screen, printerNamed("Epson MX-80"));
    ASSERT_EQ(d.error, printing::JobError::None);
    const Bytes header = {0x1B, 'A', 0x08};
    const Bytes trailer = {0x1B, '2', 0x0C, 0x1B, 0x40};
    // Four command bytes, 360 data bytes, then carriage return and line feed. With 72 bands of 8
    // lines the stream is 3 + 72 * 366 + 5 = 26360 bytes.
    const std::size_t band = 4 + 360 + 2;
    // Fatal on purpose, because the iterators below assume exactly this length.
    ASSERT_EQ(d.bytes.size(), header.size() + 72 * band + trailer.size());
    EXPECT_TRUE(std::equal(header.begin(), header.end(), d.bytes.begin()));
    EXPECT_TRUE(std::equal(trailer.begin(), trailer.end(), d.bytes.end() - 5));
    for (std::size_t b = 0; b < 72; ++b) {
        SCOPED_TRACE(b);
        auto at = d.bytes.begin() + static_cast<std::ptrdiff_t>(header.size() + b * band);
        // The column count is sent low byte first: 0x68 + 256 * 0x01 = 360.
        EXPECT_EQ(Bytes(at, at + 4), (Bytes{0x1B, 'K', 0x68, 0x01}));
        EXPECT_EQ(Bytes(at + 364, at + 366), (Bytes{0x0D, 0x0A}));
    }
    // Blocks of the 1024-byte buffer, the last one shorter.
    EXPECT_EQ(d.writes, static_cast<int>((d.bytes.size() + 1023) / 1024));
}

// Checks the raster stream by its commands and its length: 800 rows of 75 bytes, as 600 columns
// fill 75 bytes exactly.
TEST(ScreenDump, RasterRowsAt100Dpi) {
    TestScreen screen(640, 480);
    Dump d = dump(screen, printerNamed("Brother HL-8"));
    ASSERT_EQ(d.error, printing::JobError::None);
    std::string s(d.bytes.begin(), d.bytes.end());
    EXPECT_TRUE(s.starts_with("\x1b*t100R\x1b*r1A\x1b*b75W"));
    // The literal is split before the E, which would otherwise be read as another hex digit of the
    // escape.
    EXPECT_TRUE(s.ends_with("\x1b*rB\x0c\x1b"
                            "E"));
    std::size_t rows = 0;
    // The search resumes after the six command bytes and the 75 data bytes, so row data that
    // happens to look like a command is not counted.
    for (std::size_t at = s.find("\x1b*b75W"); at != std::string::npos;
         at = s.find("\x1b*b75W", at + 6 + 75))
        ++rows;
    EXPECT_EQ(rows, 800u);
    EXPECT_EQ(s.size(), 7u + 5u + 800u * (6u + 75u) + 4u + 1u + 2u);
}

TEST(ScreenDump, TopLeftDotShowsTheTopRightPixel) {
    for (std::string_view name : {"Epson MX-80", "Brother HL-8"}) {
        SCOPED_TRACE(std::string(name));
        TestScreen screen(640, 480);
        std::fill(screen.colours.begin(), screen.colours.end(), std::uint8_t{0});
        // Index 639 is the last pixel of the first row; it is the single lit pixel, so a wrong
        // turn or mirroring moves the dot.
        screen.colours[639] = 15; // (639, 0)
        const PrinterTemplate& printer = printerNamed(name);
        Dump d = dump(screen, printer);
        // Skips what precedes the first data byte: 7 + 5 header bytes and 6 for the row start on
        // the raster printer, 3 + 4 on the Epson.
        std::size_t first = printer.pinsPerPass == 1 ? 7 + 5 + 6 : 3 + 4;
        EXPECT_EQ(d.bytes.at(first), 0x80); // the first byte's top (or leftmost) dot
        checkDecodedDump(screen, printer, d.bytes);
    }
}

TEST(ScreenDump, EveryModelDecodesToTheScreen) {
    TestScreen vga(640, 480);
    for (int i = 0; i < printing::PrinterCount; ++i) {
        const PrinterTemplate& printer =
            *printing::PrinterCatalogue[static_cast<std::size_t>(i)].printer;
        // Several catalogue names can share one template, recognised by its address. Testing it
        // once is enough.
        if (i > 0 &&
            std::any_of(printing::PrinterCatalogue.begin(), printing::PrinterCatalogue.begin() + i,
                        [&](const auto& e) { return e.printer == &printer; }))
            continue; // the template was decoded already
        SCOPED_TRACE(std::string(printing::printerName(i)));
        Dump d = dump(vga, printer);
        ASSERT_EQ(d.error, printing::JobError::None);
        checkDecodedDump(vga, printer, d.bytes);
    }
}

// Checks the layout that the decoder alone would not explain: 576 lines in bands of six give 96
// sixel lines.
TEST(ScreenDump, SixelBandsEachOnANewSixelLine) {
    TestScreen screen(640, 480);
    Dump d = dump(screen, printerNamed("DEC LA50"));
    ASSERT_EQ(d.error, printing::JobError::None);
    const std::string s(d.bytes.begin(), d.bytes.end());
    ASSERT_TRUE(s.starts_with("\x1bP1q"));
    ASSERT_TRUE(s.ends_with("\x1b\\-"));
    // Inside the sixel string: 96 bands of six dots, each 864 sixels and a graphics new line.
    const std::string sixels = s.substr(4, s.size() - 4 - 3);
    std::vector<std::size_t> lineLengths;
    std::size_t length = 0;
    for (char c : sixels) {
        // The new line character lies below 0x3F, so it cannot be mistaken for a sixel, whose six
        // bits plus 0x3F stay within 0x3F to 0x7E.
        if (c == '-') {
            lineLengths.push_back(length);
            length = 0;
        } else {
            ASSERT_TRUE(c >= 0x3F && c <= 0x7E) << "not a sixel: " << int(c);
            ++length;
        }
    }
    // The length restarts at each new line, so a remainder here means the last band was not
    // closed.
    EXPECT_EQ(length, 0u) << "sixels after the last new line";
    EXPECT_EQ(lineLengths, std::vector<std::size_t>(96, 864));
}

// Fewer screen rows with the same printout size stretch the picture: at 200 rows one screen row
// spreads over several output columns on some printers.
TEST(ScreenDump, EgaAndCgaScreensDecode) {
    for (int height : {350, 200}) {
        SCOPED_TRACE(height);
        TestScreen screen(640, height, height == 350 ? 16 : 14);
        for (std::string_view name :
             {"Epson MX-80", "Epson LQ Series 24-pin", "HP PaintJet", "IDS P80", "HP LaserJet"}) {
            SCOPED_TRACE(std::string(name));
            Dump d = dump(screen, printerNamed(name));
            ASSERT_EQ(d.error, printing::JobError::None);
            checkDecodedDump(screen, printerNamed(name), d.bytes);
        }
    }
}

TEST(ScreenDump, ConcordChartDecodesOnThreePrinters) {
    const graphics::PngImage chart =
        graphics::readPng(std::string(TIDEWICK_TEST_DATA) + "/data/concord_0621.png");
    // Must hold before the size and the pixels are used, as a failed read has no picture to print.
    ASSERT_EQ(chart.status, graphics::PngStatus::Ok) << chart.message;
    TestScreen screen(chart.width, chart.height);
    // Replaces the generated pattern; the pixels must be in the same row order with one byte each.
    screen.colours = chart.pixels;
    for (std::string_view name : {"Epson MX-80", "HP LaserJet", "Epson LQ Series 24-pin"}) {
        SCOPED_TRACE(std::string(name));
        Dump d = dump(screen, printerNamed(name));
        ASSERT_EQ(d.error, printing::JobError::None);
        checkDecodedDump(screen, printerNamed(name), d.bytes);
    }
}

// A job through a file port, in a scratch directory of its own.
class FilePort : public ::testing::Test {
  protected:
    // A file port is a bare name that lands in the current directory, so the test moves the whole
    // process into its own. The process id keeps simultaneous runs apart.
    void SetUp() override {
        old_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("tidewick-print-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    // Leaves the directory before deleting it, so later tests do not start in one that no longer
    // exists.
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    // A missing file reads as empty, so comparing with expected bytes fails cleanly.
    static Bytes contents(const char* name) {
        std::ifstream f(name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), {});
    }
    std::filesystem::path old_;
    std::filesystem::path dir_;
};

TEST_F(FilePort, HoldsExactlyThePrinterBytesAndReplacesAnOlderFile) {
    TestScreen screen(640, 350, 16);
    { std::ofstream("F0303.DAT") << "older printout"; }
    printing::PrinterSettings settings{indexOf("Epson MX-80"), "F0303.DAT"};
    const printing::PrintResult result = printing::printScreen(screen.image(), settings);
    EXPECT_EQ(result.status, printing::JobError::None);
    EXPECT_EQ(result.message, "Printed to F0303.DAT");
    // The file must match the bytes a plain sink receives, so the file port neither adds nor
    // changes anything, and nothing of the older text remains.
    EXPECT_EQ(contents("F0303.DAT"), dump(screen, printerNamed("Epson MX-80")).bytes);
    // One entry means no temporary file stayed beside the printout.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

TEST_F(FilePort, AFailedJobLeavesTheOlderFile) {
    TestScreen screen(0, 0); // no picture: no printing method fits it
    { std::ofstream("F1231.DAT") << "older printout"; }
    printing::PrinterSettings settings{indexOf("Epson MX-80"), "F1231.DAT"};
    const printing::PrintResult result = printing::printScreen(screen.image(), settings);
    EXPECT_EQ(result.status, printing::JobError::NoMethod);
    EXPECT_EQ(result.message, "Not printed: the Epson MX-80 cannot print this screen");
    EXPECT_EQ(contents("F1231.DAT"),
              (Bytes{'o', 'l', 'd', 'e', 'r', ' ', 'p', 'r', 'i', 'n', 't', 'o', 'u', 't'}));
    // The refused job must neither empty the older file nor leave another one next to it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

// Paths, unsupported ports, a name of the wrong form and an empty name must be refused before any
// file is made.
TEST_F(FilePort, RefusedNamesAndUnopenableDestinationsWriteNothing) {
    TestScreen screen(640, 480);
    for (std::string name :
         {"../F0101.DAT", "/tmp/x", "PRN", "LPT4", "COM5", "F1301.DAT", "printout.dat", ""}) {
        SCOPED_TRACE(name);
        printing::PrinterSettings settings{46, name};
        EXPECT_EQ(printing::printScreen(screen.image(), settings).status, printing::JobError::Open);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 0);
    // A directory that is gone cannot take the file.
    std::filesystem::path gone = dir_ / "gone";
    // The process enters the directory and then deletes it, so a valid name has nowhere to be
    // created.
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    std::filesystem::remove(gone);
    printing::PrinterSettings settings{46, "F0101.DAT"};
    EXPECT_EQ(printing::printScreen(screen.image(), settings).status, printing::JobError::Open);
    std::filesystem::current_path(dir_);
}

// What the user is told when a job cannot be done: the port, the file or the device and why.
TEST_F(FilePort, AFailedJobSaysWhy) {
    TestScreen screen(640, 480);
    // A directory under the port's name makes opening fail, while the link to /dev/full opens and
    // then refuses the data. That separates the Open error from ShortWrite.
    std::filesystem::create_directory("F0704.DAT");
    std::filesystem::create_symlink("/dev/full", "F0705.DAT");
    const struct {
        const char* port;
        printing::JobError error;
        const char* message;
    } cases[] = {
        {"F0704.DAT",       printing::JobError::Open,
         "Not printed: cannot create F0704.DAT: Is a directory"                              },
        {"F0705.DAT", printing::JobError::ShortWrite,
         "Not printed: cannot write F0705.DAT: No space left on device"                      },
        {      "PRN",       printing::JobError::Open, "Not printed: no port is named \"PRN\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        const printing::PrintResult result = printing::printScreen(screen.image(), {46, c.port});
        EXPECT_EQ(result.status, c.error);
        EXPECT_EQ(result.message, c.message);
    }
    // Asks which port has no printer on this machine, since the message can be tested just for a
    // missing one; 0 means there is none.
    const int port = test_support::absentParallelPort();
    ASSERT_NE(port, 0) << "every parallel port (LPT1-LPT3) has a printer here: none is missing";
    const std::string lpt = "LPT" + std::to_string(port);
    // Device numbers start at 0 and ports at 1, so LPT2 is looked for as lp1.
    const std::string minor = std::to_string(port - 1);
    const printing::PrintResult result = printing::printScreen(screen.image(), {46, lpt});
    EXPECT_EQ(result.message, "Not printed: no printer device for " + lpt + " (/dev/usb/lp" +
                                  minor + " or /dev/lp" + minor + ")");
}

} // namespace
