// tidewick-report: the chart's astronomy and tides for a place and a start day, as text or JSON.

#include <string_view>
#include <vector>

#include "report/report.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    return report::runCommand(args, stdout, stderr);
}
