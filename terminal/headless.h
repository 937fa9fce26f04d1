#pragma once
// The headless console backend, for tests: no terminal, scripted input, the screen readable as
// text. Not part of the program's interface; the program installs the terminal backend
// through TerminalSession.

#include "terminal/terminal.h"

#include <span>
#include <string>
#include <vector>

namespace terminal {

// Headless backend for tests: no terminal, scripted input, the screen readable as text.
// Waits are instant. Input running out of script ends the call with HeadlessInputExhausted:
// readKeyPress and waitForInput throw it when nothing is pending and the script is empty
// (keyWaiting just answers false). startHeadless installs it and resets the whole device
// (screen blank in 0x07, cursor 0,0, no mouse events, break disarmed, bell count 0); the
// console functions need it (or a TerminalSession) first.
//
// Script items are delivered in order. keyWaiting may take the next scripted key when the
// key buffer is empty; a scripted mouse event is delivered only by a wait (waitForInput or
// readKeyPress), and after one, keyWaiting takes no further item until the next wait, so a
// click followed by a key are seen by two separate reads, as a user's would be.
struct HeadlessInputExhausted {};
void startHeadless(bool colour = true);
void stopHeadless();
void scriptKeys(std::span<const KeyPress> keys);
void scriptText(const std::string& ascii); // each byte as an ordinary key ("\x03" is Ctrl-C)
void scriptExtended(int scanCode);         // one extended key
// The driver records the event (when its mask has one of the event's conditions) and adds
// the motion to its counters; x and y become the pointer position.
void scriptMouse(const MouseEvent& event, MouseMotion motion = {});
// A terminal's mouse report with the pointer at screen cell (row, col), the terminal's cell
// too: a movement there, a button released there (a click counts when the button is let go),
// or a wheel notch. The driver takes it as it takes the terminal's reports.
enum class PointerAction { Move, LeftClick, RightClick, WheelUp, WheelDown };
void scriptPointer(PointerAction action, int row, int col);
// Asks for the orderly quit that SIGTERM starts on a terminal.
void scriptQuitSignal();
void scriptTerminalReply(const std::string& reply); // the next queryTerminal's answer
void setHeadlessGeometry(const TerminalGeometry& geometry);
std::string takeTerminalOutput();      // bytes given to writeTerminal since the last call
std::string screenRowText(int row);    // Unicode (UTF-8) text of one row
std::vector<std::string> screenText(); // all 25 rows
int bellCount();                       // refusal tones so far
int scriptedItemsLeft();               // keys and mouse events not yet delivered

} // namespace terminal
