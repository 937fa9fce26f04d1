/*
 * Checks how raw terminal bytes become key and mouse events, one event per call of decodeInput.
 * Each result says how many bytes it used, so a caller can drop those and decode the rest. The
 * second argument lists the terminal's own key sequences, which take precedence over the built-in
 * ones; the third tells whether more bytes may still follow, which decides if an unfinished
 * sequence waits or is read as it stands. The last tests cover the terminfo key table and mouse
 * reports given in pixels.
 */
#include "terminal/detail/console_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using terminal::KeyPress;
using terminal::detail::decodeInput;
using terminal::detail::InputEvent;
using terminal::detail::KeySequence;
using terminal::detail::MouseReport;
namespace scan = terminal::scan;

using Kind = InputEvent::Kind;

// With no terminal sequences given, the built-in decoding alone is tested.
const std::vector<KeySequence> NoSequences;

TEST(InputDecoding, KeysIntoPcCodes) {
    struct Row {
        const char* bytes;
        int code;
        bool extended;
    };
    // Terminals spell the same key differently, so several rows share a result: Home arrives as
    // \x1b[H, \x1b[1~ or \x1b[7~. A second parameter is 1 plus the modifier bits, Shift 1 and Ctrl
    // 4, so 1;5D is Ctrl-Left and 1;2D is Shift-Left.
    const Row rows[] = {
        {        "a",             'a', false},
        {       "\r",              13, false},
        {       "\n",              13, false},
        {     "\x7f",               8, false},
        {       "\b",               8, false},
        {       "\t",               9, false},
        {     "\x03",               3, false},
        { "\xc3\xa9",            0x82, false}, // é typed in UTF-8 is code-page-437 0x82
        {   "\x1b[A",        scan::Up,  true},
        {   "\x1bOB",      scan::Down,  true},
        {   "\x1b[C",     scan::Right,  true},
        {   "\x1b[D",      scan::Left,  true},
        {"\x1b[1;5D",  scan::CtrlLeft,  true},
        {"\x1b[1;5C", scan::CtrlRight,  true},
        {"\x1b[1;2D",      scan::Left,  true}, // Shift changes nothing
        {   "\x1b[H",      scan::Home,  true},
        {  "\x1b[1~",      scan::Home,  true},
        {  "\x1b[7~",      scan::Home,  true},
        {   "\x1b[F",       scan::End,  true},
        {  "\x1b[4~",       scan::End,  true},
        {"\x1b[1;5H",  scan::CtrlHome,  true},
        {"\x1b[1;5F",   scan::CtrlEnd,  true},
        {  "\x1b[5~",      scan::PgUp,  true},
        {  "\x1b[6~",      scan::PgDn,  true},
        {"\x1b[5;5~",  scan::CtrlPgUp,  true},
        {"\x1b[6;5~",  scan::CtrlPgDn,  true},
        {  "\x1b[2~",       scan::Ins,  true},
        {  "\x1b[3~",       scan::Del,  true},
        {   "\x1bOP",        scan::F1,  true},
        { "\x1b[11~",        scan::F1,  true},
        {  "\x1b[[E",        scan::F5,  true},
        { "\x1b[15~",        scan::F5,  true},
        { "\x1b[17~",        scan::F6,  true},
        { "\x1b[21~",       scan::F10,  true},
        { "\x1b[23~",       scan::F11,  true},
        { "\x1b[24~",       scan::F12,  true},
        {   "\x1b[Z",  scan::ShiftTab,  true},
        {    "\x1bx",      scan::AltX,  true},
        {    "\x1bQ",      scan::AltQ,  true},
        {    "\x1bm",      scan::AltM,  true},
        {   "\x1bOM",              13, false},
    };
    for (const Row& row : rows) {
        // Skipping the first byte keeps the unprintable escape out of the trace; for a one-byte
        // key the trace is empty.
        SCOPED_TRACE(row.bytes + 1);
        const std::string bytes = row.bytes;
        const InputEvent event = decodeInput(bytes, NoSequences, true);
        ASSERT_EQ(event.kind, Kind::Key);
        EXPECT_EQ(event.key.code, row.code);
        EXPECT_EQ(event.key.extended, row.extended);
        // Bytes left over here would be decoded again as further keys.
        EXPECT_EQ(event.consumed, bytes.size());
    }
}

TEST(InputDecoding, EscapeWaitsForItsRestThenStandsAlone) {
    // Each of these could still grow into a longer sequence, so no key is reported while more
    // input may come.
    for (const char* prefix : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b[<0;3"}) {
        SCOPED_TRACE(prefix + 1);
        EXPECT_EQ(decodeInput(prefix, NoSequences, true).kind, Kind::Incomplete);
    }
    // With false nothing more is expected, and the same byte is the Esc key.
    const InputEvent lone = decodeInput("\x1b", NoSequences, false);
    EXPECT_EQ(lone.key.code, 27);
    EXPECT_FALSE(lone.key.extended);
    const InputEvent then = decodeInput("\x1b[", NoSequences, false);
    EXPECT_EQ(then.key.code, 27);
    EXPECT_EQ(then.consumed, 1U) << "the [ is a key of its own";
    // Unlike the [ above, a letter after Esc is read as Alt with that letter once the wait is
    // over.
    EXPECT_EQ(decodeInput("\x1bO", NoSequences, false).key.code, scan::AltO);
    // A second escape ends the wait for the first: one byte is used, and the \x1b[A left behind
    // decodes as Up.
    EXPECT_EQ(decodeInput("\x1b\x1b[A", NoSequences, true).consumed, 1U);
}

TEST(InputDecoding, TerminfoStringsComeFirstAndSequencesNotKnownAreSkipped) {
    const std::vector<KeySequence> terminal = {
        {"\x1b[1;5D", {scan::Left, true}},
        { "\x1b[99z",  {scan::F12, true}}
    };
    EXPECT_EQ(decodeInput("\x1b[99z", terminal, true).key.code, scan::F12);
    EXPECT_EQ(decodeInput("\x1b[99", terminal, true).kind, Kind::Incomplete);
    EXPECT_EQ(decodeInput("\x1b[1;5D", terminal, true).key.code, scan::Left);
    // Pastes, focus changes and replies are not keys. They are used up to their terminator, or
    // text inside them, such as the OK of the fourth one's neighbour, would show up as typing.
    for (const char* skipped : {"\x1b[200~", "\x1b[I", "\x1b[?62;4c", "\x1b_Gi=1;OK\x1b\\",
                                "\x1b]11;rgb:0/0/0\a", "\x1bP1+r\x1b\\"}) {
        SCOPED_TRACE(skipped + 1);
        const InputEvent event = decodeInput(skipped, NoSequences, true);
        EXPECT_EQ(event.kind, Kind::Nothing);
        EXPECT_EQ(event.consumed, std::string(skipped).size());
    }
}

TEST(InputDecoding, MouseReports) {
    struct Row {
        const char* bytes;
        MouseReport::Action action;
        int button, row, col;
    };
    // SGR reports give button, column, row, counted from 1, while the table has row before column,
    // counted from 0: 10;5 is row 4, column 9. A final M is a press and m a release. Adding 32 to
    // the button marks motion, and 64 and 65 are the wheel. X10 adds 32 to each byte instead: in
    // #*% the values are 3, 10 and 5, a release at column 9, row 4.
    const Row rows[] = {
        { "\x1b[<0;10;5M",   MouseReport::Action::Press, 0,  4,  9},
        { "\x1b[<0;10;5m", MouseReport::Action::Release, 0,  4,  9},
        {  "\x1b[<2;1;1m", MouseReport::Action::Release, 2,  0,  0},
        {"\x1b[<1;80;25m", MouseReport::Action::Release, 1, 24, 79},
        {"\x1b[<35;12;7M",  MouseReport::Action::Motion, 0,  6, 11},
        {"\x1b[<32;12;7M",  MouseReport::Action::Motion, 0,  6, 11}, // a drag
        { "\x1b[<64;3;3M",   MouseReport::Action::Wheel, 0,  2,  2},
        { "\x1b[<65;3;3M",   MouseReport::Action::Wheel, 1,  2,  2}, // down
        {     "\x1b[M !!",   MouseReport::Action::Press, 0,  0,  0}, // X10 form
        {     "\x1b[M#*%", MouseReport::Action::Release, 0,  4,  9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes + 1);
        const InputEvent event = decodeInput(row.bytes, NoSequences, true);
        ASSERT_EQ(event.kind, Kind::Mouse);
        EXPECT_EQ(event.mouse.action, row.action);
        // The button of a motion report is not part of what is checked.
        if (row.action != MouseReport::Action::Motion) {
            EXPECT_EQ(event.mouse.button, row.button);
        }
        // The third byte tells the forms apart: < for SGR, M for X10.
        EXPECT_EQ(event.mouse.sgr, row.bytes[2] == '<');
        EXPECT_EQ(event.mouse.row, row.row);
        EXPECT_EQ(event.mouse.col, row.col);
        EXPECT_EQ(event.consumed, std::string(row.bytes).size());
    }
}

TEST(InputDecoding, TerminfoTableCoversEveryKeyOnce) {
    using terminal::detail::TerminfoKeys;
    // Starting j after i compares each pair once and no entry with itself.
    for (std::size_t i = 0; i < TerminfoKeys.size(); ++i)
        for (std::size_t j = i + 1; j < TerminfoKeys.size(); ++j) {
            EXPECT_NE(TerminfoKeys[i].capability, TerminfoKeys[j].capability);
            // Two keys clash only if code and flag both match: a plain H and an extended Up share
            // the number 72.
            EXPECT_FALSE(TerminfoKeys[i].key.code == TerminfoKeys[j].key.code &&
                         TerminfoKeys[i].key.extended == TerminfoKeys[j].key.extended)
                << TerminfoKeys[i].capability << " and " << TerminfoKeys[j].capability;
        }
}

// In pixel mode the SGR reports hold pixels: the cell follows from the cell's size, the pixel
// is kept. X10 reports, and any report without a cell size, stay cells. Whether the terminal
// has the mode is read from its answer to the query.
TEST(InputDecoding, PixelReports) {
    using terminal::detail::inCells;
    const MouseReport sgr = decodeInput("\x1b[<35;335;100M", NoSequences, true).mouse;
    // Cells are 10 by 16 pixels here. The report's 335;100 becomes pixel (334, 99) counted from 0,
    // and whole-number division gives column 334 / 10 = 33 and row 99 / 16 = 6.
    const MouseReport pixels = inCells(sgr, 10, 16);
    EXPECT_EQ(std::make_pair(pixels.pixelX, pixels.pixelY), std::make_pair(334, 99));
    EXPECT_EQ(std::make_pair(pixels.terminalCol, pixels.terminalRow), std::make_pair(33, 6));
    EXPECT_EQ(std::make_pair(pixels.col, pixels.row), std::make_pair(33, 6));
    const MouseReport x10 = decodeInput("\x1b[M#*%", NoSequences, true).mouse;
    EXPECT_EQ(inCells(x10, 10, 16).col, 9);
    // -1 marks a report that has no pixel position.
    EXPECT_EQ(inCells(x10, 10, 16).pixelX, -1);
    // Without a cell size there is nothing to divide by, so 334 is kept as the column.
    EXPECT_EQ(inCells(sgr, 0, 0).col, 334);

    using terminal::detail::pixelReportsRecognised;
    // The number after 1016 is the mode's state: 2 is known but off, 1 is on, 0 is unknown to the
    // terminal. Both known states count, since a mode that is off can be turned on. The second
    // reply, ending in c, answers a different query and must not be mistaken for this one.
    EXPECT_TRUE(pixelReportsRecognised("\x1b[?1016;2$y\x1b[?62;4c"));
    EXPECT_TRUE(pixelReportsRecognised("\x1b[?1016;1$y\x1b[?64;1;4c"));
    EXPECT_FALSE(pixelReportsRecognised("\x1b[?1016;0$y\x1b[?62;4c")) << "not recognised";
    EXPECT_FALSE(pixelReportsRecognised("\x1b[?62;4c")) << "no answer to the mode query";
    EXPECT_FALSE(pixelReportsRecognised(""));
}

} // namespace
