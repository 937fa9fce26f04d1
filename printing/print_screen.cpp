// The screen dump's entry points: the graphics screen to the printer of the settings, through
// its port.

#include "platform/graphics.h"
#include "platform/printer_port.h"
#include "printing/printing.h"

namespace printing {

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
