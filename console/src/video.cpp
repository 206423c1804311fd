// Text-screen output into the cell grid.
#include <algorithm>

#include "console/console.h"
#include "host/hosttext.h"
#include "context.h"

namespace console {
namespace {

using detail::Screen;

// Runs f with the mouse pointer hidden, as the output operations that
// touch the active page do.
template <typename F>
void PointerHidden(F f) {
    MouseHide();
    f();
    MouseShow();
}

// An adapterCode of 0 means not detected yet. DetectAdapter stores 1 or 7, so the platform is
// asked once per context, however often this runs.
void EnsureDetected() {
    if (detail::Current().adapterCode == 0) DetectAdapter();
}

// Row and column count from 1 and become one linear index, so text running past the last column
// goes on in the next row. Cells outside the grid are skipped while the index still advances: text
// starting two cells before the grid shows from its third character on.
void WriteCells(std::string_view text, int row, int column, int attribute) {
    host::Display& d = Screen();
    int index = (row - 1) * host::Display::kColumns + (column - 1);
    // Attribute 255 replaces the characters and keeps each cell's colours.
    bool charsOnly = (attribute & 0xFF) == 0xFF;
    auto attr = static_cast<std::uint8_t>(attribute & 0xFF);
    for (unsigned char ch : text) {
        if (index >= 0 && index < d.cellCount()) {
            host::Cell& c = d.cell(index);
            c.ch = ch;
            if (!charsOnly) c.attr = attr;
        }
        ++index;
    }
    d.touch();
}

}  // namespace

// The code also picks the cursor shapes in editline.cpp, which treats codes up to 2 as monochrome.
int DetectAdapter() {
    detail::Context& ctx = detail::Current();
    if (ctx.adapterCode != 0) return ctx.adapterCode;
    if (ctx.platform->colourDisplay()) {
        ctx.adapterCode = 7;
        ctx.crtPort = 0xD4;
    } else {
        ctx.adapterCode = 1;
        ctx.crtPort = 0xB4;
    }
    return ctx.adapterCode;
}

int CrtPortByte() {
    EnsureDetected();
    return detail::Current().crtPort;
}

// ListBox polls this on each pass of its loop and lays its box out again when the result changes.
int QueryVideoState() {
    EnsureDetected();
    // Until the program sets a line count the display has the terminal's;
    // after, the grid's, on every adapter.
    if (!detail::Current().lineCountSet) return Platform().displayRows();
    return Screen().rows();
}

bool SetLineCount(int n) {
    bool ok = Platform().setLineCount(n);
    if (ok) {
        // Set only on success, so after a refusal QueryVideoState still reports the display's own
        // rows.
        detail::Current().lineCountSet = true;
        MouseLimits(1, 1, Screen().rows(), 80);
    }
    return ok;
}

void WriteText(std::string_view text, int row, int column, int attribute) {
    EnsureDetected();
    WriteCells(text, row, column, attribute);
}

void WriteHostText(std::string_view cells, std::string_view hostText, int row, int column, int attribute) {
    WriteText(cells, row, column, attribute);
    const host::Display& d = Screen();
    // An empty text or a start outside the grid registers no host text; WriteText has already
    // drawn whatever cells fit.
    if (cells.empty() || !d.inside(row, column)) return;
    host::HostText text;
    text.row = row;
    text.col = column;
    // The host text stops at the row's end even where the cells wrapped: with 80 columns, 20
    // characters from column 70 cover 70 to 80, 11 cells.
    const int last = std::min(host::Display::kColumns, column + static_cast<int>(cells.size()) - 1);
    // Read back after drawing, so the copy has the colours really on screen, also for attribute
    // 255.
    for (int c = column; c <= last; ++c) text.cells.push_back(d.at(row, c));
    text.utf8 = host::FitToColumns(hostText, text.cells.size());
    Screen().setHostText(std::move(text));
}

// The cursor stays where it was; only the cells change.
void WriteTextAtCursor(std::string_view text, int attribute) {
    EnsureDetected();
    PointerHidden([&] { WriteCells(text, CursorRow(), CursorColumn(), attribute); });
}

void WriteTextByKind(std::string_view text, int attribute, int /*displayKind*/, int row, int column) {
    // One grid stands for both text memories, so every display kind writes
    // the same cells; no display here needs the retrace guard.
    WriteCells(text, row, column, attribute);
}

// Both corners are included and the characters stay. A bottom above top, or a right before left,
// changes nothing.
void FillAttribute(int top, int left, int bottom, int right, int attribute) {
    EnsureDetected();
    PointerHidden([&] {
        host::Display& d = Screen();
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c) d.at(r, c).attr = static_cast<std::uint8_t>(attribute & 0xFF);
        d.touch();
    });
}

void SaveScreenRect(int top, int left, int bottom, int right, SaveArea& area) {
    EnsureDetected();
    PointerHidden([&] {
        const host::Display& d = Screen();
        std::size_t needed = static_cast<std::size_t>(std::max(0, bottom - top + 1)) *
                             static_cast<std::size_t>(std::max(0, right - left + 1));
        // The area only grows, so a reused one may be longer than the rectangle needs.
        if (area.size() < needed) area.resize(needed);
        std::size_t i = 0;
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c) {
                const host::Cell& cell = d.at(r, c);
                // Character in the low byte, attribute in the high one: 'A' (0x41) in 0x70 is
                // stored as 0x7041.
                area[i++] = static_cast<std::uint16_t>(cell.ch | (cell.attr << 8));
            }
    });
    detail::HeldAreas::Hold(detail::Current(), area, top, left, bottom, right);
}

// Cells come back row by row in the order SaveScreenRect stored them, so the rectangle must be the
// one that was saved.
void RestoreScreenRect(int top, int left, int bottom, int right, const SaveArea& area) {
    EnsureDetected();
    detail::HeldAreas::Release(area);
    PointerHidden([&] {
        host::Display& d = Screen();
        std::size_t i = 0;
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c) {
                // Leaves only the inner loop, but i no longer moves, so the later rows stop here
                // too and keep their cells.
                if (i >= area.size()) break;
                host::Cell& cell = d.at(r, c);
                cell.ch = static_cast<std::uint8_t>(area[i] & 0xFF);
                cell.attr = static_cast<std::uint8_t>(area[i] >> 8);
                ++i;
            }
        d.touch();
    });
}

// The cursor marks the window's top left cell, so callers run Locate first. The pointer is not
// hidden here; Redraw in listbox.cpp does that around the call.
void DrawListWindow(const std::vector<std::string>& entries, std::size_t first, int lineCount, int width) {
    EnsureDetected();
    int row = CursorRow(), column = CursorColumn();
    for (int k = 0; k < lineCount; ++k) {
        std::string line;
        std::size_t idx = first + static_cast<std::size_t>(k);
        if (idx < entries.size()) line = entries[idx].substr(0, static_cast<std::size_t>(width));
        // Padding wipes what a longer entry left behind, and rows past the last entry come out
        // blank.
        line.resize(static_cast<std::size_t>(width), ' ');
        WriteCells(line, row + k, column, 255);
    }
}

void Locate(int row, int column) {
    Screen().setCursor(row, column);
    Screen().touch();
}
int CursorRow() { return Screen().cursorRow(); }
int CursorColumn() { return Screen().cursorCol(); }
void ShowCursor(bool visible) {
    Screen().setCursorVisible(visible);
    Screen().touch();
}
bool CursorVisible() { return Screen().cursorVisible(); }
CursorShape GetCursorShape() { return {Screen().cursorStart(), Screen().cursorEnd()}; }
void SetCursorShape(int start, int end) {
    Screen().setCursorShape(start, end);
    Screen().touch();
}

// Here 255 is stored as a real attribute, unlike in WriteText.
void ClearScreen(int attribute) {
    host::Display& d = Screen();
    for (int i = 0; i < d.cellCount(); ++i) d.cell(i) = host::Cell{' ', static_cast<std::uint8_t>(attribute & 0xFF)};
    d.setCursor(1, 1);
    d.touch();
}

// EditLine keeps its text only in the cells while editing and collects it through this.
std::uint8_t ScreenChar(int row, int column) { return Screen().at(row, column).ch; }
std::uint8_t ScreenAttr(int row, int column) { return Screen().at(row, column).attr; }
void Beep() { Platform().beep(); }
void Flush() { Platform().flush(); }
void ReportFailure(const std::string& line) { Platform().reportFailure(line); }

void AllowLeaveWhileSmall(bool allowed) { Platform().setLeaveWhileSmall(allowed); }

}  // namespace console
