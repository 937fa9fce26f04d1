// Printer ports on Linux: parallel (USB printer class or parport lp), serial and file.

#include "platform/printer_port.h"
#include "platform/detail/printer_port_detail.h"
#include "platform/file_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A file port that names a FIFO nobody reads fails the job rather than hold the chart.

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Binary mode for a serial line: no echo, no translation of CR/LF, no flow-control bytes
// taken out of the data, 8 data bits. The speed stays what the system set.
bool makeRaw(int fd) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

} // namespace

int detail::openSerialDevice(const std::string& path) {
    // Without O_NONBLOCK the open of a line with CLOCAL clear waits for carrier, for ever on a
    // printer cable; once the line is raw (CLOCAL set) writes may block again as usual.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (!makeRaw(fd) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// ---- Port names ------------------------------------------------------------------------------

std::optional<PortName> parsePortName(std::string_view name) {
    if (name.size() == 4 && isDigit(name[3])) {
        int n = name[3] - '0';
        if (name.substr(0, 3) == "LPT" && n >= 1 && n <= 3)
            return PortName{PortKind::Parallel, n};
        if (name.substr(0, 3) == "COM" && n >= 1 && n <= 4)
            return PortName{PortKind::Serial, n};
        return std::nullopt;
    }
    // "F%02d%02d.DAT": month 01-12, day 01-31.
    if (name.size() == 9 && name[0] == 'F' && name.substr(5) == ".DAT" && isDigit(name[1]) &&
        isDigit(name[2]) && isDigit(name[3]) && isDigit(name[4])) {
        int month = (name[1] - '0') * 10 + (name[2] - '0');
        int day = (name[3] - '0') * 10 + (name[4] - '0');
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31)
            return PortName{PortKind::File, 0};
    }
    return std::nullopt;
}

std::optional<std::string> parallelDevicePath(int n, std::string_view root) {
    if (n < 1 || n > 3)
        return std::nullopt;
    std::string base(root);
    std::string minor = std::to_string(n - 1);
    for (const std::string& path : {base + "/usb/lp" + minor, base + "/lp" + minor})
        if (exists(path))
            return path;
    return std::nullopt;
}

// ---- Output ----------------------------------------------------------------------------------

PrinterPort::~PrinterPort() {
    if (isOpen())
        finish(false);
}

bool PrinterPort::open(std::string_view name) {
    if (isOpen())
        return false;
    problem_.clear();
    destination_.clear();
    std::optional<PortName> port = parsePortName(name);
    if (!port) {
        problem_ = "no port is named \"" + std::string(name) + "\"";
        return false;
    }
    switch (port->kind) {
    case PortKind::Parallel: {
        std::optional<std::string> path = parallelDevicePath(port->number);
        if (!path) {
            const std::string minor = std::to_string(port->number - 1);
            problem_ = "no printer device for " + std::string(name) + " (/dev/usb/lp" + minor +
                       " or /dev/lp" + minor + ")";
            return false;
        }
        destination_ = *path;
        fd_ = ::open(path->c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        break;
    }
    case PortKind::Serial: {
        destination_ = "/dev/ttyS" + std::to_string(port->number - 1);
        fd_ = detail::openSerialDevice(destination_);
        break;
    }
    case PortKind::File: {
        // The job is held until it ends and then written whole, so that a failed job never
        // replaces an older printout with half a file; the check now refuses a file that could
        // not be written then.
        destination_ = std::string(name);
        PreparedWrite prepared = prepareWrite(destination_);
        if (!prepared.result.ok()) {
            problem_ = prepared.result.message;
            return false;
        }
        file_ = std::move(prepared.write);
        job_.clear();
        fileOpen_ = true;
        return true;
    }
    }
    if (fd_ < 0)
        problem_ = "cannot open " + destination_ + ": " + std::strerror(errno);
    return fd_ >= 0;
}

std::size_t PrinterPort::write(std::span<const std::uint8_t> bytes) {
    if (fileOpen_) {
        job_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return bytes.size();
    }
    if (fd_ < 0)
        return 0;
    const std::size_t written =
        writeAll(fd_, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (written < bytes.size() && problem_.empty())
        problem_ = "cannot write " + destination_ + ": " + std::strerror(errno);
    return written;
}

bool PrinterPort::finish(bool keep) {
    if (fileOpen_) {
        fileOpen_ = false;
        std::string job = std::move(job_);
        job_.clear();
        PendingWrite file = std::move(file_);
        if (!keep)
            return true;
        WriteResult written = file.store(job);
        if (written.ok())
            written = file.commit();
        if (!written.ok())
            problem_ = written.message;
        return written.ok();
    }
    if (fd_ < 0)
        return false;
    const bool ok = ::close(fd_) == 0;
    if (!ok && problem_.empty())
        problem_ = "cannot write " + destination_ + ": " + std::strerror(errno);
    fd_ = -1;
    return ok;
}

// ---- Readiness -------------------------------------------------------------------------------

ParallelStatus parallelPortStatus(int n) {
    std::optional<std::string> path = parallelDevicePath(n);
    if (!path)
        return {PortCheck::Missing, 0};
    if (path->find("/usb/") != std::string::npos)
        return {PortCheck::NotChecked, 0};
    // Non-blocking, so that a printer that is off cannot hold the program in open().
    int fd = ::open(path->c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {PortCheck::Missing, 0};
    int status = 0;
    int rc = ::ioctl(fd, LPGETSTATUS, &status);
    ::close(fd);
    if (rc != 0)
        return {PortCheck::Missing, 0};
    return {PortCheck::Status, biosStatusFromLinux(status)};
}

} // namespace platform
