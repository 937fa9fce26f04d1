// The screen dump's entry points: the graphics screen to the printer of the settings, through
// its port, and what the user is told about it.

#include "graphics/graphics.h"
#include "platform/printer_port.h"
#include "printing/printing.h"

namespace printing {

namespace {

std::string printedTo(const platform::PrinterPort& port, std::string_view portName) {
    // A device is named as the program names its ports, with the device it reached.
    if (port.destination() == portName)
        return "Printed to " + std::string(portName);
    // A port LPT1 that reached /dev/usb/lp0 reads "Printed to LPT1 (/dev/usb/lp0)"; a file port's
    // destination is its own name and takes the short form above.
    return "Printed to " + std::string(portName) + " (" + port.destination() + ")";
}

std::string notPrinted(std::string_view why) {
    return "Not printed: " + std::string(why);
}

} // namespace

PrintResult printScreen(const ScreenImage& screen, const PrinterSettings& settings) {
    int index = settings.printerIndex;
    // The index is used unchecked below, so anything outside 0-123 falls back: 124 becomes 46.
    if (index < 0 || index >= PrinterCount)
        index = DefaultPrinterIndex;
    platform::PrinterPort port;
    if (!port.open(settings.portName))
        return {JobError::Open, notPrinted(port.problem())};
    // Only the status is kept, since the message is worded here. The lambda borrows port, which
    // outlives the call.
    JobError error =
        dumpScreen(screen, *PrinterCatalogue[static_cast<std::size_t>(index)].printer,
                   [&port](std::span<const std::uint8_t> block) { return port.write(block); })
            .status;
    // Runs after a failed dump too, with keep false, so a file port leaves the older printout in
    // place. It must precede the messages, because finish can set problem().
    const bool kept = port.finish(error == JobError::None);
    // An earlier error wins; a failed finish counts only when the dump itself succeeded.
    if (error == JobError::None && !kept)
        error = JobError::ShortWrite;
    switch (error) {
    case JobError::None:
        return {error, printedTo(port, settings.portName)};
    case JobError::Template:
        return {error, notPrinted("the commands of the " + std::string(printerName(index)) +
                                  " have a fault")};
    case JobError::NoMethod:
    case JobError::Memory:
        return {error,
                notPrinted("the " + std::string(printerName(index)) + " cannot print this screen")};
    case JobError::Open:
    case JobError::ShortWrite:
        break;
    }
    // problem() is empty when the port took fewer bytes without reporting a reason.
    return {error, notPrinted(port.problem().empty() ? "the printer took only part of the job"
                                                     : port.problem())};
}

PrintResult dumpScreenToPrinter(const PrinterSettings& settings) {
    const graphics::FramebufferView screen = graphics::framebuffer();
    if (screen.width <= 0 || screen.height <= 0)
        return {JobError::NoMethod, notPrinted("no chart is shown")};
    // The image only views the framebuffer's pixels, so they must stay valid until printScreen
    // returns.
    const ScreenImage image{screen.width, screen.height, graphics::graphicsVideoMode(),
                            screen.pixels};
    return printScreen(image, settings);
}

} // namespace printing
