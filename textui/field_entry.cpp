// Numeric fields: digits typed over a shown default, Backspace, a refusal signal when the field
// is full, and a range check that asks again with a message on the window's frame.

#include "textui/textui.h"

#include <string>

namespace textui {

namespace {

inline constexpr std::string_view OutOfRangeMessage = " Out of Range, Rekey ";

// Calendar moves of the day field's arrows (Redraw: not an arrow).
date::DayMove calendarMove(int scanCode) {
    using date::DayMove;
    switch (scanCode) {
    case key::Up:
        return DayMove::WeekEarlier;
    case key::Right:
        return DayMove::DayLater;
    case key::Down:
        return DayMove::WeekLater;
    case key::Left:
        return DayMove::DayEarlier;
    default:
        return DayMove::Redraw;
    }
}

// A notch down is a day later, as Right; up a day earlier.
void wheelDay(const CalendarField& calendar, int steps) {
    for (int step = 0; step < steps; ++step)
        calendar.moveDay(date::DayMove::DayLater);
    for (int step = 0; step > steps; --step)
        calendar.moveDay(date::DayMove::DayEarlier);
}

void blankField(int window, int row, int col, int width) {
    windowGoto(window, row, col);
    putCellRun(' ', FieldAttr, width);
}

} // namespace

int editNumberField(int window, int row, int col, int width, int& entered, int defaultValue,
                    const CalendarField* calendar) {
    blankField(window, row, col, width);
    putText(std::to_string(defaultValue), FieldAttr);
    if (calendar != nullptr)
        calendar->moveDay(date::DayMove::Redraw);
    windowGoto(window, row, col);

    std::string digits;
    for (;;) {
        PointerAction pointer;
        const KeyPress key = calendar != nullptr ? readKeyOrPointer(pointer) : readKey(true);
        int code = key.code;
        bool extended = pointer.kind == PointerAction::Kind::None && key.extended;
        if (pointer.kind == PointerAction::Kind::Wheel) {
            wheelDay(*calendar, pointer.wheelSteps);
            digits.clear();
            windowGoto(window, row, col);
            continue;
        }
        if (pointer.kind == PointerAction::Kind::LeftClick) {
            // A day of the calendar is taken as if typed and entered; elsewhere on the
            // calendar a click does nothing, off it a click is Enter.
            const int day = calendar->dayAt ? calendar->dayAt(pointer.row, pointer.col) : 0;
            if (day > 0) {
                entered = day;
                return 0;
            }
            if (calendar->window >= 0 && windowAt(pointer.row, pointer.col) == calendar->window)
                continue;
            code = key::Enter;
        } else if (pointer.kind != PointerAction::Kind::None) {
            continue; // a movement: the pointer moves no day by itself
        }
        if (extended) {
            const date::DayMove move =
                calendar != nullptr ? calendarMove(code) : date::DayMove::Redraw;
            if (move != date::DayMove::Redraw) {
                // The move writes the new day into the field: what was typed is gone.
                calendar->moveDay(move);
                digits.clear();
                windowGoto(window, row, col);
            }
            continue;
        }
        if (code == key::Esc)
            return key::Esc;
        if (code == key::Enter) {
            // Without digits the field keeps what it shows: in calendar mode the calendar's
            // day, which a pass after an out-of-range entry shows moved.
            if (!digits.empty())
                entered = std::stoi(digits);
            else if (calendar != nullptr)
                entered = calendar->startDay();
            else
                entered = defaultValue;
            return 0;
        }
        if (code == key::Backspace) {
            if (digits.empty())
                continue;
            digits.pop_back();
            int cursorRow = 0;
            int cursorCol = 0;
            readCursor(cursorRow, cursorCol);
            setCursor(cursorRow, cursorCol - 1);
            putCell(' ', FieldAttr);
            continue;
        }
        if (code >= '0' && code <= '9') {
            if (digits.empty())
                blankField(window, row, col, width);
            if (static_cast<int>(digits.size()) >= width) {
                refusalTone();
                continue;
            }
            digits += static_cast<char>(code);
            putCellAdvance(static_cast<std::uint8_t>(code), FieldAttr);
        }
    }
}

std::optional<int> enterNumber(int window, int row, int col, int width, int& value, int min,
                               int max, int defaultValue, const CalendarField* calendar) {
    if (min == max) {
        value = defaultValue;
        return defaultValue;
    }
    bool messageShown = false;
    for (;;) {
        int entered = 0;
        const int result =
            editNumberField(window, row, col, width, entered, defaultValue, calendar);
        if (messageShown)
            windowSetFrame(window, frame::Single); // wipes the message off the frame
        if (result == key::Esc)
            return std::nullopt;
        const bool inRange = calendar != nullptr ? entered >= calendar->firstDay &&
                                                       entered <= calendar->daysInMonth()
                                                 : entered >= min && entered <= max;
        if (inRange) {
            value = entered;
            return entered;
        }
        windowTitleBottom(window, OutOfRangeMessage, Placement::Centre);
        messageShown = true;
    }
}

} // namespace textui
