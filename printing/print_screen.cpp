// The screen dump's entry points: the graphics screen to the printer of the settings, through
// its port.

#include "platform/graphics.h"
#include "platform/printer_port.h"
#include "printing/printing.h"

namespace printing {

PrintResult printScreen(const ScreenImage& screen, const PrinterSettings& settings) {
    int index = settings.printerIndex;
    if (index < 0 || index >= PrinterCount)
        index = DefaultPrinterIndex;
    platform::PrinterPort port;
    if (const platform::WriteResult opened = port.open(settings.portName); !opened.ok())
        return {JobError::Open, opened.message};
    PrintResult result =
        dumpScreen(screen, *PrinterCatalogue[static_cast<std::size_t>(index)].printer,
                   [&port](std::span<const std::uint8_t> block) { return port.write(block); });
    const platform::WriteResult finished = port.finish(result.ok());
    if (result.ok() && !finished.ok())
        result = {JobError::ShortWrite, finished.message};
    return result;
}

PrintResult dumpScreenToPrinter() {
    const platform::FramebufferView screen = platform::framebuffer();
    if (screen.width <= 0 || screen.height <= 0)
        return {JobError::NoMethod, "there is no chart on the screen to print"};
    const ScreenImage image{screen.width, screen.height, platform::graphicsVideoMode(),
                            screen.pixels};
    return printScreen(image, printerSettings());
}

} // namespace printing
