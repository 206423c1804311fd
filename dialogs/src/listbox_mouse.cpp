// The list box's mouse: a right press cancels, clicks and double clicks on
// entries, the thumb drag, track clicks as Page Up/Down and the arrows and
// frame rows with auto-repeat.
#include <cstdint>

#include "console/console.h"
#include "context.h"
#include "listbox_view.h"

namespace dialogs::listbox {
namespace {

constexpr int kDoubleClickTicks = 10;

const std::string kEsc = "\x1B";
const std::string kEnter = "\r";
const std::string kPageUp = std::string("\0\x49", 2);
const std::string kPageDown = std::string("\0\x51", 2);

bool InsideFrame(const View& v, int row, int col) {
    int right = v.scroll ? v.rightColumn : v.rightColumn - 1;
    return row >= v.firstRow - 1 && row <= v.lastRow + 1 && col >= v.leftColumn + 1 && col <= right;
}

bool InsideText(const View& v, int row, int col) {
    return row >= v.firstRow && row <= v.lastRow && col >= v.leftColumn + 1 && col <= v.rightColumn - 1;
}

// Auto-repeat of an arrow or a frame row: acts when the repeat time has
// come; a new press delays the next repeat so that holding starts slowly.
template <typename F>
void Repeat(View& v, bool newPress, F act) {
    std::uint32_t now = console::TickCount();
    if (now > v.nextRepeat + 1) {
        act();
        Highlight(v);
        v.nextRepeat = newPress ? now + 4 : now;
    }
}

void TrackPress(View& v, int row, int buttons, std::string& key) {
    if ((buttons & 1) == 0) {
        if (row > v.thumbRow) key = kPageDown;
        if (row < v.thumbRow) key = kPageUp;
        v.track = v.drag = v.armed = false;
        ReleasePointer(v);
        return;
    }
    if (v.drag && row != v.prevRow) {
        int r = row < v.firstRow + 1 ? v.firstRow + 1 : row > v.lastRow - 1 ? v.lastRow - 1 : row;
        v.current = static_cast<int>(static_cast<std::int32_t>(r - v.firstRow - 1) * (v.count - 1) / (v.visibleRows > 3 ? v.visibleRows - 3 : 1) + 1);
        v.above = v.current - 1 > v.count - v.visibleRows ? v.count - v.visibleRows : v.current - 1;
        Redraw(v);
        Highlight(v);
    }
}

void Release(View& v, int row, int col, std::string& key) {
    if (InsideText(v, row, col)) {
        detail::LastRelease& last = detail::Current().lastRelease;
        std::uint32_t now = console::TickCount();
        auto since = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(last.time);
        if (last.seen && since >= 0 && since < kDoubleClickTicks) {
            if (last.entry >= 1 && last.entry <= v.count && !IsLine(v, last.entry)) {
                v.current = last.entry;
                key = kEnter;
            }
        } else {
            last.seen = true;
            last.time = now;
            last.entry = v.current;
        }
    }
    v.armed = false;
    ReleasePointer(v);
}

}  // namespace

void ForgetEarlierPresses() { console::MousePresses(2); }

// Only a right press made while the box is shown cancels it: a right
// button still held from an earlier dialog does nothing here.
void MouseStep(View& v, std::string& key) {
    if (console::MousePresses(2).count > 0) {
        key = kEsc;
        return;
    }

    // The last left press, or where the pointer is now.
    const console::ButtonPresses left = console::MousePresses(1);
    const bool newPress = left.count > 0;
    console::MouseStatus pointer{left.x, left.y, left.buttons};
    if (!newPress) pointer = console::MouseState();
    const int buttons = pointer.buttons;
    const int row = pointer.y / v.rowHeight + 1;
    const int col = pointer.x / 8 + 1;

    const bool pressInside = newPress && InsideFrame(v, row, col);
    if (newPress) {
        // Each press starts afresh, even when the last release went unseen.
        if (v.armed && !pressInside) ReleasePointer(v);
        v.armed = pressInside;
        v.track = v.drag = false;
    }
    if (pressInside) console::MouseLimits(v.firstRow - 1, v.leftColumn + 1, v.lastRow + 1, v.scroll ? v.rightColumn : v.rightColumn - 1);

    if (newPress && !pressInside) {
        // A press outside the frame is ignored.
    } else if (v.armed) {
        if (newPress && v.scroll && col == v.rightColumn && row >= v.firstRow + 1 && row <= v.lastRow - 1) {
            v.track = true;
            if (row == v.thumbRow) {
                v.drag = true;
                console::MouseLimits(v.firstRow + 1, v.rightColumn, v.lastRow - 1, v.rightColumn);
            }
        }
        if (v.track) {
            TrackPress(v, row, buttons, key);
        } else if (v.scroll && (buttons & 1) && col == v.rightColumn) {
            Repeat(v, newPress, [&] {
                if (row == v.firstRow) {
                    if (v.current > v.above + 1) v.current = v.above + 2;
                    StepUp(v);
                } else if (row == v.lastRow) {
                    if (v.current < v.above + v.visibleRows - 1) v.current = v.above + v.visibleRows - 1;
                    StepDown(v);
                }
            });
        } else if (v.scroll && buttons == 1 && (row < v.firstRow || row > v.lastRow)) {
            Repeat(v, newPress, [&] {
                if (row < v.firstRow) StepUp(v);
                else StepDown(v);
            });
        } else if (buttons & 1) {
            bool moved = row != v.prevRow || col != v.prevCol;
            if ((moved || newPress) && row >= v.firstRow && row <= v.lastRow) {
                int entry = v.above + row - v.firstRow + 1;
                if (!IsLine(v, entry)) {
                    v.current = entry;
                    Highlight(v);
                }
            }
        } else {
            Release(v, row, col, key);
        }
    }

    if (buttons != 0) {
        v.prevRow = row;
        v.prevCol = col;
    } else {
        v.prevRow = v.prevCol = 0;
    }
}

}  // namespace dialogs::listbox
