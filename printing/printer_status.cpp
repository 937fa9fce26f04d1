// The readiness message of a printer status byte.

#include "platform/printer_port.h"
#include "printing/printing.h"

namespace printing {

std::optional<std::string> statusMessage(std::uint8_t biosStatus) {
    using Bits = platform::PrinterStatusBits;
    const std::uint8_t kept = biosStatus & Bits::Used;
    if (kept == (Bits::NotBusy | Bits::Selected))
        return std::nullopt;
    if ((kept & (Bits::TimeOut | Bits::IoError)) == 0 || (kept & Bits::NotBusy) != 0)
        return std::string(OffLineMessage);
    if ((kept & (Bits::OutOfPaper | Bits::Acknowledge | Bits::NotBusy)) == 0)
        return std::string(NotOnLineMessage);
    if ((kept & Bits::OutOfPaper) != 0)
        return std::string(OutOfPaperMessage);
    return std::string(IoErrorMessage);
}

} // namespace printing
