// What 'P' on the chart calls in the printer subsystem.

#include "chart/chart.h"
#include "printing/printing.h"

namespace chart {

PrinterAccess chartPrinterAccess() {
    return {[] { return printing::printChart(showStatus, CompletionText); }};
}

} // namespace chart
