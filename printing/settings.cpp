// The printer settings of the run and the name of the file port.

#include "platform/printer_port.h"
#include "printing/printing.h"

#include <algorithm>
#include <cstdio>

namespace printing {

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

PrinterSettings settingsForChart(const PrinterSettings& settings, int month, int day) {
    PrinterSettings dated = settings;
    const std::optional<platform::PortName> port = platform::parsePortName(settings.portName);
    if (port && port->kind == platform::PortKind::File)
        dated.portName = filePortName(month, day);
    return dated;
}

} // namespace printing
