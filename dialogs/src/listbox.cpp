// The list box: opening, drawing, highlight and scrolling, the keys and the
// poll loop. The mouse half is in listbox_mouse.cpp.
#include "dialogs/listbox.h"

#include <cstdint>

#include "console/console.h"
#include "console/keys.h"
#include "console/text.h"
#include "listbox_view.h"

namespace dialogs {
namespace listbox {
namespace {

// Rows firstRow to lastRow hold the text; the frame takes one row above and one below, and the
// shadow another row below and two columns on the right. ListBox saves exactly this rectangle, so
// anything drawn farther out would stay on the screen after closing.
void DrawBox(View& v) {
    const std::string horizontal(static_cast<std::size_t>(v.width + 2), '\xCD');  // ═
    console::WriteText("\xC9" + horizontal + "\xBB", v.firstRow - 1, v.leftColumn, kBoxAttr);     // ╔ ╗
    for (int r = v.firstRow; r <= v.lastRow; ++r) {
        console::WriteText("\xBA ", r, v.leftColumn, kBoxAttr);  // ║
        // Entries count from 1 and above is the number scrolled off the top, so with above 4 the
        // first text row shows entry 5.
        console::WriteText(console::PadTo(v.entries[static_cast<std::size_t>(v.above + r - v.firstRow + 1)],
                                          static_cast<std::size_t>(v.width + 1)),
                           r, v.leftColumn + 2, kBoxAttr);
        const char* edge = "\xBA";
        if (v.scroll) edge = r == v.firstRow ? "\x18" : r == v.lastRow ? "\x19" : "\xB2";  // ↑ ↓ ▓
        console::WriteText(edge, r, v.rightColumn, kBoxAttr);
    }
    console::WriteText("\xC8" + horizontal + "\xBC", v.lastRow + 1, v.leftColumn, kBoxAttr);  // ╚ ╝
    console::FillAttribute(v.firstRow, v.rightColumn + 1, v.lastRow + 1, v.rightColumn + 2, kShadowAttr);
    console::FillAttribute(v.lastRow + 2, v.leftColumn + 2, v.lastRow + 2, v.rightColumn + 2, kShadowAttr);
}

// The entry shown on the highlight row once the window has scrolled.
void KeepHighlightRow(View& v, int oldTop) { v.current = v.above + (v.current - oldTop); }

// The highlight stays on its screen row: with 10 rows, above 12 and current 15, the window moves
// to above 2 and current becomes 5.
void PageUp(View& v) {
    if (v.above <= 0) return;
    int oldTop = v.above;
    v.above = v.above - v.visibleRows < 0 ? 0 : v.above - v.visibleRows;
    KeepHighlightRow(v, oldTop);
    Redraw(v);
}

void PageDown(View& v) {
    int oldTop = v.above;
    // The last page is always full: with 25 entries and 10 rows, above goes 0, 10, 15. When
    // everything fits, count equals visibleRows and above stays 0.
    v.above = v.above + 2 * v.visibleRows < v.count ? v.above + v.visibleRows : v.count - v.visibleRows;
    KeepHighlightRow(v, oldTop);
    Redraw(v);
}

// First-letter search: the entries after the current one, then once more
// from the first entry.
void Search(View& v, char key) {
    const char wanted = console::UpperCase(key);
    auto matches = [&](int i) {
        const std::string& e = v.entries[static_cast<std::size_t>(i)];
        return !e.empty() && console::UpperCase(e[0]) == wanted;
    };
    int found = 0;
    for (int i = v.current + 1; i <= v.count && found == 0; ++i)
        if (matches(i)) found = i;
    // The current entry itself is never tested, so a letter that only it starts with leaves the
    // list as it is.
    if (found == 0 && v.current > 1)
        for (int i = 1; i < v.current && found == 0; ++i)
            if (matches(i)) found = i;
    if (found == 0) return;
    v.current = found;
    int oldTop = v.above;
    // Scrolls only as far as needed: a match below the window lands on the last row, one above it
    // on the first. With 10 rows and above 0, entry 14 gives above 4.
    if (v.current > v.above + v.visibleRows) v.above = v.current - v.visibleRows;
    if (v.current <= v.above) v.above = v.current - 1;
    if (v.above != oldTop) Redraw(v);
    Highlight(v);
}

// Acts on an extended key; false when the key closes the box.
bool ExtendedKey(View& v, int code) {
    // F1 reaches this point only as "?", because ListBox rewrites it before calling Act.
    if (code >= console::kScanF1 && code <= console::kScanF10) return false;
    switch (code) {
        case console::kScanUp: StepUp(v); break;
        case console::kScanDown: StepDown(v); break;
        case console::kScanPgUp: PageUp(v); break;
        case console::kScanPgDn: PageDown(v); break;
        case console::kScanHome:
            v.current = 1;
            v.above = 0;
            Redraw(v);
            break;
        case console::kScanEnd:
            v.current = v.count;
            v.above = v.count - v.visibleRows;
            Redraw(v);
            break;
        default: return true;
    }
    // The moves above change only current, above and the text; the highlight bar, the thumb and
    // the cursor follow here.
    Highlight(v);
    return true;
}

// Acts on a key; false when it closes the box.
bool Act(View& v, const std::string& key) {
    if (console::IsExtendedKey(key)) return ExtendedKey(v, console::ScanCode(key));
    auto ch = static_cast<unsigned char>(key[0]);
    // Tested before the search, so "?" closes the box and can't be used to look for an entry.
    if (ch == console::kKeyEnter || ch == console::kKeyEscape || ch == console::kKeyTab || ch == '?') return false;
    if (ch >= 33 && ch <= 122) Search(v, key[0]);
    return true;
}

}  // namespace

// Looks at the first character only, so an entry of the caller's that starts with character 196
// also counts as a separator.
bool IsLine(const View& v, int entry) {
    const std::string& e = v.entries[static_cast<std::size_t>(entry)];
    return !e.empty() && static_cast<unsigned char>(e[0]) == kLineChar;
}

void Highlight(View& v) {
    const int row = v.firstRow + v.current - v.above - 1;
    const int first = v.leftColumn + 1, last = v.leftColumn + v.width + 2;
    // The old bar is cleared before the new one is painted, so the bar survives when both are the
    // same row; highlightRow 0 means none has been painted yet.
    if (v.highlightRow != 0) console::FillAttribute(v.highlightRow, first, v.highlightRow, last, kBoxAttr);
    console::FillAttribute(row, first, row, last, kHighlightAttr);
    v.highlightRow = row;
    // The thumb needs a track between the arrows; a box squeezed below
    // three rows has none.
    if (v.scroll && v.visibleRows >= 3) {
        // Maps entries 1 to count onto the track between the arrows. With 21 entries and 13 rows,
        // entry 1 gives step 0, entry 11 gives 5 and entry 21 gives 10, the row just above the
        // down arrow. Scrolling with three or more rows means count is at least 4, so the divisor
        // is not zero.
        const auto step = static_cast<std::int32_t>(v.current) * (v.visibleRows - 3) / (v.count - 1);
        const auto thumb = static_cast<int>(v.firstRow + 1 + step);
        if (thumb != v.thumbRow) {
            if (v.thumbRow != 0) console::WriteText("\xB2", v.thumbRow, v.rightColumn, kBoxAttr);  // ▓
            console::WriteText("\x08", thumb, v.rightColumn, kBoxAttr);
            v.thumbRow = thumb;
        }
    }
    console::Locate(row, v.leftColumn + 2);
}

// Pulls above along until current is inside the window, so callers may change current alone. The
// highlight is not moved here; Highlight has to follow.
void Redraw(View& v) {
    if (v.current <= v.above) v.above = v.current - 1;
    if (v.current > v.above + v.visibleRows) v.above = v.current - v.visibleRows;
    console::Locate(v.firstRow, v.leftColumn + 2);
    console::MouseHide();
    console::DrawListWindow(v.entries, static_cast<std::size_t>(v.above + 1), v.visibleRows, v.width + 1);
    console::MouseShow();
}

// Skips separators; with nothing but separators above, current stays. Only a list that fits
// entirely wraps round from the first entry to the last.
void StepUp(View& v) {
    if (v.current > 1) {
        for (int i = v.current - 1; i >= 1; --i)
            if (!IsLine(v, i)) {
                v.current = i;
                break;
            }
    } else if (!v.scroll) {
        v.current = v.count;
    }
    Redraw(v);
}

void StepDown(View& v) {
    if (v.current < v.count) {
        for (int i = v.current + 1; i <= v.count; ++i)
            if (!IsLine(v, i)) {
                v.current = i;
                break;
            }
    } else if (!v.scroll) {
        v.current = 1;
    }
    Redraw(v);
}

void ReleasePointer(const View& v) { console::MouseLimits(1, 1, v.screenRows, 80); }

}  // namespace listbox

namespace listbox {
namespace {

// The rows of the box on a screen of v.screenRows rows: from the row below
// the cursor, down to the row above maxRow at most (0: as far as the
// screen allows), scrolling when the entries need more.
void Lay(View& v, int maxRow) {
    if (maxRow == 0 || maxRow > v.screenRows - 3) maxRow = v.screenRows - 3;
    v.lastRow = v.firstRow + v.count - 1;
    v.scroll = false;
    if (maxRow <= v.lastRow) {
        v.scroll = true;
        v.lastRow = maxRow - 1;
        if (v.lastRow < v.firstRow) v.lastRow = v.firstRow;  // the callers leave room; never less than one row
    }
    v.visibleRows = v.lastRow - v.firstRow + 1;
    v.maxRow = maxRow;
}

// The rectangle the box covers, shadow included.
struct Cover {
    int top, left, bottom, right;
};
Cover CoverOf(const View& v) { return {v.firstRow - 1, v.leftColumn, v.lastRow + 2, v.rightColumn + 2}; }

// Saves what the box covers and draws it with its entries and highlight.
void Open(View& v, console::SaveArea& saved) {
    const Cover c = CoverOf(v);
    console::SaveScreenRect(c.top, c.left, c.bottom, c.right, saved);
    if (v.current > v.above + v.visibleRows) v.above = v.current - v.visibleRows;
    if (v.current <= v.above) v.above = v.current - 1;
    v.highlightRow = v.thumbRow = 0;
    console::MouseHide();
    DrawBox(v);
    console::MouseShow();
    Redraw(v);
    Highlight(v);
}

void Close(const View& v, const console::SaveArea& saved) {
    const Cover c = CoverOf(v);
    console::RestoreScreenRect(c.top, c.left, c.bottom, c.right, saved);
}

}  // namespace
}  // namespace listbox

ListBoxChoice ListBox(std::vector<std::string>& entries, int current, int width, int maxRow) {
    using listbox::View;
    View v{entries};
    v.width = width;

    v.screenRows = console::QueryVideoState();
    console::MouseLimits(1, 1, v.screenRows, 80);
    v.rowHeight = console::MouseRowHeight();
    listbox::ForgetEarlierPresses();

    if (entries.empty()) entries.resize(1);
    v.count = console::LastNonEmpty(entries, static_cast<int>(entries.size()) - 1);
    if (v.count < 1) {
        // Nothing to show: one blank entry stands in.
        v.count = 1;
        if (entries.size() < 2) entries.resize(2);
    }
    v.firstRow = console::CursorRow() + 1;
    v.leftColumn = console::CursorColumn();
    v.rightColumn = v.leftColumn + width + 3;
    listbox::Lay(v, maxRow);

    v.above = 0;
    v.current = current < 1 || current > v.count ? 1 : current;
    for (int i = 1; i <= v.count; ++i) {
        std::string& e = entries[static_cast<std::size_t>(i)];
        if (e == "-") e.assign(static_cast<std::size_t>(width), static_cast<char>(listbox::kLineChar));
    }
    console::SaveArea saved;
    listbox::Open(v, saved);

    std::string key;
    for (;;) {
        std::string k = console::InKey();
        if (console::QueryVideoState() != v.screenRows) {
            // The screen changed height under the box: it opens again,
            // laid out for the rows there are now.
            listbox::Close(v, saved);
            v.screenRows = console::QueryVideoState();
            listbox::Lay(v, maxRow);
            listbox::Open(v, saved);
        }
        listbox::MouseStep(v, k);
        if (console::IsExtendedKey(k) && console::ScanCode(k) == console::kScanF1) k = "?";
        if (k.empty()) continue;
        if (!listbox::Act(v, k)) {
            key = k;
            break;
        }
    }

    if (v.armed) listbox::ReleasePointer(v);
    listbox::Close(v, saved);
    return {v.current, key, v.maxRow};
}

}  // namespace dialogs
