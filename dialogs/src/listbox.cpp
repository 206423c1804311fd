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

void DrawBox(View& v) {
    const std::string horizontal(static_cast<std::size_t>(v.width + 2), '\xCD');  // ═
    console::WriteText("\xC9" + horizontal + "\xBB", v.T - 1, v.C, kBoxAttr);     // ╔ ╗
    for (int r = v.T; r <= v.B; ++r) {
        console::WriteText("\xBA ", r, v.C, kBoxAttr);  // ║
        console::WriteText(console::PadTo(v.entries[static_cast<std::size_t>(v.top + r - v.T + 1)],
                                          static_cast<std::size_t>(v.width + 1)),
                           r, v.C + 2, kBoxAttr);
        const char* edge = "\xBA";
        if (v.scroll) edge = r == v.T ? "\x18" : r == v.B ? "\x19" : "\xB2";  // ↑ ↓ ▓
        console::WriteText(edge, r, v.R, kBoxAttr);
    }
    console::WriteText("\xC8" + horizontal + "\xBC", v.B + 1, v.C, kBoxAttr);  // ╚ ╝
    console::FillAttribute(v.T, v.R + 1, v.B + 1, v.R + 2, kShadowAttr);
    console::FillAttribute(v.B + 2, v.C + 2, v.B + 2, v.R + 2, kShadowAttr);
}

// The entry shown on the highlight row once top has moved.
void KeepHighlightRow(View& v, int oldTop) { v.current = v.top + (v.current - oldTop); }

void PageUp(View& v) {
    if (v.top <= 0) return;
    int oldTop = v.top;
    v.top = v.top - v.V < 0 ? 0 : v.top - v.V;
    KeepHighlightRow(v, oldTop);
    Redraw(v);
}

void PageDown(View& v) {
    int oldTop = v.top;
    v.top = v.top + 2 * v.V < v.n ? v.top + v.V : v.n - v.V;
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
    for (int i = v.current + 1; i <= v.n && found == 0; ++i)
        if (matches(i)) found = i;
    if (found == 0 && v.current > 1)
        for (int i = 1; i < v.current && found == 0; ++i)
            if (matches(i)) found = i;
    if (found == 0) return;
    v.current = found;
    int oldTop = v.top;
    if (v.current > v.top + v.V) v.top = v.current - v.V;
    if (v.current <= v.top) v.top = v.current - 1;
    if (v.top != oldTop) Redraw(v);
    Highlight(v);
}

// Acts on an extended key; false when the key closes the box.
bool ExtendedKey(View& v, int code) {
    if (code >= console::kScanF1 && code <= console::kScanF10) return false;
    switch (code) {
        case console::kScanUp: StepUp(v); break;
        case console::kScanDown: StepDown(v); break;
        case console::kScanPgUp: PageUp(v); break;
        case console::kScanPgDn: PageDown(v); break;
        case console::kScanHome:
            v.current = 1;
            v.top = 0;
            Redraw(v);
            break;
        case console::kScanEnd:
            v.current = v.n;
            v.top = v.n - v.V;
            Redraw(v);
            break;
        default: return true;
    }
    Highlight(v);
    return true;
}

// Acts on a key; false when it closes the box.
bool Act(View& v, const std::string& key) {
    if (console::IsExtendedKey(key)) return ExtendedKey(v, console::ScanCode(key));
    auto ch = static_cast<unsigned char>(key[0]);
    if (ch == console::kKeyEnter || ch == console::kKeyEscape || ch == console::kKeyTab || ch == '?') return false;
    if (ch >= 33 && ch <= 122) Search(v, key[0]);
    return true;
}

}  // namespace

bool IsLine(const View& v, int entry) {
    const std::string& e = v.entries[static_cast<std::size_t>(entry)];
    return !e.empty() && static_cast<unsigned char>(e[0]) == kLineChar;
}

void Highlight(View& v) {
    int row = v.T + v.current - v.top - 1;
    if (v.highlightRow != 0) console::FillAttribute(v.highlightRow, v.C + 1, v.highlightRow, v.C + v.width + 2, kBoxAttr);
    console::FillAttribute(row, v.C + 1, row, v.C + v.width + 2, kHighlightAttr);
    v.highlightRow = row;
    // The thumb needs a track between the arrows; a box squeezed below
    // three rows has none.
    if (v.scroll && v.V >= 3) {
        auto thumb = static_cast<int>(v.T + 1 + static_cast<std::int32_t>(v.current) * (v.V - 3) / (v.n - 1));
        if (thumb != v.thumbRow) {
            if (v.thumbRow != 0) console::WriteText("\xB2", v.thumbRow, v.R, kBoxAttr);  // ▓
            console::WriteText("\x08", thumb, v.R, kBoxAttr);
            v.thumbRow = thumb;
        }
    }
    console::Locate(row, v.C + 2);
}

void Redraw(View& v) {
    if (v.current <= v.top) v.top = v.current - 1;
    if (v.current > v.top + v.V) v.top = v.current - v.V;
    console::Locate(v.T, v.C + 2);
    console::MouseHide();
    console::DrawListWindow(v.entries, static_cast<std::size_t>(v.top + 1), v.V, v.width + 1);
    console::MouseShow();
}

void StepUp(View& v) {
    if (v.current > 1) {
        for (int i = v.current - 1; i >= 1; --i)
            if (!IsLine(v, i)) {
                v.current = i;
                break;
            }
    } else if (!v.scroll) {
        v.current = v.n;
    }
    Redraw(v);
}

void StepDown(View& v) {
    if (v.current < v.n) {
        for (int i = v.current + 1; i <= v.n; ++i)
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

void ListBox(std::vector<std::string>& entries, int& current, int width, int& maxRow, std::string& key) {
    using listbox::View;
    View v{entries};
    v.width = width;

    v.screenRows = console::QueryVideoState();
    console::MouseLimits(1, 1, v.screenRows, 80);
    v.rowHeight = console::MouseRowHeight();
    listbox::ForgetEarlierPresses();

    if (maxRow == 0 || maxRow > v.screenRows - 3) maxRow = v.screenRows - 3;
    if (entries.empty()) entries.resize(1);
    v.n = console::LastNonEmpty(entries, static_cast<int>(entries.size()) - 1);
    if (v.n < 1) {
        // Nothing to show: one blank entry stands in.
        v.n = 1;
        if (entries.size() < 2) entries.resize(2);
    }
    v.T = console::CursorRow() + 1;
    v.C = console::CursorColumn();
    v.B = v.T + v.n - 1;
    if (maxRow <= v.B) {
        v.scroll = true;
        v.B = maxRow - 1;
        if (v.B < v.T) v.B = v.T;  // the callers leave room; never less than one row
    }
    v.V = v.B - v.T + 1;
    v.R = v.C + width + 3;

    console::SaveArea saved;
    const int saveTop = v.T - 1, saveLeft = v.C, saveBottom = v.B + 2, saveRight = v.R + 2;
    console::SaveScreenRect(saveTop, saveLeft, saveBottom, saveRight, saved);

    v.top = 0;
    v.current = current < 1 || current > v.n ? 1 : current;
    if (v.current > v.top + v.V) v.top = v.current - v.V;

    console::MouseHide();
    for (int i = 1; i <= v.n; ++i) {
        std::string& e = entries[static_cast<std::size_t>(i)];
        if (e == "-") e.assign(static_cast<std::size_t>(width), static_cast<char>(listbox::kLineChar));
    }
    listbox::DrawBox(v);
    console::MouseShow();
    listbox::Highlight(v);

    for (;;) {
        std::string k = console::InKey();
        listbox::MouseStep(v, k);
        if (console::IsExtendedKey(k) && console::ScanCode(k) == console::kScanF1) k = "?";
        if (k.empty()) continue;
        if (!listbox::Act(v, k)) {
            key = k;
            break;
        }
    }

    if (v.armed) listbox::ReleasePointer(v);
    console::RestoreScreenRect(saveTop, saveLeft, saveBottom, saveRight, saved);
    current = v.current;
}

}  // namespace dialogs
