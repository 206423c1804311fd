// The list box's mouse: a right press cancels, clicks and double clicks on
// entries, the thumb drag, track clicks as Page Up/Down and the arrows and
// frame rows with auto-repeat.
#include <algorithm>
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

// One look at the left button: where the pointer is (at the last press,
// when there was one since the last look) and which buttons are down.
struct Pointer {
    int row = 0, col = 0;
    int buttons = 0;
    bool newPress = false;
};

Pointer ReadPointer(const View& v) {
    const console::ButtonPresses left = console::MousePresses(1);
    console::MouseStatus at{left.x, left.y, left.buttons};
    if (left.count == 0) at = console::MouseState();
    return {at.y / v.rowHeight + 1, at.x / 8 + 1, at.buttons, left.count > 0};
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

// A new left press. Inside the frame it arms the box and keeps the
// pointer in the frame; on the scroll bar's track it starts a track
// press, on the thumb a drag that keeps the pointer on the track. Outside
// the frame it is ignored. Each press starts afresh, even when the last
// release went unseen.
void Press(View& v, const Pointer& p) {
    const bool inside = InsideFrame(v, p.row, p.col);
    if (v.armed && !inside) ReleasePointer(v);
    v.armed = inside;
    v.track = v.drag = false;
    if (!inside) return;
    console::MouseLimits(v.firstRow - 1, v.leftColumn + 1, v.lastRow + 1,
                         v.scroll ? v.rightColumn : v.rightColumn - 1);
    if (v.scroll && p.col == v.rightColumn && p.row >= v.firstRow + 1 && p.row <= v.lastRow - 1) {
        v.track = true;
        if (p.row == v.thumbRow) {
            v.drag = true;
            console::MouseLimits(v.firstRow + 1, v.rightColumn, v.lastRow - 1, v.rightColumn);
        }
    }
}

// The thumb dragged to another row: the entry at that point of the list
// is highlighted and the window follows it.
void DragThumb(View& v, int row) {
    const int r = row < v.firstRow + 1 ? v.firstRow + 1 : row > v.lastRow - 1 ? v.lastRow - 1 : row;
    const int track = v.visibleRows > 3 ? v.visibleRows - 3 : 1;
    v.current = static_cast<int>(static_cast<std::int32_t>(r - v.firstRow - 1) * (v.count - 1) / track + 1);
    v.above = std::min(v.current - 1, v.count - v.visibleRows);
    Redraw(v);
    Highlight(v);
}

// A press that began on the track: dragging moves the thumb; the release
// pages towards where it was let go (nothing over the thumb).
void TrackStep(View& v, const Pointer& p, std::string& key) {
    if ((p.buttons & 1) == 0) {
        if (p.row > v.thumbRow) key = kPageDown;
        if (p.row < v.thumbRow) key = kPageUp;
        v.track = v.drag = v.armed = false;
        ReleasePointer(v);
        return;
    }
    if (v.drag && p.row != v.prevRow) DragThumb(v, p.row);
}

// The left button held elsewhere: the arrows and the frame rows above and
// below the entries step with auto-repeat; over the entries the highlight
// follows the pointer.
void Held(View& v, const Pointer& p) {
    if (v.scroll && p.col == v.rightColumn) {
        Repeat(v, p.newPress, [&] {
            if (p.row == v.firstRow) {
                if (v.current > v.above + 1) v.current = v.above + 2;
                StepUp(v);
            } else if (p.row == v.lastRow) {
                if (v.current < v.above + v.visibleRows - 1) v.current = v.above + v.visibleRows - 1;
                StepDown(v);
            }
        });
    } else if (v.scroll && p.buttons == 1 && (p.row < v.firstRow || p.row > v.lastRow)) {
        Repeat(v, p.newPress, [&] {
            if (p.row < v.firstRow) StepUp(v);
            else StepDown(v);
        });
    } else {
        const bool moved = p.row != v.prevRow || p.col != v.prevCol;
        if ((moved || p.newPress) && p.row >= v.firstRow && p.row <= v.lastRow) {
            const int entry = v.above + p.row - v.firstRow + 1;
            if (!IsLine(v, entry)) {
                v.current = entry;
                Highlight(v);
            }
        }
    }
}

// The left button let go: over the entries, a second release soon after
// the last one (in this list or the one before) chooses the entry of the
// first; the pointer is free again.
void Release(View& v, const Pointer& p, std::string& key) {
    if (InsideText(v, p.row, p.col)) {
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

    const Pointer p = ReadPointer(v);
    if (p.newPress) Press(v, p);
    if (v.armed) {
        if (v.track) TrackStep(v, p, key);
        else if (p.buttons & 1) Held(v, p);
        else Release(v, p, key);
    }

    if (p.buttons != 0) {
        v.prevRow = p.row;
        v.prevCol = p.col;
    } else {
        v.prevRow = v.prevCol = 0;
    }
}

}  // namespace dialogs::listbox
