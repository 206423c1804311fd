// The list box's working record for one call and the operations its
// keyboard and mouse halves share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dialogs::listbox {

constexpr int kBoxAttr = 112;        // frame, entries, scroll bar, thumb
constexpr int kHighlightAttr = 15;   // the highlighted entry
constexpr int kShadowAttr = 8;
constexpr unsigned char kLineChar = 196;  // separator lines

// The geometry and state of the box on screen (one per call).
struct View {
    std::vector<std::string>& entries;  // entries[1..count]
    int count = 0;
    int width = 0;        // characters of an entry
    int firstRow = 0;     // row of the first visible entry (the top frame above it)
    int lastRow = 0;      // row of the last visible entry (the bottom frame below it)
    int leftColumn = 0;   // column of the left frame
    int rightColumn = 0;  // column of the right frame, or of the scroll bar
    int visibleRows = 0;  // lastRow - firstRow + 1
    bool scroll = false;  // more entries than rows: the right frame is a scroll bar
    int above = 0;        // entries scrolled out above the window
    int current = 1;      // the highlighted entry
    int highlightRow = 0;
    int thumbRow = 0;
    int screenRows = 25;
    int maxRow = 0;       // the row below the box's last entry row at most
    int rowHeight = 8;
    int prevRow = 0, prevCol = 0;  // pointer cell of the previous pass, 0 = none
    bool armed = false;            // a left press began inside the frame
    bool track = false;            // ... on the scroll-bar track
    bool drag = false;             // ... on the thumb
    std::uint32_t nextRepeat = 0;
};

// True when the entry's text begins with a separator line character.
bool IsLine(const View& v, int entry);

// Recolours the highlight row, moves the thumb and places the cursor.
void Highlight(View& v);
// Makes above consistent with current and rewrites the visible entries.
void Redraw(View& v);
// Up and Down: the nearest entry that is not a line, scrolling with it.
void StepUp(View& v);
void StepDown(View& v);

// Confines the pointer to the whole screen again.
void ReleasePointer(const View& v);

// Drops the right presses counted before the box opened.
void ForgetEarlierPresses();
// One pass over the mouse; may set key (Esc, Enter, Page Up/Down).
void MouseStep(View& v, std::string& key);

}  // namespace dialogs::listbox
