// Decoding terminal input: the terminal's terminfo key strings first, then the xterm forms
// (CSI and SS3 with modifiers), SGR (1006) and X10 mouse reports, ESC-prefixed Alt letters,
// and UTF-8 text mapped back to code page 437.

#include "terminal/detail/console_input.h"
#include "graphics/cp437.h"

#include <algorithm>
#include <vector>

namespace terminal::detail {
namespace {

constexpr char Esc = '\x1b';

using Kind = InputEvent::Kind;

InputEvent keyEvent(KeyPress key, std::size_t consumed) {
    return {Kind::Key, key, {}, consumed};
}
InputEvent nothing(std::size_t consumed) {
    return {Kind::Nothing, {}, {}, consumed};
}
InputEvent incomplete() {
    return {Kind::Incomplete, {}, {}, 0};
}
KeyPress extendedKey(int scanCode) {
    return {scanCode, true};
}

// Whether the xterm modifier parameter (1 + shift 1 + alt 2 + ctrl 4) includes Ctrl.
bool withCtrl(int modifier) {
    return modifier > 1 && ((modifier - 1) & 4) != 0;
}

// The key of a CSI sequence with final byte final and numeric parameters params (an empty
// parameter counts as 1); 0 when it means nothing to the program.
int csiScanCode(char final, const std::vector<int>& params) {
    const int modifier = params.size() > 1 ? params[1] : 1;
    const bool ctrl = withCtrl(modifier);
    switch (final) {
    case 'A':
        return scan::Up;
    case 'B':
        return scan::Down;
    case 'C':
        return ctrl ? scan::CtrlRight : scan::Right;
    case 'D':
        return ctrl ? scan::CtrlLeft : scan::Left;
    case 'H':
        return ctrl ? scan::CtrlHome : scan::Home;
    case 'F':
        return ctrl ? scan::CtrlEnd : scan::End;
    case 'Z':
        return scan::ShiftTab;
    case 'P':
        return scan::F1;
    case 'Q':
        return scan::F2;
    case 'R':
        return params.size() > 1 ? scan::F3 : 0; // bare CSI R is a cursor report
    case 'S':
        return scan::F4;
    case '~':
        break;
    default:
        return 0;
    }
    const int number = params.empty() ? 1 : params[0];
    switch (number) {
    case 1:
    case 7:
        return ctrl ? scan::CtrlHome : scan::Home;
    case 2:
        return scan::Ins;
    case 3:
        return scan::Del;
    case 4:
    case 8:
        return ctrl ? scan::CtrlEnd : scan::End;
    case 5:
        return ctrl ? scan::CtrlPgUp : scan::PgUp;
    case 6:
        return ctrl ? scan::CtrlPgDn : scan::PgDn;
    case 23:
        return scan::F11;
    case 24:
        return scan::F12;
    default:
        break;
    }
    if (number >= 11 && number <= 15)
        return scan::F1 + number - 11;
    if (number >= 17 && number <= 21)
        return scan::F6 + number - 17;
    return 0;
}

// The mouse report of an SGR (1006) or X10 button code at a 1-based cell position.
InputEvent mouseEvent(int code, int col, int row, bool release, std::size_t consumed) {
    MouseReport report;
    report.col = report.terminalCol = col - 1;
    report.row = report.terminalRow = row - 1;
    const int button = code & 3;
    if (code & 64) {
        report.action = MouseReport::Action::Wheel;
        report.button = button; // 0 up, 1 down; 2 and 3 the horizontal wheel
    } else if (code & 32) {
        report.action = MouseReport::Action::Motion;
    } else if (release || button == 3) {
        // X10 reports every release as button 3 and does not say which; take the left one,
        // the one that matters most.
        report.action = MouseReport::Action::Release;
        report.button = button == 3 ? 0 : button;
    } else {
        report.action = MouseReport::Action::Press;
        report.button = button;
    }
    return {Kind::Mouse, {}, report, consumed};
}

// ESC [ ... : a key, a mouse report or something to skip.
InputEvent decodeCsi(std::string_view bytes, bool moreMayCome) {
    std::size_t i = 2;
    if (bytes.size() > 2 && bytes[2] == '[') { // Linux console F1-F5: ESC [ [ A..E
        if (bytes.size() < 4)
            return moreMayCome ? incomplete() : keyEvent({27, false}, 1);
        const char c = bytes[3];
        if (c >= 'A' && c <= 'E')
            return keyEvent(extendedKey(scan::F1 + (c - 'A')), 4);
        return nothing(4);
    }
    if (bytes.size() > 2 && bytes[2] == 'M') { // X10 mouse: ESC [ M b x y, each plus 32
        if (bytes.size() < 6)
            return moreMayCome ? incomplete() : nothing(bytes.size());
        auto at = [&bytes](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]) - 32; };
        return mouseEvent(at(3), at(4), at(5), false, 6);
    }
    const bool sgrMouse = bytes.size() > 2 && bytes[2] == '<';
    bool privateParams = false;
    std::vector<int> params;
    int current = -1;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9') {
            current = (current < 0 ? 0 : current) * 10 + (c - '0');
            if (current > 100000)
                current = 100000;
        } else if (c == ';' || c == ':') {
            params.push_back(current < 0 ? 1 : current);
            current = -1;
        } else if (c >= 0x3C && c <= 0x3F) { // < = > ? mark private parameters
            privateParams = true;
        } else if (c >= 0x20 && c <= 0x2F) { // intermediate bytes
        } else if (c >= 0x40 && c <= 0x7E) {
            if (current >= 0 || !params.empty())
                params.push_back(current < 0 ? 1 : current);
            if (sgrMouse && (c == 'M' || c == 'm') && params.size() == 3) {
                InputEvent event = mouseEvent(params[0], params[1], params[2], c == 'm', i + 1);
                event.mouse.sgr = true;
                return event;
            }
            if (privateParams)
                return nothing(i + 1);
            const int code = csiScanCode(c, params);
            return code != 0 ? keyEvent(extendedKey(code), i + 1) : nothing(i + 1);
        } else {
            return nothing(i); // not a well-formed sequence: drop what was read of it
        }
    }
    return moreMayCome ? incomplete() : keyEvent({27, false}, 1);
}

// ESC O x: the keypad-transmit forms of the cursor keys and F1-F4.
InputEvent decodeSs3(std::string_view bytes, bool moreMayCome) {
    if (bytes.size() < 3)
        return moreMayCome ? incomplete() : keyEvent(extendedKey(scan::AltO), 2);
    switch (bytes[2]) {
    case 'A':
        return keyEvent(extendedKey(scan::Up), 3);
    case 'B':
        return keyEvent(extendedKey(scan::Down), 3);
    case 'C':
        return keyEvent(extendedKey(scan::Right), 3);
    case 'D':
        return keyEvent(extendedKey(scan::Left), 3);
    case 'H':
        return keyEvent(extendedKey(scan::Home), 3);
    case 'F':
        return keyEvent(extendedKey(scan::End), 3);
    case 'P':
        return keyEvent(extendedKey(scan::F1), 3);
    case 'Q':
        return keyEvent(extendedKey(scan::F2), 3);
    case 'R':
        return keyEvent(extendedKey(scan::F3), 3);
    case 'S':
        return keyEvent(extendedKey(scan::F4), 3);
    case 'M':
        return keyEvent({13, false}, 3);
    default:
        return nothing(3);
    }
}

// ESC _ ... ST, ESC ] ... ST or BEL, ESC P ... ST: replies of the terminal (image protocols,
// colour queries, capability queries) that arrived after their query gave up; skipped whole.
InputEvent skipString(std::string_view bytes, bool moreMayCome) {
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        if (bytes[i] == '\a')
            return nothing(i + 1);
        if (bytes[i] == Esc && i + 1 < bytes.size() && bytes[i + 1] == '\\')
            return nothing(i + 2);
    }
    return moreMayCome ? incomplete() : nothing(bytes.size());
}

InputEvent decodeEscape(std::string_view bytes, std::span<const KeySequence> sequences,
                        bool moreMayCome) {
    const KeySequence* best = nullptr;
    for (const KeySequence& s : sequences) {
        if (s.bytes.size() < 2 || s.bytes[0] != Esc)
            continue;
        if (moreMayCome && s.bytes.size() > bytes.size() && s.bytes.starts_with(bytes))
            return incomplete();
        if (bytes.starts_with(s.bytes) && (best == nullptr || s.bytes.size() > best->bytes.size()))
            best = &s;
    }
    if (best != nullptr)
        return keyEvent(best->key, best->bytes.size());
    if (bytes.size() == 1)
        return moreMayCome ? incomplete() : keyEvent({27, false}, 1);
    const char next = bytes[1];
    if (next == '[')
        return decodeCsi(bytes, moreMayCome);
    if (next == 'O')
        return decodeSs3(bytes, moreMayCome);
    if (next == '_' || next == ']')
        return skipString(bytes, moreMayCome);
    // ESC P starts a device control string only when a reply's parameter follows; alone or
    // before a letter it is Alt+P.
    if (next == 'P' && bytes.size() > 2 &&
        std::string_view("0123456789>!=+$").find(bytes[2]) != std::string_view::npos)
        return skipString(bytes, moreMayCome);
    if (const int alt = altLetterScanCode(next); alt != 0)
        return keyEvent(extendedKey(alt), 2);
    return keyEvent({27, false}, 1);
}

} // namespace

int altLetterScanCode(char letter) {
    // The letter rows of the PC keyboard and the scan code of each row's first key.
    constexpr std::string_view Rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    constexpr int FirstScanCode[] = {scan::AltQ, scan::AltA, scan::AltZ};
    if (letter >= 'A' && letter <= 'Z')
        letter = static_cast<char>(letter - 'A' + 'a');
    for (std::size_t row = 0; row < 3; ++row)
        if (const auto at = Rows[row].find(letter); at != std::string_view::npos)
            return FirstScanCode[row] + static_cast<int>(at);
    return 0;
}

InputEvent decodeInput(std::string_view bytes, std::span<const KeySequence> sequences,
                       bool moreMayCome) {
    if (bytes.empty())
        return nothing(0);
    const auto first = static_cast<std::uint8_t>(bytes[0]);
    if (first == Esc)
        return decodeEscape(bytes, sequences, moreMayCome);
    if (first >= 0x80) {
        const graphics::Utf8Char c = graphics::decodeUtf8(bytes);
        if (c.length == 0)
            return moreMayCome ? incomplete() : nothing(bytes.size());
        if (const auto code = graphics::cp437FromUnicode(c.c))
            return keyEvent({*code, false}, c.length);
        return nothing(c.length);
    }
    switch (first) {
    case 0:
        return nothing(1);
    case 8:
    case 127:
        return keyEvent({8, false}, 1);
    case 10:
    case 13:
        return keyEvent({13, false}, 1);
    default:
        return keyEvent({first, false}, 1);
    }
}

bool pixelReportsRecognised(std::string_view reply) {
    // DECRPM: CSI ? 1016 ; Ps $ y, Ps 1 set, 2 reset (both: the mode exists), 0 unknown.
    return reply.find("\x1b[?1016;1$y") != std::string_view::npos ||
           reply.find("\x1b[?1016;2$y") != std::string_view::npos;
}

MouseReport inCells(MouseReport report, int cellWidth, int cellHeight) {
    if (!report.sgr || cellWidth <= 0 || cellHeight <= 0)
        return report;
    report.pixelX = std::max(report.terminalCol, 0);
    report.pixelY = std::max(report.terminalRow, 0);
    report.col = report.terminalCol = report.pixelX / cellWidth;
    report.row = report.terminalRow = report.pixelY / cellHeight;
    return report;
}

} // namespace terminal::detail
