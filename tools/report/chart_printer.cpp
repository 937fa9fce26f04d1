// --printer INDEX --out FILE: the chart drawn into the framebuffer, as the program shows it,
// and dumped in the command language of a catalogue printer, byte for byte what 'P' on the
// chart sends to that printer.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "printing/printing.h"
#include "tools/report/report.h"

namespace report {

// Takes a printer index and a file name from the command line and turns the drawn chart into a
// printer job on disk. The two apply functions store their value in Options and answer with an
// empty string, or with the complaint as text. The pair check reads both fields, so it has to come
// after them. writeChartPrinterFile dereferences both without a test and relies on that check
// having passed.
std::string applyPrinter(Options& options, std::string_view value) {
    if (options.printerIndex)
        return "given twice";
    int index = 0;
    // At most three digits keep the sum below at 999 or less, so it cannot overflow. Leading zeros
    // pass: "007" gives 7.
    if (value.empty() || value.size() > 3)
        return "must be a printer index 0-123";
    for (char c : value) {
        if (c < '0' || c > '9')
            return "must be a printer index 0-123";
        index = index * 10 + (c - '0');
    }
    // This bound matters later, when the index goes into PrinterCatalogue with no further test.
    if (index >= printing::PrinterCount)
        return "must be a printer index 0-123";
    options.printerIndex = index;
    return "";
}

std::string applyPrinterOut(Options& options, std::string_view value) {
    if (value.empty())
        return "needs a file name";
    return setOnce(options.printerOutPath, std::string(value));
}

std::string checkPrinterCombination(const Options& options) {
    if (options.printerIndex && !options.printerOutPath)
        return "--printer needs --out FILE";
    if (options.printerOutPath && !options.printerIndex)
        return "--out needs --printer INDEX";
    return "";
}

bool wantsPrinterFile(const Options& options) {
    return options.printerIndex.has_value();
}

int writeChartPrinterFile(const Options& options, const Report& report, std::FILE*,
                          std::FILE* err) {
    if (const int status = drawReportChart(options, report, err); status != 0)
        return status;
    const platform::FramebufferView screen = platform::framebuffer();
    const printing::ScreenImage image{screen.width, screen.height, platform::graphicsVideoMode(),
                                      screen.pixels};
    const int index = *options.printerIndex;
    // The whole job is collected in memory first, so a failed dump leaves a file already at the
    // output path untouched.
    std::vector<std::uint8_t> bytes;
    const printing::JobError error = printing::dumpScreen(
        image, *printing::PrinterCatalogue[static_cast<std::size_t>(index)].printer,
        [&bytes](std::span<const std::uint8_t> block) {
            bytes.insert(bytes.end(), block.begin(), block.end());
            return block.size();
        });
    // Comes after the dump has read the screen but before the error test, so success and failure
    // both leave graphics closed.
    platform::bgi::closegraph();
    if (error != printing::JobError::None) {
        // The printer would have received nothing either.
        std::fprintf(err, "tidewick-report: printer %d (%.*s) cannot print the chart: %s\n", index,
                     static_cast<int>(printing::printerName(index).size()),
                     printing::printerName(index).data(),
                     error == printing::JobError::Template ? "its template has a bad placeholder"
                                                           : "the job failed");
        return OutputFailed;
    }
    // Binary mode, because text mode on Windows would expand every 0x0A byte of the job.
    std::FILE* file = std::fopen(options.printerOutPath->c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(err, "tidewick-report: cannot create %s: %s\n",
                     options.printerOutPath->c_str(), std::strerror(errno));
        return OutputFailed;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved at once, since fclose may overwrite errno.
    const int writeError = errno;
    // fclose flushes what is still buffered, so it can fail although fwrite took every byte. It
    // stands first in the condition so that the file is closed even after a short write.
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(err, "tidewick-report: cannot write %s: %s\n", options.printerOutPath->c_str(),
                     std::strerror(written ? errno : writeError));
        // A truncated job must not stay behind looking like a complete one.
        std::remove(options.printerOutPath->c_str());
        return OutputFailed;
    }
    return 0;
}

} // namespace report
