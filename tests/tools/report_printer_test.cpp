/*
 * Runs the report tool with printer options and checks the exit status and the bytes it writes.
 * The fixture's run and path come from ReportFile; written reads the output back for comparison.
 */
#include "tools/report/report.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printing/printing.h"
#include "report_file.h"

namespace {

class ReportPrinter : public report_test::ReportFile {
  protected:
    ReportPrinter() : ReportFile("report_printer_test", ".prn") {}
    // Reads in binary so that control bytes arrive unchanged. A file that cannot be opened gives
    // an empty vector.
    std::vector<std::uint8_t> written() const {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
};

TEST_F(ReportPrinter, EpsonMx80BytesOfTheChart) {
    ASSERT_EQ(run({"--place", "Concord", "--date", "06-21", "--printer", "46", "--out", path}), 0);
    // Each band has 6 bytes besides its 360 columns, so these can supply at most 72 * 6 nonzero
    // bytes; a higher count proves there are dots.
    const std::vector<std::uint8_t> bytes = written();
    // 72 bands of ESC K 360 columns between the line spacing commands and the reset.
    ASSERT_EQ(bytes.size(), 3u + 72u * 366u + 5u);
    // The column count follows ESC K low byte first: 0x68 + 256 * 0x01 = 360.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 7),
              (std::vector<std::uint8_t>{0x1B, 'A', 0x08, 0x1B, 'K', 0x68, 0x01}));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 5, bytes.end()),
              (std::vector<std::uint8_t>{0x1B, '2', 0x0C, 0x1B, 0x40}));
    // The chart's white and bright lines print: some bands carry dots.
    EXPECT_GT(std::count_if(bytes.begin() + 3, bytes.end() - 5, [](auto b) { return b != 0; }),
              72 * 6);
}

TEST_F(ReportPrinter, OptionsAndAFailingTemplate) {
    // Status 2 answers unusable options: a printer number or text not accepted, or one of
    // --printer and --out without the other.
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--printer", "124", "--out", path}), 2);
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--printer", "x", "--out", path}), 2);
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--printer", "46"}), 2);
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--out", path}), 2);
    EXPECT_FALSE(std::filesystem::exists(path));
    // "Okidata ML192/ML193": the printer would get nothing, and no file is written.
    EXPECT_EQ(run({"--place", "Concord", "--date", "06-21", "--printer", "85", "--out", path}), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(run({"--place", "Dover Point", "--date", "01-01", "--printer", "56", "--out", path,
                   "--adapter", "ega", "--mode", "3"}),
              0);
    std::vector<std::uint8_t> bytes = written();
    // The first seven bytes are ESC and "*t150R", the PCL command for 150 dots per inch raster
    // graphics.
    const std::string laserJet(bytes.begin(), bytes.begin() + 7);
    EXPECT_EQ(laserJet, "\x1b*t150R");
}

} // namespace
