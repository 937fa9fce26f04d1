// The one-line text field and the one-key message box shared by the editor and the search.

#include "locations/locations.h"
#include "textui/textui.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace locations {
namespace {

// Runs a modal one-line editor inside an open window, and a boxed message that waits for one key.
// The editor keeps the text in a string and the cursor as an offset into it, and each key changes
// both and then repaints the affected cells, so screen and string must be kept in step. Unused
// cells show the fill character, which is not part of the text. The result is copied to the
// caller's buffer only when the loop ends.
constexpr std::uint8_t FieldAttr = 0x4E; // yellow on red
constexpr std::uint8_t FillChar = '.';

namespace scan = platform::scan;

// Takes scan codes of extended keys only; the same numbers can be ordinary characters, so the
// caller tests the extended flag first.
bool exitKey(int scanCode) {
    switch (scanCode) {
    case scan::Home:
    case scan::Up:
    case scan::PgUp:
    case scan::End:
    case scan::Down:
    case scan::PgDn:
    case scan::AltQ:
    case scan::AltE:
    case scan::AltH:
        return true;
    default:
        return false;
    }
}

struct Field {
    int window;
    int row;
    int col;
    int width;

    void go(int position) const { textui::windowGoto(window, row, col + position); }

    void blank() const {
        go(0);
        textui::putCellRun(FillChar, FieldAttr, width);
    }

    // Blanks the field and draws text over it; the cursor goes back to the start.
    void show(std::string_view text) const {
        blank();
        textui::putText(text, FieldAttr);
        go(0);
    }
};

} // namespace

// Returns 0 for Enter, the Esc code, or the scan code of the exit key that ended the entry. The
// destination is written in every case, Esc included, and needs room for width + 1 characters.
int editTextField(int window, int row, int col, int width, char* destination,
                  std::string_view initial) {
    const Field field{window, row, col, width};
    // Kept unchanged during editing so that AltD can bring the starting text back.
    const std::string start(initial.substr(0, static_cast<std::size_t>(width)));
    std::string text = start; // text.size() is the length
    int position = 0;
    bool insert = false;
    bool firstKey = true;
    field.show(text);

    int result = 0;
    for (;;) {
        const textui::KeyPress key = textui::readKey(false);
        const int code = key.code;
        const bool extended = key.extended;
        // Any key uses up the first-key state, so moving the cursor first keeps the starting text
        // for editing.
        const bool wasFirst = firstKey;
        firstKey = false;
        if (extended) {
            if (exitKey(code)) {
                result = code;
                break;
            }
            const int length = static_cast<int>(text.size());
            if (code == scan::AltX) {
                text.clear();
                position = 0;
                field.blank();
            } else if (code == scan::AltD) {
                text = start;
                position = 0;
                field.show(text);
            } else if (code == scan::Ins) {
                insert = !insert;
                if (insert) {
                    // Mode 7 is the monochrome text mode, whose taller character cells need other
                    // cursor lines.
                    if (textui::videoMode() == 7)
                        textui::setCursorShape(5, 13);
                    else
                        textui::setCursorShape(3, 7);
                } else {
                    textui::showCursor();
                }
            } else if (code == scan::Left && position > 0) {
                --position;
            } else if (code == scan::Right && position < length) {
                ++position;
            } else if (code == scan::Del && position < length) {
                text.erase(static_cast<std::size_t>(position), 1);
                // The tail moves one cell left, so a fill character must cover its old last cell:
                // deleting the O of "COVE" draws "VE" and then a dot.
                field.go(position);
                textui::putText(std::string_view(text).substr(static_cast<std::size_t>(position)),
                                FieldAttr);
                textui::putCell(FillChar, FieldAttr);
            }
            field.go(position);
            continue;
        }
        if (code == textui::key::Esc) {
            result = textui::key::Esc;
            break;
        }
        if (code == textui::key::Enter) {
            result = 0;
            break;
        }
        const bool printable = code >= 32 && code <= 126;
        if (!printable && code != textui::key::Backspace) {
            textui::refusalTone();
            continue;
        }
        // Typing straight away replaces the starting text instead of adding to it. A first
        // Backspace empties the field too.
        if (wasFirst) {
            text.clear();
            position = 0;
            field.blank();
            field.go(0);
        }
        const int length = static_cast<int>(text.size());
        if (code == textui::key::Backspace) {
            // Backspace works only at the end of the text; inside it, Del is the key that removes
            // characters.
            if (position == length && length > 0) {
                text.pop_back();
                --position;
                field.go(position);
                textui::putCell(FillChar, FieldAttr);
            } else {
                textui::refusalTone();
            }
            continue;
        }
        const char c = static_cast<char>(code);
        // A full field refuses more text only at its end; further left, characters can still be
        // replaced or inserted.
        if (length == width && position == length) {
            textui::refusalTone();
        } else if (insert && position < length) {
            text.insert(text.begin() + position, c);
            // Inserting into a full field drops the last character: with width 4, an A put at
            // position 1 of "COVE" leaves "CAOV".
            if (static_cast<int>(text.size()) > width)
                text.pop_back();
            field.go(0);
            textui::putText(text, FieldAttr);
            field.go(++position);
        } else {
            // The check for a full field above guarantees room for the appended character.
            if (position < length)
                text[static_cast<std::size_t>(position)] = c;
            else
                text.push_back(c);
            textui::putCell(static_cast<std::uint8_t>(c), FieldAttr);
            field.go(++position);
        }
    }
    // Leaving in insert mode would otherwise carry the changed cursor shape out of the field.
    if (insert)
        textui::showCursor();
    std::memcpy(destination, text.data(), text.size());
    destination[text.size()] = '\0';
    return result;
}

// The whole key is returned, so callers must check its extended flag before reading the code as a
// letter.
textui::KeyPress showMessageBox(std::string_view message) {
    const int length = static_cast<int>(message.size());
    // Centres the box and leaves one spare column inside the frame: 20 characters give columns 28
    // to 50, with 21 between the borders.
    const int window = textui::openShadowWindow(11, (76 - length) / 2, 13, (length + 80) / 2,
                                                textui::frame::Single);
    textui::windowWriteAt(window, 0, 0, message);
    const textui::KeyPress key = textui::readKey(false);
    textui::closeShadowWindow(window);
    return key;
}

} // namespace locations
