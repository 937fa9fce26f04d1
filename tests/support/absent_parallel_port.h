#pragma once
// Tests of a printer that is off: a parallel port that has no printer device on this machine.

#include "platform/printer_port.h"

namespace test_support {

// The highest of LPT1-LPT3 without a device here; 0 when every one has a printer.
inline int absentParallelPort() {
    for (int n = 3; n >= 1; --n)
        if (!platform::parallelDevicePath(n))
            return n;
    return 0;
}

} // namespace test_support
