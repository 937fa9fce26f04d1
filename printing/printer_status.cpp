// The readiness message of a printer status byte.

#include "printing/printing.h"

namespace printing {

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

} // namespace printing
