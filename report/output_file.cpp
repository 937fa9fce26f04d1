// The report's file outputs: "-" for standard output, everything else through the file writer,
// all prepared first and put in place together.

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_writer.h"
#include "report/report.h"
#include "shell/shell.h"

namespace report {

namespace {

struct NamedOutput {
    std::string_view option;
    const std::optional<std::string>* path;
};

std::array<NamedOutput, 3> namedOutputs(const Options& options) {
    return {
        {{"--png", &options.pngPath},
         {"--out", &options.printerOutPath},
         {"--ical", &options.calendarPath}}
    };
}

// The file a path leads to: its device and inode when it exists (so that links and other
// spellings of one file meet), else the lexically normal absolute form of its write target.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::filesystem::path name;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return {st.st_dev, st.st_ino, {}};
    std::error_code error;
    const std::filesystem::path target = platform::writeTarget(path);
    return {0, 0, std::filesystem::absolute(target, error).lexically_normal()};
}

} // namespace

bool writesToStandardOutput(const Options& options) {
    for (const NamedOutput& output : namedOutputs(options))
        if (*output.path == StandardOutputName)
            return true;
    return false;
}

ArgumentCheck checkOutputCombination(const Options& options) {
    const std::array<NamedOutput, 3> outputs = namedOutputs(options);
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const std::optional<std::string>& a = *outputs[i].path;
            const std::optional<std::string>& b = *outputs[j].path;
            if (!a || !b)
                continue;
            const std::string both =
                std::string(outputs[i].option) + " and " + std::string(outputs[j].option);
            if (*a == StandardOutputName && *b == StandardOutputName)
                return refused(both + " cannot both be standard output");
            if (*a != StandardOutputName && *b != StandardOutputName &&
                identityOf(*a) == identityOf(*b))
                return refused(both + " name the same file " + report::quoted(*a));
        }
    return {};
}

ArgumentCheck OutputFiles::prepare(const Options& options) {
    for (const NamedOutput& output : namedOutputs(options)) {
        if (!*output.path || **output.path == StandardOutputName)
            continue;
        platform::PreparedWrite prepared = platform::prepareWrite(**output.path);
        if (!prepared.result.ok()) {
            files_.clear(); // the ones prepared already go as if never begun
            return refused(prepared.result.message);
        }
        files_.push_back({**output.path, std::move(prepared.write)});
    }
    return {};
}

int OutputFiles::store(const std::string& path, std::string_view bytes, std::FILE* err) {
    if (path == StandardOutputName) {
        standardOutput_.append(bytes);
        return 0;
    }
    for (File& file : files_) {
        if (file.path != path)
            continue;
        if (const platform::WriteResult stored = file.write.store(bytes); !stored.ok()) {
            std::fprintf(err, "tidewick-report: %s\n",
                         shell::printableText(stored.message).c_str());
            return OutputFailed;
        }
        return 0;
    }
    std::fprintf(err, "tidewick-report: cannot write %s: it was not prepared\n",
                 shell::printableText(path).c_str());
    return OutputFailed;
}

int OutputFiles::commit(std::FILE* out, std::FILE* err) {
    // What cannot be taken back goes first, each step only when all before it succeeded: the
    // FIFOs and devices (a full device refuses here, before anything is printed), then
    // standard output, then the renames of the files, which do not fail in practice. A device
    // that is standard output itself (/dev/stdout) gets its bytes after the report.
    enum class Step { Direct, AfterReport, Files };
    const auto stepOf = [&](const File& file) {
        if (file.write.kind() != platform::PendingWrite::Kind::Direct)
            return Step::Files;
        return file.write.reaches(::fileno(out)) ? Step::AfterReport : Step::Direct;
    };
    const auto commitStep = [&](Step step) {
        for (File& file : files_) {
            if (stepOf(file) != step)
                continue;
            if (const platform::WriteResult written = file.write.commit(); !written.ok()) {
                std::fprintf(err, "tidewick-report: %s\n",
                             shell::printableText(written.message).c_str());
                files_.clear();
                return false;
            }
        }
        return true;
    };
    if (!commitStep(Step::Direct))
        return OutputFailed;
    if (!standardOutput_.empty() &&
        (std::fflush(out) != 0 ||
         platform::writeAll(::fileno(out), standardOutput_) != standardOutput_.size())) {
        std::fprintf(err, "tidewick-report: cannot write standard output: %s\n",
                     std::strerror(errno));
        files_.clear();
        return OutputFailed;
    }
    const bool committed = commitStep(Step::AfterReport) && commitStep(Step::Files);
    files_.clear();
    return committed ? 0 : OutputFailed;
}

} // namespace report
