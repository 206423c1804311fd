// The colour attribute picker.
#include "console/pickcolour.h"

#include <string>

#include "console/console.h"
#include "console/keys.h"

namespace console {
namespace {

constexpr int kMarkerAttr = 0x70;

// What the drawing and mouse helpers need to know about one run, filled in by PickColour. The
// selection is kept apart from it, because the helpers change that and only read this.
struct Picker {
    int row = 1, column = 1;  // top-left cell of the box
    int frameAttr = 7;
    bool mouse = false;
    int unitsPerColumn = 8, unitsPerRow = 8;
};

// Writes text in attr; 255 is a real attribute here (127 blinking), so it
// goes on separately from the characters.
void Put(const std::string& text, int row, int column, int attr) {
    // Number 127 drawn as marked has attribute 127 + 128 = 255, which WriteText would take as
    // characters only; that one value needs the two steps below.
    attr &= 0xFF;
    if (attr != 0xFF) {
        WriteText(text, row, column, attr);
        return;
    }
    WriteText(text, row, column, 0xFF);
    FillAttribute(row, column, row, column + static_cast<int>(text.size()) - 1, attr);
}

std::string Number(int value) {
    std::string digits = std::to_string(value);
    // Right-aligns to three cells, so 7 becomes two blanks and a 7. The value must have at most
    // three digits, or the unsigned subtraction wraps.
    return std::string(3 - digits.size(), ' ') + digits;
}

// Numbers run down columns of 16, and each slot is four cells wide, three digits and a marker. In
// a box at (1, 1), number 37 is in column 2, row 5 of the grid, so it starts at screen row 7,
// column 10.
int SlotRow(const Picker& p, int value) { return p.row + 1 + value % 16; }
int SlotColumn(const Picker& p, int value) { return p.column + 1 + 4 * (value / 16); }

void DrawSlot(const Picker& p, int value, bool marked) {
    int r = SlotRow(p, value), c = SlotColumn(p, value);
    Put(Number(value), r, c, marked ? value | 0x80 : value);
    if (marked) Put("\x11", r, c + 3, kMarkerAttr);  // ◄
    else Put("\xB1", r, c + 3, p.frameAttr);         // ▒
}

void DrawBox(const Picker& p) {
    const std::string horizontal(32, '\xCD');                       // ═
    Put("\xC9" + horizontal + "\xBB", p.row, p.column, p.frameAttr);  // ╔ ╗
    for (int j = 1; j <= 16; ++j) {
        Put("\xBA", p.row + j, p.column, p.frameAttr);  // ║
        Put("\xBA", p.row + j, p.column + 33, p.frameAttr);
    }
    Put("\xC8" + horizontal + "\xBC", p.row + 17, p.column, p.frameAttr);  // ╚ ╝
    // Every slot is drawn unmarked, so the caller marks the first choice afterwards.
    for (int value = 0; value < 128; ++value) DrawSlot(p, value, false);
}

// Moves the mark from one slot to another with the pointer hidden.
void Mark(const Picker& p, int previous, int selection) {
    if (p.mouse) MouseHide();
    // Unmarking comes first, so that a click on the number already marked still leaves it marked.
    // A negative previous means there is nothing to unmark.
    if (previous >= 0) DrawSlot(p, previous, false);
    DrawSlot(p, selection, true);
    if (p.mouse) MouseShow();
}

// Rounds down where C++ division rounds towards zero. A click on the left frame gives -1, and -1 /
// 4 would be 0, the first column; this gives -1, which PollMouse rejects.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

enum class Outcome { None, Accept, Cancel };

// One look at the buttons. A click on a number selects it and accepts.
Outcome PollMouse(const Picker& p, int& selection) {
    // The right button is asked about first, so it cancels even when the left was pressed too.
    if (MousePresses(2).count > 0) return Outcome::Cancel;
    const ButtonPresses left = MousePresses(1);
    if (left.count == 0) return Outcome::None;
    // Presses are counted since the last look: an even number, such as two quick ones, cancels,
    // and an odd number is taken as one click where the last press was.
    if (left.count % 2 == 0) return Outcome::Cancel;
    // Cells counted from 0 against the box's 1-based position.
    int cellColumn = left.x / p.unitsPerColumn, cellRow = left.y / p.unitsPerRow;
    int slotColumn = FloorDiv(cellColumn - p.column, 4);
    // With the box at row 5, number 0 is on screen row 6, which is mouse cell 5 counted from 0, so
    // the difference is already the slot row 0.
    int slotRow = cellRow - p.row;
    if (slotColumn < 0 || slotColumn > 7 || slotRow < 0 || slotRow > 15) return Outcome::Cancel;
    int clicked = slotColumn * 16 + slotRow;
    Mark(p, selection, clicked);
    selection = clicked;
    return Outcome::Accept;
}

void WaitForButtonsUp() {
    // The picker returns only after the buttons are up, so its caller does not find the click
    // still held.
    while (MouseState().buttons != 0) {
    }
}

// The next key; with a mouse a decided click comes back as Enter or Esc.
std::string NextInput(const Picker& p, int& selection) {
    if (!p.mouse) return WaitKey();
    for (;;) {
        // A waiting key goes before the mouse, and the buttons are looked at only when there is
        // none.
        std::string key = InKey();
        if (!key.empty()) return key;
        Outcome o = PollMouse(p, selection);
        if (o != Outcome::None) {
            WaitForButtonsUp();
            return o == Outcome::Accept ? "\r" : "\x1B";
        }
    }
}

int Moved(int selection, int code) {
    switch (code) {
        // Leaving the first column wraps to the last one, a row higher: 5 goes to 116, and 0 goes
        // to 127. Right is the exact reverse, 116 back to 5.
        case kScanLeft: return selection >= 16 ? selection - 16 : selection == 0 ? 127 : selection + 111;
        case kScanRight: return selection < 112 ? selection + 16 : selection == 127 ? 0 : selection - 111;
        case kScanUp: return selection == 0 ? 127 : selection - 1;
        case kScanDown: return selection == 127 ? 0 : selection + 1;
        case kScanHome: return 0;
        case kScanEnd: return 127;
        // The low four bits are the row in a column: from 37, PgUp clears them for 32 and PgDn
        // sets them for 47.
        case kScanPgUp: return selection & 0x70;
        case kScanPgDn: return selection | 0x0F;
        default: return selection;
    }
}

}  // namespace

int PickColour(int attribute, int frameAttribute) {
    DetectAdapter();
    Picker p;
    p.row = CursorRow();
    p.column = CursorColumn();
    p.frameAttr = frameAttribute & 0xFF;
    p.mouse = MousePresent();

    if (p.mouse) MouseHide();
    DrawBox(p);
    int selection = attribute & 0x7F;
    DrawSlot(p, selection, true);
    if (p.mouse) {
        p.unitsPerColumn = 8;
        p.unitsPerRow = MouseRowHeight();
        MouseShow();
    }

    int marked = selection;
    for (;;) {
        if (marked != selection) {
            Mark(p, marked, selection);
            marked = selection;
        }
        std::string key = NextInput(p, selection);
        marked = selection;  // a click has marked its slot already
        if (key.size() == 1) {
            if (key[0] == '\x1B') return attribute;
            // Only the low byte is replaced, and bit 7 of the old one is lost: attribute 0x1F4
            // with choice 14 returns 0x10E.
            if (key[0] == '\r') return (attribute & ~0xFF) | selection;
        } else if (IsExtendedKey(key)) {
            // Only the number changes here; the next pass sees that it differs from marked and
            // redraws both slots.
            selection = Moved(selection, ScanCode(key));
        }
    }
}

}  // namespace console
