// Lettered pick lists: a shadowed window of items, one highlighted, chosen by arrows, mouse,
// Enter or the item's letter.

#include "textui/textui.h"

#include "textui/detail/text_screen.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace textui {

namespace {

// Hot key of an item that cannot be chosen.
inline constexpr int Unselectable = 1;
// Letters the automatic mode tries before starting again at A.
inline constexpr int LetterCount = 26;
inline constexpr int MinimumWidth = 20;

using detail::PickSlots;

PickSlots& slots() {
    return detail::textScreen().picks;
}

bool isOpen(int handle) {
    return handle >= 0 && handle < MaxPickLists &&
           slots().lists[static_cast<std::size_t>(handle)].count != 0;
}

PickList& list(int handle) {
    return slots().lists[static_cast<std::size_t>(handle)];
}

bool selectable(const PickList& l, int item) {
    return l.hotKey[static_cast<std::size_t>(item)] != Unselectable;
}

// Dividers keep the caller's text, which begins with "-"; every other item begins with a blank.
bool isDivider(int handle, int item) {
    const PickList& l = list(handle);
    return l.frameStyle != 0 && !selectable(l, item) &&
           l.itemText[static_cast<std::size_t>(item)].starts_with('-');
}

void drawItem(int handle, int item, std::uint8_t attr) {
    const PickList& l = list(handle);
    if (isDivider(handle, item)) {
        windowDivider(l.window, item);
        return;
    }
    windowGoto(l.window, item, 0);
    putText(l.itemText[static_cast<std::size_t>(item)], attr);
}

// Moves the highlight to item n, or on to the next selectable item in the given direction.
void moveHighlight(int handle, int n, bool forward) {
    PickList& l = list(handle);
    drawItem(handle, l.lastMarked, slots().colours.item);
    for (int tries = 0; tries < l.count && !selectable(l, n); ++tries) {
        n = forward ? n + 1 : n - 1;
        if (n >= l.count)
            n = 0;
        if (n < 0)
            n = l.count - 1;
    }
    l.current = n;
    l.lastMarked = n;
    drawItem(handle, n, slots().colours.highlight);
}

// The item shown at a screen cell, -1 for none (the frame, the shadow or off the list); outside
// is set when the cell lies outside the list's window.
int itemAt(const PickList& l, int row, int col, bool& outside) {
    const TextWindow* w = findWindow(l.window);
    outside = w == nullptr || row < w->top || row > w->bottom || col < w->left || col > w->right;
    if (outside)
        return -1;
    const int item = row - w->top - w->border;
    const bool inside = col >= w->left + w->border && col <= w->right - w->border;
    return inside && item >= 0 && item < l.count ? item : -1;
}

// The list left of handle, or further left, that a screen cell shows, and its selectable item
// there (-1 for its frame or an item that cannot be chosen); list -1 when the cell shows none
// of them.
PickPoint neighbourItemAt(int handle, int row, int col) {
    const int window = windowAt(row, col);
    int n = list(handle).leftNeighbour;
    for (int steps = 0; steps < MaxPickLists && isOpen(n); ++steps, n = list(n).leftNeighbour) {
        if (list(n).window != window)
            continue;
        bool outside = false;
        const int item = itemAt(list(n), row, col, outside);
        return {n, item >= 0 && selectable(list(n), item) ? item : -1};
    }
    return {};
}

// What the pointer did to the list: the run's result when it ends the run (a click on an item
// chose it; in sideways mode a click on an item of a neighbour asked for it; a click off the
// lists left as Esc does, unless the list ignores such clicks), nothing while the run goes on.
std::optional<int> pointAt(int handle, const PointerAction& pointer, bool sideways, int& lastRow) {
    PickList& l = list(handle);
    bool outside = false;
    const int item = itemAt(l, pointer.row, pointer.col, outside);
    switch (pointer.kind) {
    case PointerAction::Kind::Moved:
        // An item that cannot be chosen is passed over in the pointer's direction, as the
        // arrows pass over it (once, as the pointer reaches its row).
        if (item >= 0 && item != l.current && (selectable(l, item) || pointer.row != lastRow))
            moveHighlight(handle, item, pointer.row > lastRow);
        lastRow = pointer.row;
        return std::nullopt;
    case PointerAction::Kind::LeftClick:
        if (outside) {
            const PickPoint other =
                sideways ? neighbourItemAt(handle, pointer.row, pointer.col) : PickPoint{};
            if (other.list >= 0 && other.item < 0)
                return std::nullopt; // a neighbour's frame or unselectable item
            if (other.list >= 0) {
                // As the sideways arrows leave it: the highlight stays for the way back.
                slots().clicked = other;
                return SidewaysPick;
            }
            if (l.outsideClicksIgnored)
                return std::nullopt;
            drawItem(handle, l.current, slots().colours.item);
            l.current = PickEscape;
            return PickEscape;
        }
        if (item >= 0 && selectable(l, item)) {
            l.current = item;
            return item;
        }
        return std::nullopt; // the frame or a divider
    case PointerAction::Kind::Wheel:
        for (int step = 0; step < pointer.wheelSteps; ++step)
            moveHighlight(handle, l.current >= l.count - 1 ? 0 : l.current + 1, true);
        for (int step = 0; step > pointer.wheelSteps; --step)
            moveHighlight(handle, l.current < 1 ? l.count - 1 : l.current - 1, false);
        return std::nullopt;
    case PointerAction::Kind::None:
        break;
    }
    return std::nullopt;
}

int upperCase(int code) {
    return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

template <typename Text>
int openList(int row, int col, std::string_view title, std::span<const Text> items,
             int frameStyle) {
    PickSlots& state = slots();
    const int count = static_cast<int>(items.size());
    if (count < 1 || count > MaxPickItems)
        return -1;
    int handle = 0;
    while (handle < MaxPickLists && isOpen(handle))
        ++handle;
    if (handle == MaxPickLists)
        return -1;

    std::size_t longest = 0;
    for (const Text& text : items)
        longest = std::max(longest, std::string_view(text).size());
    const int width = std::max(static_cast<int>(longest) + 5, MinimumWidth);

    PickList built;
    for (int i = 0; i < count; ++i) {
        const std::string_view text = items[static_cast<std::size_t>(i)];
        auto& shown = built.itemText[static_cast<std::size_t>(i)];
        auto& hot = built.hotKey[static_cast<std::size_t>(i)];
        if (frameStyle != 0 && text.starts_with('-')) {
            shown = std::string(text);
            hot = Unselectable;
            continue;
        }
        const bool shownOnly = text.starts_with('#');
        shown = std::string(" ") + static_cast<char>('A' + i) + ". " +
                padText(shownOnly ? text.substr(1) : text, width - 4);
        hot = shownOnly ? Unselectable : 'A' + i;
    }

    setDefaultAttrs(state.colours.item, state.colours.frame);
    const int window =
        frameStyle != 0 ? openShadowWindow(row, col, row + count + 1, col + width + 1, frameStyle)
                        : openShadowWindow(row, col, row + count - 1, col + width - 1, frameStyle);
    if (window < 0)
        return -1;
    built.window = window;
    built.frameStyle = frameStyle;
    built.count = count;
    built.current = 0;
    built.lastMarked = 0;
    list(handle) = std::move(built);
    if (frameStyle != 0 && !title.empty())
        windowTitleTop(window, title, Placement::Centre);
    for (int i = 0; i < count; ++i)
        drawItem(handle, i, state.colours.item);
    return handle;
}

} // namespace

void setPickColours(std::uint8_t itemAttr, std::uint8_t frameAttr, std::uint8_t highlightAttr) {
    slots().colours = {itemAttr, frameAttr, highlightAttr};
}

int openPickList(int row, int col, std::string_view title, std::span<const std::string_view> items,
                 int frameStyle) {
    return openList(row, col, title, items, frameStyle);
}

int openPickList(int row, int col, std::string_view title, const std::vector<std::string>& items,
                 int frameStyle) {
    return openList(row, col, title, std::span<const std::string>(items), frameStyle);
}

int runPickList(int handle, int start) {
    if (!isOpen(handle))
        return PickEscape;
    PickList& l = list(handle);
    const bool automatic = start >= AutomaticPick;
    const bool sideways = start < 0;
    int n = automatic ? start - AutomaticPick : sideways ? ~start : start;

    hideCursor();
    moveHighlight(handle, n < l.count ? n : 0, true);
    clearMouseEvent();
    slots().clicked = {};

    int pointerRow = -1;
    for (int misses = 0;;) {
        int code = 0;
        bool extended = false;
        if (automatic) {
            code = 'A' + n;
        } else {
            PointerAction pointer;
            const KeyPress key = readKeyOrPointer(pointer);
            code = key.code;
            if (pointer.kind != PointerAction::Kind::None) {
                const std::optional<int> end = pointAt(handle, pointer, sideways, pointerRow);
                if (!end)
                    continue;
                if (*end == SidewaysPick)
                    return SidewaysPick;
                break;
            }
            extended = key.extended;
        }
        if (!automatic && !extended && code == key::Esc) {
            drawItem(handle, l.current, slots().colours.item);
            l.current = PickEscape;
            break;
        }
        if (extended) {
            if (code == key::Up)
                moveHighlight(handle, l.current < 1 ? l.count - 1 : l.current - 1, false);
            else if (code == key::Down)
                moveHighlight(handle, l.current >= l.count - 1 ? 0 : l.current + 1, true);
            else if (sideways && code == key::Right)
                return SidewaysRight;
            else if (sideways && code == key::Left)
                return SidewaysLeft;
            continue;
        }
        if (code == key::Enter)
            break;
        const int letter = upperCase(code);
        const auto match = std::find(l.hotKey.begin(), l.hotKey.begin() + l.count, letter);
        // The marker of an unselectable item is not a key (Ctrl-A would otherwise choose one).
        if (letter != Unselectable && match != l.hotKey.begin() + l.count) {
            l.current = static_cast<int>(match - l.hotKey.begin());
            break;
        }
        n = n + 1 >= LetterCount ? 0 : n + 1;
        // A list without any selectable item cannot choose one by itself.
        if (automatic && ++misses > LetterCount) {
            l.current = PickEscape;
            break;
        }
    }
    if (l.current >= 0)
        moveHighlight(handle, l.current, true);
    showCursor();
    return l.current;
}

void closePickList(int handle) {
    if (!isOpen(handle))
        return;
    closeShadowWindow(list(handle).window);
    list(handle) = PickList{};
}

void unmarkPickItem(int handle, int item) {
    if (isOpen(handle) && item >= 0 && item < list(handle).count)
        drawItem(handle, item, slots().colours.item);
}

void confinePointer(int row, int col, std::span<const std::string_view> items) {
    std::size_t longest = 0;
    for (std::string_view text : items)
        longest = std::max(longest, text.size());
    const int count = static_cast<int>(items.size());
    const int m = static_cast<int>(longest);
    setMouseRange(col * 8 + 8, (col + m + 2) * 8, row * 8 + 8, (row + count) * 8);
}

PickPoint clickedPick() {
    return slots().clicked;
}

void setLeftNeighbour(int handle, int neighbour) {
    if (isOpen(handle))
        list(handle).leftNeighbour = isOpen(neighbour) && neighbour != handle ? neighbour : -1;
}

void ignoreOutsideClicks(int handle) {
    if (isOpen(handle))
        list(handle).outsideClicksIgnored = true;
}

const PickList* findPickList(int handle) {
    return isOpen(handle) ? &list(handle) : nullptr;
}

} // namespace textui
