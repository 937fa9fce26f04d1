#pragma once
// Printer ports: the byte sink a print job writes to, and the readiness of a parallel printer.
//
// The program names its ports as DOS did: "LPT1"-"LPT3", "COM1"-"COM4", or a file named
// "F%02d%02d.DAT" in the current directory. Nothing else is accepted, so a port name read from
// the profile can never make the program open an arbitrary path. On Linux:
//   LPTn  the first that exists of /dev/usb/lp(n-1) (USB printer class) and /dev/lp(n-1)
//   COMn  /dev/ttyS(n-1), switched to raw 8-bit (the DOS device's binary mode)
//   file  held until the job ends, then written whole through platform's file writer (a
//         temporary beside it renamed into place) when the job succeeds, so a failed job never
//         replaces an older printout with half a file.
//
// Readiness is the PC BIOS printer service's status byte (interrupt 17h, function 02h):
//   bit 7 not busy, 6 acknowledge, 5 out of paper, 4 selected, 3 I/O error, 0 time-out.
// The Linux parallel-port driver reports the status register instead (ioctl LPGETSTATUS):
// BUSY (bit 7) arrives already inverted, as the BIOS has it, while ACK (bit 6) and ERROR (bit 3)
// are active low there and active high in the BIOS byte, so both are flipped. The register has
// no time-out bit; the BIOS sets bit 0 only after a failed write.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_writer.h"

namespace platform {

// ---- Port names ------------------------------------------------------------------------------

enum class PortKind { Parallel, Serial, File };

struct PortName {
    PortKind kind = PortKind::Parallel;
    int number = 1; // 1-3 for LPT, 1-4 for COM, 0 for a file
};

// The port a name stands for, or none when the name is not an accepted port name.
std::optional<PortName> parsePortName(std::string_view name);

// The device a parallel port n (1-3) reaches under root (normally "/dev"), or none.
std::optional<std::string> parallelDevicePath(int n, std::string_view root = "/dev");

// ---- Output ----------------------------------------------------------------------------------

// One print job's destination. Not copyable; an open file job that is never finished is
// discarded (its temporary file removed).
class PrinterPort {
  public:
    PrinterPort() = default;
    ~PrinterPort();
    PrinterPort(const PrinterPort&) = delete;
    PrinterPort& operator=(const PrinterPort&) = delete;

    // Opens the named port; false (nothing opened, nothing created) when the name is refused
    // or the device or file cannot be opened.
    bool open(std::string_view name);
    // Writes bytes; returns how many the destination accepted.
    std::size_t write(std::span<const std::uint8_t> bytes);
    // Ends the job. A file port replaces the named file only when keep is true; false is
    // returned when that fails.
    bool finish(bool keep);
    bool isOpen() const { return fd_ >= 0 || fileOpen_; }
    // Where the job goes: the device ("/dev/usb/lp0") or the file ("F0704.DAT"); set by open.
    const std::string& destination() const { return destination_; }
    // Why the last open, write or finish failed, for the user ("cannot open /dev/ttyS0:
    // Permission denied"); empty while nothing has.
    const std::string& problem() const { return problem_; }

  private:
    int fd_ = -1;           // a device
    bool fileOpen_ = false; // a file job, held in job_
    std::string job_;
    PendingWrite file_; // the file job's destination, checked and held from open on
    std::string destination_;
    std::string problem_;
};

// ---- Readiness -------------------------------------------------------------------------------

// The bits of the BIOS printer status byte (see above; bits 1 and 2 are unused).
struct PrinterStatusBits {
    static constexpr std::uint8_t TimeOut = 0x01, IoError = 0x08, Selected = 0x10,
                                  OutOfPaper = 0x20, Acknowledge = 0x40, NotBusy = 0x80;
    static constexpr std::uint8_t Used =
        TimeOut | IoError | Selected | OutOfPaper | Acknowledge | NotBusy;
};

enum class PortCheck {
    NotChecked, // a USB printer: the class driver has no status query
    Missing,    // no such port, or it does not answer
    Status,     // biosStatus holds the status byte
};

struct ParallelStatus {
    PortCheck check = PortCheck::Missing;
    std::uint8_t biosStatus = 0;
};

// The status of parallel port n (1-3), as the BIOS printer service would report it.
ParallelStatus parallelPortStatus(int n);

// The BIOS form of a Linux parallel status register value (LP_PBUSY ... LP_PERRORP), whose
// bits stand where the BIOS has them; the register has no time-out bit.
constexpr std::uint8_t biosStatusFromLinux(int lpStatus) {
    using Bits = PrinterStatusBits;
    constexpr int Used = Bits::Used & ~Bits::TimeOut;
    constexpr int ActiveLow = Bits::Acknowledge | Bits::IoError;
    return static_cast<std::uint8_t>((lpStatus & Used) ^ ActiveLow);
}

} // namespace platform
