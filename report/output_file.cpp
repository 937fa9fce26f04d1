// The report's file outputs: "-" for standard output, everything else through the file writer.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "platform/file_writer.h"
#include "report/report.h"

namespace report {

bool writesToStandardOutput(const Options& options) {
    return options.pngPath == StandardOutputName || options.printerOutPath == StandardOutputName ||
           options.calendarPath == StandardOutputName;
}

int writeOutputFile(const std::string& path, std::string_view bytes, std::FILE* out,
                    std::FILE* err) {
    if (path == StandardOutputName) {
        // Whatever out holds goes first, then the bytes straight to its descriptor.
        if (std::fflush(out) != 0 || platform::writeAll(::fileno(out), bytes) != bytes.size()) {
            std::fprintf(err, "tidewick-report: cannot write standard output: %s\n",
                         std::strerror(errno));
            return OutputFailed;
        }
        return 0;
    }
    const platform::WriteResult written = platform::writeFile(path, bytes);
    if (!written.ok()) {
        std::fprintf(err, "tidewick-report: %s\n", written.message.c_str());
        return OutputFailed;
    }
    return 0;
}

} // namespace report
