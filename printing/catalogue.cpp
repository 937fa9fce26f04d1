// Catalogue lookups, the printer settings of the run, port names and the readiness messages.

#include "platform/graphics.h"
#include "platform/printer_port.h"
#include "printing/printing.h"

#include <algorithm>
#include <cstdio>

namespace printing {

std::string_view printerName(int index) {
    std::string_view name = PrinterCatalogue.at(static_cast<std::size_t>(index)).name;
    std::size_t last = name.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : name.substr(0, last + 1);
}

PrinterSettings& printerSettings() {
    static PrinterSettings settings;
    return settings;
}

std::string filePortName(int month, int day) {
    // Always 9 characters: the month and day of a prediction date have two digits.
    char name[32];
    std::snprintf(name, sizeof name, "F%02d%02d.DAT", (month % 12 + 12) % 12 + 1,
                  std::clamp(day, 0, 99));
    return name;
}

std::optional<std::string> statusMessage(std::uint8_t biosStatus) {
    // INT 17h status bits the decision uses (bits 1 and 2 are unused).
    constexpr std::uint8_t TimeOut = 0x01, IoError = 0x08, Selected = 0x10, OutOfPaper = 0x20,
                           Acknowledge = 0x40, NotBusy = 0x80;
    const std::uint8_t kept = biosStatus & 0xF9;
    if (kept == (NotBusy | Selected))
        return std::nullopt;
    if ((kept & (TimeOut | IoError)) == 0 || (kept & NotBusy) != 0)
        return std::string(OffLineMessage);
    if ((kept & (OutOfPaper | Acknowledge | NotBusy)) == 0)
        return std::string(NotOnLineMessage);
    if ((kept & OutOfPaper) != 0)
        return std::string(OutOfPaperMessage);
    return std::string(IoErrorMessage);
}

JobError printScreen(const ScreenImage& screen, const PrinterSettings& settings) {
    int index = settings.printerIndex;
    if (index < 0 || index >= PrinterCount)
        index = DefaultPrinterIndex;
    platform::PrinterPort port;
    if (!port.open(settings.portName))
        return JobError::Open;
    JobError error =
        dumpScreen(screen, *PrinterCatalogue[static_cast<std::size_t>(index)].printer,
                   [&port](std::span<const std::uint8_t> block) { return port.write(block); });
    bool kept = port.finish(error == JobError::None);
    if (error == JobError::None && !kept)
        error = JobError::ShortWrite;
    return error;
}

bool dumpScreenToPrinter() {
    const platform::FramebufferView screen = platform::framebuffer();
    if (screen.width <= 0 || screen.height <= 0)
        return false;
    const ScreenImage image{screen.width, screen.height, platform::graphicsVideoMode(),
                            screen.pixels};
    return printScreen(image, printerSettings()) == JobError::None;
}

} // namespace printing
