/*
 * Checks the printer output of the report command at two levels. Some tests run the whole command
 * and read the file or stream it wrote; others draw the chart into the framebuffer, copy it and
 * hand the copy straight to the printing code, which makes it cheap to try every printer template.
 * One test compares the two paths byte for byte. The rest cover options that depend on each other,
 * writes that fail or are killed half way, and output to standard output.
 */
#include "report/report.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printing/printing.h"
#include "report_file.h"
#include "tests/support/interrupted_write.h"

namespace {

class ReportPrinter : public report_test::ReportFile {
  protected:
    ReportPrinter() : ReportFile("report_printer_test", ".prn") {}
    // Gives an empty vector when the file cannot be opened, so a missing file shows up as a
    // difference in the comparison.
    std::vector<std::uint8_t> written() const {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
};

// A band is 366 bytes: 360 columns, four for ESC K and its count, and two more. So at most 6 x 72
// non-zero bytes can come from outside the columns, and a higher count proves that dots were
// printed.
TEST_F(ReportPrinter, EpsonMx80BytesOfTheChart) {
    ASSERT_EQ(run({"--place", "Concord", "--date", "06-21", "--printer", "46", "--out", path}), 0);
    const std::vector<std::uint8_t> bytes = written();
    // 72 bands of ESC K 360 columns between the line spacing commands and the reset.
    ASSERT_EQ(bytes.size(), 3u + 72u * 366u + 5u);
    // The count follows ESC K with its low byte first: 0x68 and 0x01 make 0x168, which is 360.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 7),
              (std::vector<std::uint8_t>{0x1B, 'A', 0x08, 0x1B, 'K', 0x68, 0x01}));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 5, bytes.end()),
              (std::vector<std::uint8_t>{0x1B, '2', 0x0C, 0x1B, 0x40}));
    // The chart's white and bright lines print: some bands carry dots.
    EXPECT_GT(std::count_if(bytes.begin() + 3, bytes.end() - 5, [](auto b) { return b != 0; }),
              72 * 6);
}

TEST_F(ReportPrinter, OptionsNeedEachOther) {
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--printer", "124", "--out", path}), 2);
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--printer", "x", "--out", path}), 2);
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--printer", "46"}), 2);
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--out", path}), 2);
    // Has to come before the accepted command below, which creates the file. None of the four
    // refused ones may leave anything behind.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(run({"--place", "Dover Point", "--date", "01-01", "--printer", "56", "--out", path,
                   "--adapter", "ega", "--mode", "3"}),
              0);
    std::vector<std::uint8_t> bytes = written();
    const std::string laserJet(bytes.begin(), bytes.begin() + 7);
    // The PCL command that sets the raster resolution to 150 dots per inch.
    EXPECT_EQ(laserJet, "\x1b*t150R");
}

// The chart of the arguments, drawn as --printer draws it.
struct DrawnChart {
    int width = 0, height = 0, videoMode = 0;
    // A copy of its own, because the framebuffer is closed before the chart is used.
    std::vector<std::uint8_t> pixels;
};

// The arguments must name an absolute date and a known place, since both optional values are
// dereferenced. A failed check is only recorded and does not stop the function.
DrawnChart drawnChart(const std::vector<std::string_view>& args) {
    // A date without a year falls in 2026 here, whatever year the command itself would take.
    const report::ParseResult parsed = report::parseArguments(args, 2026);
    EXPECT_TRUE(parsed.check.ok()) << parsed.check.message;
    const report::PlaceResult place =
        report::resolvePlace(parsed.options, locations::builtInDatabase(), {});
    EXPECT_TRUE(place.place) << place.check.message;
    // The run's own zone, as the command takes it: the chart's clock follows TZ.
    const report::Report built = report::buildReport(*place.place, *parsed.options.date, false,
                                                     platform::timeZoneFromEnvironment());
    chart::ChartState state;
    EXPECT_EQ(report::drawReportChart(parsed.options, built, stderr, state), 0);
    // The screen has to be read after drawing and before closegraph. The braces below copy its
    // pixels into the result.
    const platform::FramebufferView screen = platform::framebuffer();
    DrawnChart drawn{
        screen.width,
        screen.height,
        platform::graphicsVideoMode(),
        {screen.pixels.begin(), screen.pixels.end()}
    };
    // Ends the graphics session, so that the next call starts from a closed screen.
    platform::bgi::closegraph();
    return drawn;
}

// What a catalogue model gets for the chart.
std::vector<std::uint8_t> printed(const DrawnChart& chart, int index) {
    // The index must lie below PrinterCount, as it goes into the catalogue unchecked.
    const printing::ScreenImage image{chart.width, chart.height, chart.videoMode, chart.pixels};
    std::vector<std::uint8_t> bytes;
    const printing::PrintResult result = printing::dumpScreen(
        image, *printing::PrinterCatalogue[static_cast<std::size_t>(index)].printer,
        [&bytes](std::span<const std::uint8_t> block) {
            // Collects the blocks in the order they arrive. Returning the full size tells the
            // printing code that the whole block was taken.
            bytes.insert(bytes.end(), block.begin(), block.end());
            return block.size();
        });
    EXPECT_TRUE(result.ok()) << result.message;
    return bytes;
}

TEST_F(ReportPrinter, EveryModelPrintsEveryVersionOnEveryAdapter) {
    struct Version {
        std::string_view place, mode;
    };
    // Versions 0 and 1 are inland charts, 2 and 3 coastal ones.
    const Version versions[] = {
        {    "Concord", "0"},
        {    "Concord", "1"},
        {"Dover Point", "2"},
        {"Dover Point", "3"}
    };
    for (const Version& version : versions)
        for (std::string_view adapter : {"cga", "ega", "vga"}) {
            // Drawn once for each of the 12 pairs of version and adapter and then shared by the
            // printers. The --out name only satisfies the rule that --printer needs it; nothing is
            // written there, because drawnChart parses and draws but does not print.
            const DrawnChart chart =
                drawnChart({"--place", version.place, "--date", "06-21", "--mode", version.mode,
                            "--adapter", adapter, "--printer", "0", "--out", "unused.prn"});
            // Holds the templates already tried for this chart. Models that point to the same
            // template would give the same bytes, so the later ones are skipped.
            std::set<const printing::PrinterTemplate*> done; // models sharing a template
            for (int index = 0; index < printing::PrinterCount; ++index) {
                if (!done.insert(
                             printing::PrinterCatalogue[static_cast<std::size_t>(index)].printer)
                         .second)
                    continue;
                SCOPED_TRACE(std::string(printing::printerName(index)) + " mode " +
                             std::string(version.mode) + " " + std::string(adapter));
                const std::vector<std::uint8_t> bytes = printed(chart, index);
                // The chart's lines reach the paper: far more than the commands' own bytes.
                EXPECT_GT(std::count_if(bytes.begin(), bytes.end(), [](auto b) { return b != 0; }),
                          1000);
            }
        }
    // And through the whole command, the model that once had a bad command.
    ASSERT_EQ(run({"--place", "Concord", "--date", "2026-06-21", "--printer", "85", "--out", path}),
              0);
    // The year is written out in both commands. With 06-21 alone, drawnChart would take 2026 and
    // the command might draw another year's chart.
    EXPECT_EQ(written(), printed(drawnChart({"--place", "Concord", "--date", "2026-06-21",
                                             "--printer", "85", "--out", "unused.prn"}),
                                 85));
}

TEST_F(ReportPrinter, AFailedWriteKeepsTheOldFile) {
    using test_support::Interruption;
    // The old content that must survive both failures. The unnamed stream closes at once, so the
    // text is on disk before the first attempt.
    std::ofstream(path) << "an older printout";
    const std::string file = path;
    // Returns true when the command succeeds. Its messages go to /dev/null, so they do not add to
    // a file while the limit is in force.
    const auto print = [file] {
        std::FILE* sink = std::fopen("/dev/null", "w");
        const std::vector<std::string_view> args = {"--place",   "Concord", "--date", "06-21",
                                                    "--printer", "46",      "--out",  file};
        const int status = report::runCommand(args, sink, sink);
        std::fclose(sink);
        return status == 0;
    };
    const std::vector<std::uint8_t> old = written();
    // The printout is 26360 bytes, as the size check in the first test works out, so a limit of
    // 1000 is reached early in the write.
    EXPECT_TRUE(
        test_support::writeWithFileLimit(1000, Interruption::Refused, print).reportedFailure);
    EXPECT_EQ(written(), old);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // The new content is first written beside the target, under a name that begins with a dot and
    // the target's file name. This prefix finds it whatever follows.
    const std::string temporary = "." + std::filesystem::path(path).filename().string();
    const auto temporaries = [&] {
        const auto names = test_support::namesIn(folder);
        return std::count_if(names.begin(), names.end(),
                             [&](const std::string& name) { return name.starts_with(temporary); });
    };
    // After a refused write the command is still running and has to remove its temporary file
    // itself.
    EXPECT_EQ(temporaries(), 0);
    // A killed process cannot tidy up, so one temporary file stays. Finding it shows that the
    // process died during the write and not before.
    EXPECT_TRUE(test_support::writeWithFileLimit(1000, Interruption::Killed, print).killedInWrite);
    EXPECT_EQ(written(), old);
    EXPECT_EQ(temporaries(), 1) << "not killed inside the write";
    // Removes what the killed run left, as the fixture's own clean-up knows only the target's
    // path.
    for (const auto& name : test_support::namesIn(folder))
        if (name.starts_with(temporary))
            std::filesystem::remove(folder / name);
}

// The same chart is printed to a file and to a dash, and the bytes must match. The command is
// called directly here because the fixture's run throws away what is printed.
TEST_F(ReportPrinter, DashIsStandardOutputWithoutTheReport) {
    ASSERT_EQ(run({"--place", "Concord", "--date", "06-21", "--printer", "46", "--out", path}), 0);
    const std::vector<std::uint8_t> file = written();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const std::vector<std::string_view> args = {"--place",   "Concord", "--date", "06-21",
                                                "--printer", "46",      "--out",  "-"};
    EXPECT_EQ(report::runCommand(args, out, err), 0);
    std::rewind(out);
    std::vector<std::uint8_t> bytes;
    // The character is kept in an int, so that a 0xFF byte in the printer data is not taken for
    // the end of the file.
    for (int c; (c = std::fgetc(out)) != EOF;)
        bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(out);
    std::fclose(err);
    EXPECT_EQ(bytes, file) << "standard output holds the printer's bytes and nothing else";
    // Two outputs cannot share standard output, so a dash for both is refused.
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--printer", "46", "--out", "-",
                   "--png", "-"}),
              2);
}

} // namespace
