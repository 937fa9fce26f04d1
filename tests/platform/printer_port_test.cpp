// Printer ports: accepted names, the parallel device lookup, file jobs and the status register.

#include "platform/detail/printer_port_detail.h"
#include "platform/printer_port.h"
#include "tests/support/interrupted_write.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::PortKind;

TEST(PortName, OnlyTheProgramsPortNames) {
    struct Case {
        std::string_view name;
        bool accepted;
        PortKind kind;
        int number;
    };
    // F1231 is accepted while F1301 and F0100 are refused, so the four digits are checked as a
    // month and a day. Matching is exact: lower case, a trailing space or a folder in front is
    // enough for refusal. Refused rows carry an empty kind and number that are not compared.
    constexpr Case cases[] = {
        {        "LPT1",  true, PortKind::Parallel, 1},
        {        "LPT3",  true, PortKind::Parallel, 3},
        {        "COM1",  true,   PortKind::Serial, 1},
        {        "COM4",  true,   PortKind::Serial, 4},
        {   "F0115.DAT",  true,     PortKind::File, 0},
        {   "F1231.DAT",  true,     PortKind::File, 0},
        {        "LPT0", false,                 {}, 0},
        {        "LPT4", false,                 {}, 0},
        {        "COM5", false,                 {}, 0},
        {        "lpt1", false,                 {}, 0},
        {       "LPT1 ", false,                 {}, 0},
        {         "PRN", false,                 {}, 0},
        {   "F1301.DAT", false,                 {}, 0},
        {   "F0100.DAT", false,                 {}, 0},
        {   "f0115.dat", false,                 {}, 0},
        {    "F0115.DA", false,                 {}, 0},
        {"../F0115.DAT", false,                 {}, 0},
        {    "/dev/sda", false,                 {}, 0},
        {   "F01/5.DAT", false,                 {}, 0},
        {            "", false,                 {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        std::optional<platform::PortName> port = platform::parsePortName(c.name);
        ASSERT_EQ(port.has_value(), c.accepted);
        if (port) {
            EXPECT_EQ(port->kind, c.kind);
            EXPECT_EQ(port->number, c.number);
        }
    }
}

// Runs each test inside an empty folder of its own, because file jobs take a bare name and so land
// in the current directory. That directory belongs to the whole process, so these tests cannot run
// on parallel threads.
class ScratchDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saved before the change, since TearDown must leave the scratch folder before deleting
        // it.
        old_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("tidewick-port-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    // A missing file reads as an empty string, so comparing with non-empty text also proves that
    // the file exists.
    static std::string contents(const char* name) {
        std::ifstream f(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    // Counts the direct entries only, so a subfolder is one entry whatever it holds. A leftover
    // temporary raises the count.
    static long entries() { return std::distance(std::filesystem::directory_iterator("."), {}); }
    std::filesystem::path old_;
    std::filesystem::path dir_;
};

TEST_F(ScratchDirectory, ParallelDeviceUsbFirst) {
    std::filesystem::create_directories("dev/usb");
    std::ofstream("dev/lp0");
    std::ofstream("dev/lp1");
    std::ofstream("dev/usb/lp1");
    const std::string root = (dir_ / "dev").string();
    // Port n maps to device number n - 1. Port 1 falls back to lp0 because there is no usb/lp0;
    // port 2 finds lp1 in both places and the USB one wins; port 3 would need lp2, which neither
    // has.
    EXPECT_EQ(platform::parallelDevicePath(1, root), root + "/lp0");
    EXPECT_EQ(platform::parallelDevicePath(2, root), root + "/usb/lp1");
    EXPECT_FALSE(platform::parallelDevicePath(3, root).has_value());
    EXPECT_FALSE(platform::parallelDevicePath(4, root).has_value());
}

TEST_F(ScratchDirectory, FileJobReplacesTheFileOnlyWhenKept) {
    std::ofstream("F0303.DAT") << "older";
    // The zero byte, 0xFF and the line feed would expose string handling or newline translation on
    // the way to the file.
    const std::vector<std::uint8_t> bytes = {0x1B, 'K', 0x00, 0xFF, 0x0A};
    {
        platform::PrinterPort port;
        ASSERT_TRUE(port.open("F0303.DAT"));
        EXPECT_EQ(port.write(bytes), bytes.size());
        EXPECT_EQ(contents("F0303.DAT"), "older") << "nothing replaced while the job runs";
        // Discarding on request counts as success, so finish returns true although nothing is
        // kept.
        EXPECT_TRUE(port.finish(false));
    }
    EXPECT_EQ(contents("F0303.DAT"), "older");
    EXPECT_EQ(entries(), 1);
    {
        platform::PrinterPort port;
        ASSERT_TRUE(port.open("F0303.DAT"));
        EXPECT_EQ(port.write(bytes), bytes.size());
    } // never finished: discarded
    EXPECT_EQ(contents("F0303.DAT"), "older");
    EXPECT_EQ(entries(), 1);
    {
        platform::PrinterPort port;
        ASSERT_TRUE(port.open("F0303.DAT"));
        EXPECT_EQ(port.write(bytes), bytes.size());
        EXPECT_TRUE(port.finish(true));
        EXPECT_FALSE(port.isOpen());
    }
    // Built from the byte range rather than a C string, so the zero in the middle does not cut the
    // expected text short.
    EXPECT_EQ(contents("F0303.DAT"), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(entries(), 1);
}

TEST_F(ScratchDirectory, FileJobTakesTheUsersFileMask) {
    for (mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        // An existing file keeps its mode, so without this the second pass would still see the
        // mode from the first.
        std::filesystem::remove("F0303.DAT"); // a new file each time
        // The mask is process-wide. The results are held in flags until it is restored, because a
        // failing ASSERT returns from the test at once.
        const mode_t previous = ::umask(mask);
        platform::PrinterPort port;
        const bool opened = port.open("F0303.DAT");
        // Finishing without a write still creates the file, empty, which is enough to look at its
        // mode.
        const bool kept = opened && port.finish(true);
        ::umask(previous);
        ASSERT_TRUE(kept);
        struct stat st {};
        ASSERT_EQ(::stat("F0303.DAT", &st), 0);
        // Mask 022 gives 0644 and mask 077 gives 0600.
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    }
    // A printout replaced keeps the mode it had.
    ::chmod("F0303.DAT", 0640);
    platform::PrinterPort port;
    // 0640 is neither of the modes the loop produced, so it can be told apart from both.
    ASSERT_TRUE(port.open("F0303.DAT") && port.finish(true));
    struct stat st {};
    ASSERT_EQ(::stat("F0303.DAT", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ScratchDirectory, FileJobKilledOrRefusedMidWriteKeepsTheOldPrintout) {
    using test_support::Interruption;
    std::ofstream("F1225.DAT") << "older";
    const std::vector<std::uint8_t> bytes(5000, 0x1B);
    // The chain stops at the first step that fails. The port then goes out of scope unfinished,
    // which discards the job.
    const auto print = [&bytes] {
        platform::PrinterPort port;
        // A short write counts as failure too: all 5000 bytes must be accepted, well above the
        // limit of 100 used below.
        return port.open("F1225.DAT") && port.write(bytes) == bytes.size() && port.finish(true);
    };
    EXPECT_TRUE(
        test_support::writeWithFileLimit(100, Interruption::Refused, print).reportedFailure);
    EXPECT_EQ(contents("F1225.DAT"), "older");
    EXPECT_EQ(entries(), 1) << "a temporary was left";
    EXPECT_TRUE(test_support::writeWithFileLimit(100, Interruption::Killed, print).killedInWrite);
    EXPECT_EQ(contents("F1225.DAT"), "older");
}

TEST_F(ScratchDirectory, FileJobWritesThroughALink) {
    std::filesystem::create_directory("printouts");
    // The target does not exist yet, so the job starts from a dangling link and has to create the
    // file behind it.
    std::filesystem::create_symlink("printouts/latest", "F0303.DAT");
    platform::PrinterPort port;
    ASSERT_TRUE(port.open("F0303.DAT"));
    EXPECT_EQ(port.write(std::vector<std::uint8_t>{'o', 'k'}), 2u);
    EXPECT_TRUE(port.finish(true));
    EXPECT_TRUE(std::filesystem::is_symlink("F0303.DAT"));
    EXPECT_EQ(contents("printouts/latest"), "ok");
}

TEST_F(ScratchDirectory, RefusedNamesOpenNothing) {
    for (std::string_view name : {"out.dat", "../F0303.DAT", "F0303.DAT/", "LPT9"}) {
        SCOPED_TRACE(std::string(name));
        platform::PrinterPort port;
        EXPECT_FALSE(port.open(name));
        // Writing to a port that did not open accepts no bytes.
        EXPECT_EQ(port.write(std::vector<std::uint8_t>{1, 2, 3}), 0u);
    }
    EXPECT_EQ(entries(), 0);
}

TEST(ParallelStatus, LinuxRegisterToBiosByte) {
    struct Case {
        int lpStatus; // LP_PBUSY 80 (inverted), LP_PACK 40, LP_POUTPA 20, LP_PSELECD 10, LP_PERRORP
                      // 08
        std::uint8_t bios;
    };
    // Each result is the input with its low three bits cleared and bits 0x40 and 0x08 inverted.
    // For 0xD8 that is 0xD8 ^ 0x48 = 0x90, and for 0x07 it is 0x00 ^ 0x48 = 0x48.
    constexpr Case cases[] = {
        {0xD8, 0x90}, // idle and on line: not busy, selected
        {0x70, 0x38}, // paper out: busy, paper, selected, error line low
        {0x18, 0x50}, // busy while acknowledging
        {0x07, 0x48}, // the unused low bits are dropped; ack and error lines low
        {0x00, 0x48},
    };
    for (const Case& c : cases) {
        // The trace prints in decimal, so the row 0xD8 appears as 216.
        SCOPED_TRACE(c.lpStatus);
        EXPECT_EQ(platform::biosStatusFromLinux(c.lpStatus), c.bios);
    }
}

TEST(SerialPort, LineIsRawAndBlockingOnceOpen) {
    // A pseudo-terminal stands in for /dev/ttySn: the same line discipline.
    int master = -1;
    int follower = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &follower, name, nullptr, nullptr), 0);
    const int fd = platform::detail::openSerialDevice(name);
    // Zero is a valid descriptor; only a negative value means failure.
    ASSERT_GE(fd, 0);
    // On a non-blocking descriptor a write would fail with EAGAIN when the output queue is full,
    // instead of waiting.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "writes wait for a slow printer";
    termios line{};
    ASSERT_EQ(::tcgetattr(fd, &line), 0);
    EXPECT_NE(line.c_cflag & CLOCAL, 0U) << "modem lines ignored";
    // With output processing on, a line feed inside graphics data could go out as carriage return
    // plus line feed.
    EXPECT_EQ(line.c_oflag & OPOST, 0U) << "bytes go out untranslated";
    // The character size is a field of several bits, so it is masked and compared as a whole.
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(platform::detail::openSerialDevice("/nonexistent/ttyS9"), -1);
    ::close(fd);
    ::close(follower);
    ::close(master);
}

} // namespace
