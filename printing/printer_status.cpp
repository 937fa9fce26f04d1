// The readiness message of a printer status byte.

#include "platform/printer_port.h"
#include "printing/printing.h"

namespace printing {

// Narrows the status byte by elimination, so the order of the tests matters: each relies on the
// bits the earlier ones ruled out.
ReadinessResult statusMessage(std::uint8_t biosStatus) {
    using Bits = platform::PrinterStatusBits;
    const std::uint8_t kept = biosStatus & Bits::Used;
    if (kept == (Bits::NotBusy | Bits::Selected))
        return {};
    if ((kept & (Bits::TimeOut | Bits::IoError)) == 0 || (kept & Bits::NotBusy) != 0)
        return {Readiness::OffLine, std::string(OffLineMessage)};
    if ((kept & (Bits::OutOfPaper | Bits::Acknowledge | Bits::NotBusy)) == 0)
        return {Readiness::NotOnLine, std::string(NotOnLineMessage)};
    if ((kept & Bits::OutOfPaper) != 0)
        return {Readiness::OutOfPaper, std::string(OutOfPaperMessage)};
    // Reached with NotBusy and OutOfPaper clear, Acknowledge set, and TimeOut or IoError set.
    return {Readiness::IoError, std::string(IoErrorMessage)};
}

} // namespace printing
