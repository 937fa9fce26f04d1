// Print-job output and the placeholder language of the command templates.

#include "printing/printing.h"

#include <algorithm>

namespace printing {

namespace {

constexpr std::uint8_t Esc = 0x1B;
constexpr std::uint8_t LineFeed = 0x0A;

std::uint8_t upper(std::uint8_t c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// Bit i moves to bit 7 - i, so 0x01 becomes 0x80 and 0x16 becomes 0x68.
std::uint8_t reversed(std::uint8_t b) {
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            r |= static_cast<std::uint8_t>(0x80u >> i);
    return r;
}

// Short numbers get leading zeros and long ones are never cut: with minDigits 3, 7 is sent as
// "007" and 1234 as it is.
void sendDecimal(PrintJob& job, int value, int minDigits, bool throughTransform) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    for (char d : digits) {
        if (throughTransform)
            transformGraphicsByte(job, static_cast<std::uint8_t>(d));
        else
            sendByte(job, static_cast<std::uint8_t>(d));
    }
}

// <T>: the 16-colour palette of the colour ink-jets as ESC *v r A, g B, b C, n I commands.
// Levels 0-90 of colours 0-7; colours 8-15 repeat them.
constexpr std::array<std::array<int, 3>, 8> PaletteLevels = {
    {
     {90, 88, 85},
     {5, 6, 36},
     {30, 53, 16},
     {12, 39, 73},
     {53, 8, 14},
     {65, 19, 43},
     {89, 85, 19},
     {4, 4, 6},
     }
};
static_assert(PaletteLevels.size() == 8);

void sendPalette(PrintJob& job) {
    constexpr std::array<std::uint8_t, 4> Letters = {'A', 'B', 'C', 'I'};
    // Each colour takes four commands, the number itself coming last with I. Colour 9 uses row 1,
    // so it sends the values 5 A, 6 B, 36 C and 9 I.
    for (int colour = 0; colour < 16; ++colour) {
        const auto& levels = PaletteLevels[static_cast<std::size_t>(colour % 8)];
        for (std::size_t k = 0; k < 4; ++k) {
            sendByte(job, Esc);
            sendByte(job, '*');
            sendByte(job, 'v');
            sendDecimal(job, k < 3 ? levels[k] : colour, 1, true);
            transformGraphicsByte(job, Letters[k]);
        }
    }
}

// <Z>: the PaintJet XL's configure-image-data block for the screen's planes.
void sendImageConfiguration(PrintJob& job) {
    // planeCount is stored here, as <U> does, because a later <S> compares the current plane with
    // it.
    job.planeCount = job.screenPlanes;
    const std::array<std::uint8_t, 18> block = {
        0x00, 0x00, static_cast<std::uint8_t>(job.planeCount),
        0x08, 0x08, 0x08,
        0x00, 0x5A, 0x00,
        0x58, 0x00, 0x55,
        0x00, 0x04, 0x00,
        0x04, 0x00, 0x06};
    for (std::uint8_t b : block)
        sendByte(job, b);
}

// Finds the number behind a placeholder letter. The job is not const because U also records the
// plane count. A letter without a meaning stands for its own character code, so <AC> sends the
// byte 'A'.
int placeholderValue(PrintJob& job, std::uint8_t letter) {
    const PrinterTemplate& t = *job.printer;
    switch (letter) {
    case 'C':
        return job.columns;
    case 'W':
        return job.dataBytes;
    case 'P':
        // A template with pinsPerPass 0 gives 0 here, which keeps a zero divisor away from
        // roundedRatio.
        return t.pinsPerPass == 0 ? 0 : roundedRatio(job.dataBytes, t.bitsPerByte, t.pinsPerPass);
    case 'R':
    case 'H':
        return t.horizontalDpi;
    case 'V':
        return t.verticalDpi;
    case 'X':
        return job.xValue;
    case 'Y':
        return job.yValue;
    case 'U':
        job.planeCount = job.screenPlanes;
        return job.screenPlanes;
    default:
        return letter;
    }
}

// Sends value in the form the format character asks for; false for an unknown format.
bool sendFormatted(PrintJob& job, int value, std::uint8_t format) {
    // A '>' here means the placeholder had no format, as in <C>, and gives plain decimal. Digits 1
    // to 5 set the least number of digits. L sends the low byte first and H the high byte first,
    // so 480 (0x1E0) goes out as E0 01 or 01 E0. F sends value line feeds, none when it is zero or
    // negative.
    switch (format) {
    case '>':
    case '0':
    case 'A':
        sendDecimal(job, value, 1, false);
        return true;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
        sendDecimal(job, value, format - '0', false);
        return true;
    case 'C':
        sendByte(job, static_cast<std::uint8_t>(value & 0xFF));
        return true;
    case 'L':
        sendByte(job, static_cast<std::uint8_t>(value & 0xFF));
        sendByte(job, static_cast<std::uint8_t>((value >> 8) & 0xFF));
        return true;
    case 'H':
        sendByte(job, static_cast<std::uint8_t>((value >> 8) & 0xFF));
        sendByte(job, static_cast<std::uint8_t>(value & 0xFF));
        return true;
    case 'F':
        for (int i = 0; i < value; ++i)
            sendByte(job, LineFeed);
        return true;
    default:
        return false;
    }
}

// Copies text to the job byte by byte and replaces each placeholder, written as '<', a letter, an
// optional format and '>'. S, T and Z act on their own; the other letters give a value that
// sendFormatted writes out.
void expandBytes(PrintJob& job, std::span<const std::uint8_t> text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            sendByte(job, text[i++]);
            continue;
        }
        std::size_t letterAt = i + 1;
        std::uint8_t letter = letterAt < text.size() ? upper(text[letterAt]) : '>';
        if (letter == 'S') {
            // Planes before the last end in V and the last one in W, so planeCount must be set by
            // <U> or <Z> before this is right for the current screen.
            sendByte(job, job.plane >= job.planeCount ? 'W' : 'V');
        } else if (letter == 'T') {
            sendPalette(job);
        } else if (letter == 'Z') {
            sendImageConfiguration(job);
        } else {
            int value = placeholderValue(job, letter);
            // Text that stops right after the letter gives format 0, which sendFormatted refuses,
            // so the job fails with a Template error.
            std::uint8_t format = letterAt + 1 < text.size() ? upper(text[letterAt + 1]) : 0;
            if (!sendFormatted(job, value, format))
                failJob(job, JobError::Template);
        }
        // The placeholder ends at the first '>' after its letter.
        auto close = std::find(text.begin() + static_cast<std::ptrdiff_t>(letterAt) + 1, text.end(),
                               std::uint8_t{'>'});
        // Whatever stands between the format and '>' is skipped, and a placeholder that is never
        // closed swallows the rest of the text.
        i = close == text.end() ? text.size() : static_cast<std::size_t>(close - text.begin()) + 1;
    }
}

bool isBlank(std::uint8_t c) {
    return c == ' ';
}
bool isDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

// One segment of an offset string: "N:text" sent when its placeholders leave a value.
void sendOffsetSegment(PrintJob& job, std::span<const std::uint8_t> segment, int x, int y) {
    std::size_t i = 0;
    while (i < segment.size() && isBlank(segment[i]))
        ++i;
    // A segment without a number keeps 0 here and is never sent.
    int value = 0;
    while (i < segment.size() && isDigit(segment[i]))
        value = value * 10 + (segment[i++] - '0');
    if (i < segment.size() && segment[i] == ':')
        ++i;
    std::span<const std::uint8_t> text = segment.subspan(i);
    // This pass runs before anything is sent: it scales the number by x or y over 100 and stores
    // the result in the job, where placeholderValue reads it when expandBytes meets the same <X>
    // or <Y>.
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '<')
            continue;
        std::uint8_t letter = k + 1 < text.size() ? upper(text[k + 1]) : 0;
        if (letter == 'X') {
            value = roundedRatio(value, x, 100);
            job.xValue = value;
        } else if (letter == 'Y') {
            value = roundedRatio(value, y, 100);
            job.yValue = value;
        } else {
            // Any other placeholder has no offset to give, so it clears the value.
            value = 0;
        }
    }
    // A zero offset sends no command at all, rather than a move by nothing.
    if (value != 0)
        expandBytes(job, text);
}

} // namespace

// ---- Jobs ------------------------------------------------------------------------------------

int planeCountOfVideoMode(int videoMode) {
    // Modes 0 to 3 and 7 are the BIOS text modes. A number outside every range tested here, such
    // as 18 or a negative one, ends up with four planes.
    if ((videoMode >= 0 && videoMode <= 3) || videoMode == 7)
        return 1;
    if ((videoMode >= 4 && videoMode <= 6) || videoMode == 8 || videoMode == 9)
        return 2;
    if (videoMode >= 10 && videoMode <= 16)
        return 4;
    // The 640x480 modes: 17 has two colours, 18 sixteen.
    return videoMode == 17 ? 2 : 4;
}

// The job keeps only a pointer to the template, so printer must outlive it. planeCount is not set
// from the video mode here; that waits for <U> or <Z>.
PrintJob startJob(const PrinterTemplate& printer, BlockWriter writer, int videoMode) {
    PrintJob job;
    job.printer = &printer;
    job.writer = std::move(writer);
    job.buffer.reserve(job.blockBytes);
    job.screenPlanes = planeCountOfVideoMode(videoMode);
    return job;
}

// Once the job has failed, bytes are dropped silently, so callers can send a whole command without
// checking each byte. A block goes to the writer when it is full; a shorter tail stays in the
// buffer until flushJob is called.
void sendByte(PrintJob& job, std::uint8_t byte) {
    if (job.error != JobError::None)
        return;
    job.buffer.push_back(byte);
    if (job.buffer.size() >= job.blockBytes)
        flushJob(job);
}

void flushJob(PrintJob& job) {
    if (job.error != JobError::None || job.buffer.empty()) {
        job.buffer.clear();
        return;
    }
    // A missing writer counts as accepting nothing, so it fails the job like a short write. The
    // rest of a short block is not tried again.
    std::size_t accepted = job.writer ? job.writer(job.buffer) : 0;
    if (accepted < job.buffer.size())
        failJob(job, JobError::ShortWrite);
    job.buffer.clear();
}

// The first error is kept, since later ones may only follow from it, and the pending bytes are
// thrown away.
void failJob(PrintJob& job, JobError error) {
    if (job.error == JobError::None)
        job.error = error;
    job.buffer.clear();
}

// ---- The placeholder language ----------------------------------------------------------------

void expandCommand(PrintJob& job, const CommandString& command) {
    expandBytes(job, command.view());
}

void sendOffset(PrintJob& job, const CommandString& offsetString, int x_hundredths,
                int y_hundredths) {
    // Segments are separated by "||"; a lone '|' ends the string.
    std::span<const std::uint8_t> text = offsetString.view();
    std::size_t start = 0;
    std::size_t i = 0;
    // The loop runs one step past the last byte so that the final segment is sent without a
    // closing bar. "5:a||7:b|c" gives the segments "5:a" and "7:b", and c is ignored.
    while (i <= text.size()) {
        bool atEnd = i == text.size();
        if (!atEnd && text[i] != '|') {
            ++i;
            continue;
        }
        sendOffsetSegment(job, text.subspan(start, i - start), x_hundredths, y_hundredths);
        if (atEnd || i + 1 >= text.size() || text[i + 1] != '|')
            break;
        i += 2;
        start = i;
    }
}

void transformGraphicsByte(PrintJob& job, std::uint8_t byte) {
    const PrinterTemplate& t = *job.printer;
    // With no change configured the byte goes out as it is.
    if (t.reverseBits == 0 && t.shiftCount == 0 && t.orMask == 0 && t.addend == 0 &&
        t.escapeByte == 0) {
        sendByte(job, byte);
        return;
    }
    // The order matters: reverse, shift, OR, then add. With no reversal, shift 1, mask 0x40 and
    // addend 1, byte 3 becomes 6, then 0x46, then 0x47.
    unsigned value = t.reverseBits != 0 ? reversed(byte) : byte;
    value <<= t.shiftCount;
    value = (value | t.orMask) + t.addend;
    // A result equal to the escape byte is sent twice. Zero is left out because an escapeByte of 0
    // means the printer has none.
    if (value != 0 && value == t.escapeByte)
        sendByte(job, static_cast<std::uint8_t>(value & 0xFF));
    sendByte(job, static_cast<std::uint8_t>(value & 0xFF));
}

} // namespace printing
