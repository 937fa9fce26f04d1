// --printer INDEX --out FILE: the chart drawn into the framebuffer, as the program shows it,
// and dumped in the command language of a catalogue printer, byte for byte what 'P' on the
// chart sends to that printer.

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "printing/printing.h"
#include "report/report.h"

namespace report {

ArgumentCheck applyPrinter(Options& options, std::string_view value) {
    if (options.printerIndex)
        return refused("given twice");
    int index = 0;
    if (value.empty() || value.size() > 3)
        return refused("must be a printer index 0-123");
    for (char c : value) {
        if (c < '0' || c > '9')
            return refused("must be a printer index 0-123");
        index = index * 10 + (c - '0');
    }
    if (index >= printing::PrinterCount)
        return refused("must be a printer index 0-123");
    options.printerIndex = index;
    return {};
}

ArgumentCheck applyPrinterOut(Options& options, std::string_view value) {
    if (value.empty())
        return refused("needs a file name");
    return setOnce(options.printerOutPath, std::string(value));
}

ArgumentCheck checkPrinterCombination(const Options& options) {
    if (options.printerIndex && !options.printerOutPath)
        return refused("--printer needs --out FILE");
    if (options.printerOutPath && !options.printerIndex)
        return refused("--out needs --printer INDEX");
    return {};
}

bool wantsPrinterFile(const Options& options) {
    return options.printerIndex.has_value();
}

int writeChartPrinterFile(const Options& options, const Report& report, OutputFiles& outputs,
                          std::FILE* err) {
    chart::ChartState state; // the report's own: it shows no chart on a screen
    if (const int status = drawReportChart(options, report, err, state); status != 0)
        return status;
    const platform::FramebufferView screen = platform::framebuffer();
    const printing::ScreenImage image{screen.width, screen.height, platform::graphicsVideoMode(),
                                      screen.pixels};
    const int index = *options.printerIndex;
    std::vector<std::uint8_t> bytes;
    const printing::PrintResult printed = printing::dumpScreen(
        image, *printing::PrinterCatalogue[static_cast<std::size_t>(index)].printer,
        [&bytes](std::span<const std::uint8_t> block) {
            bytes.insert(bytes.end(), block.begin(), block.end());
            return block.size();
        });
    platform::bgi::closegraph();
    if (!printed.ok()) {
        // The printer would have received nothing either.
        std::fprintf(err, "tidewick-report: printer %d (%.*s) cannot print the chart: %s\n", index,
                     static_cast<int>(printing::printerName(index).size()),
                     printing::printerName(index).data(), printed.message.c_str());
        return OutputFailed;
    }
    return outputs.store(*options.printerOutPath,
                         {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, err);
}

} // namespace report
