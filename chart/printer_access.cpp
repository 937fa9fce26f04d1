// What 'P' on the chart calls in the printer subsystem.

#include "chart/chart.h"

namespace chart {

// Until the printer subsystem provides its readiness check and screen dump, 'P' finds the
// printer ready and sends nothing.
PrinterAccess chartPrinterAccess() {
    return {};
}

} // namespace chart
