#pragma once
// Internal to platform/: opening a serial printer line.

#include <string>

namespace platform::detail {

// Opens a serial device for printing and makes the line raw 8-bit, ignoring the modem lines;
// -1 when it cannot. The open does not wait for a carrier that a printer never raises.
int openSerialDevice(const std::string& path);

} // namespace platform::detail
