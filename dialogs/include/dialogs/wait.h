// Waiting for a key or a mouse click, and the clock.
#pragma once

namespace dialogs {

struct MouseClickRecord {
    int button = 0;  // 0 none, 1 left, 2 right
    int row = 0;
    int column = 0;
};

// The last click seen by WaitKeyOrClick in the running console session.
MouseClickRecord& MouseClick();

// Waits for a key or a click, keeping the clock on the status line. Returns
// the key's code, minus the scan code of an extended key, or 0 for a click
// (button and cell in MouseClick()).
int WaitKeyOrClick();

// Writes the date and time ("12-20-94  9:05a ") at (row, column) in
// BoxColour.
void ShowClock(int row, int column);
// The column the clock starts in, on the menu bar and on the status line.
constexpr int kClockColumn = 64;

}  // namespace dialogs
