// The multi-column chooser of the browser.
#include <algorithm>

#include "console/console.h"
#include "console/keys.h"
#include "locator/locator.h"

namespace locator {
namespace {

int PerPage(const PickListLayout& l) { return l.rows * l.columns; }

// The first entry of the page that holds entry.
int PageStart(const PickListLayout& l, int entry) { return entry - (entry - 1) % PerPage(l); }

// Slots run down one column before starting the next: with 10 rows, slot 12 is the third row of
// the second column. Slots past count are written as blanks in the normal colour, which wipes what
// an earlier page left there.
void Draw(const PickListState& s, const EntryText& entryText) {
    const PickListLayout& l = s.layout;
    for (int slot = 0; slot < PerPage(l); ++slot) {
        int number = s.pageFirst + slot;
        int row = l.top + slot % l.rows;
        int column = l.left + (slot / l.rows) * (s.width + l.gap);
        std::string text(static_cast<std::size_t>(s.width), ' ');
        int attribute = l.normal;
        if (number <= s.count) {
            text = entryText(number);
            if (number == s.current) attribute = l.highlight;
        }
        console::WriteText(text, row, column, attribute);
    }
}

// Moves the highlight for an arrow key; false for any other key.
bool Move(PickListState& s, int scan) {
    // The page scrolls by one column, not by a whole page. With 10 rows, 3 columns and pageFirst
    // 1, Down from 30 to 31 makes pageFirst 11, and entries 11 to 40 show. pageFirst thus stays a
    // multiple of rows plus 1, so stepping back by rows lands on 1 exactly.
    const int rows = s.layout.rows;
    const int perPage = PerPage(s.layout);
    switch (scan) {
    case console::kScanDown:
        if (s.current < s.count) {
            ++s.current;
            if (s.current - s.pageFirst >= perPage) s.pageFirst += rows;
        }
        // True even at the end of the list: the key counts as handled, and PickList goes on
        // waiting instead of returning it.
        return true;
    case console::kScanUp:
        if (s.current > 1) {
            --s.current;
            if (s.current < s.pageFirst) s.pageFirst -= rows;
        }
        return true;
    case console::kScanLeft:
        // In the first column there is nothing further left, so the highlight goes to entry 1.
        if (s.current <= rows) {
            s.current = 1;
            s.pageFirst = 1;
        } else {
            s.current -= rows;
            if (s.current < s.pageFirst) s.pageFirst -= rows;
        }
        return true;
    case console::kScanRight:
        // Near the end the step is cut short at the last entry. It is never longer than one
        // column, so one scroll is enough to show it.
        s.current = std::min(s.current + rows, s.count);
        if (s.current - s.pageFirst >= perPage) s.pageFirst += rows;
        return true;
    default:
        return false;
    }
}

}  // namespace

PickListState StartPickList(int width, int count, int current, const PickListLayout& layout) {
    PickListState s;
    s.layout = layout;
    s.count = count;
    s.width = width;
    s.current = current;
    // Opens on whole pages: with 30 entries to a page, current 35 gives 35 - 34 % 30 = 31.
    s.pageFirst = PageStart(layout, current);
    return s;
}

PickListState StartPickList(const std::vector<std::string>& list, std::size_t firstEntry, int count,
                            int current, const PickListLayout& layout) {
    // The first entry's length becomes the width of every column, so firstEntry must be a valid
    // index.
    PickListState s = StartPickList(static_cast<int>(list[firstEntry].size()), count, current, layout);
    s.firstEntry = firstEntry;
    return s;
}

// The highlight and page stay in s, so a caller can handle the returned key and call again where
// the user was. The key is a character code, a negated scan code for an extended key that moves
// nothing, or 0 when the wait gave no key.
PickListResult PickList(PickListState& s, const EntryText& entryText) {
    for (;;) {
        if (s.beforeDraw) s.beforeDraw(s);
        Draw(s, entryText);
        const std::string k = s.waitTicks > 0 ? console::WaitKeyFor(s.waitTicks) : console::WaitKey();
        if (k.empty()) return {0, s.current};
        // The cast keeps codes above 127 positive, apart from the negated scan codes.
        if (!console::IsExtendedKey(k)) return {static_cast<unsigned char>(k.empty() ? 0 : k[0]), s.current};
        if (!Move(s, console::ScanCode(k))) return {-console::ScanCode(k), s.current};
    }
}

PickListResult PickList(PickListState& s, const std::vector<std::string>& list) {
    const std::size_t first = s.firstEntry;
    return PickList(s, [&](int number) { return list[first + static_cast<std::size_t>(number - 1)]; });
}

void HighlightEntry(PickListState& s, int entry) {
    const int rows = s.layout.rows;
    // The inner max keeps the upper bound at 1 for an empty list, since std::clamp needs bounds in
    // order.
    s.current = std::clamp(entry, 1, std::max(1, s.count));
    while (s.current - s.pageFirst >= PerPage(s.layout)) s.pageFirst += rows;
    while (s.current < s.pageFirst) s.pageFirst -= rows;
}

namespace {

// The chooser over the BrowseList, laid out for rows, entry highlighted.
PickListState BrowsePick(const BrowseList& list, int highlighted, int rows) {
    PickListLayout layout;
    // The title and the hint take one row each: 25 rows leave 23 for entries.
    layout.rows = rows - 2;
    return StartPickList(static_cast<int>(kEntryWidth), list.count(), highlighted, layout);
}

// An empty list still has entry 1 highlighted; the empty name then blanks the host name field.
std::string_view HostNameAt(const BrowseList& list, int entry) {
    return entry >= 1 && entry <= list.count() ? list.hostName(entry) : std::string_view();
}

}  // namespace

PickListResult ChooseEntry(const BrowseState& state, int rows) {
    const BrowseList& list = state.browseList;
    const EntryText lineOf = [&](int number) { return list.line(number); };
    PickListState pick = BrowsePick(list, 1, rows);
    TypedName typed;
    pick.beforeDraw = [&](PickListState& s) {
        const int now = ScreenRows();
        // rows holds the height last laid out, so the frame is redrawn only after a change.
        if (now != rows) {
            // The screen changed size: the same entries, laid out anew
            // around the highlighted one.
            rows = now;
            s.layout.rows = rows - 2;
            s.pageFirst = PageStart(s.layout, s.current);
            DrawFrame(rows);
            ShowTypedName(rows, typed.text);
            ClearListArea(rows);
        }
        ShowHostName(rows, HostNameAt(list, s.current));
    };
    // A screen that changes height while the chooser waits is laid out
    // again at once.
    const console::ScreenLayout follow([&](int, int) {
        // ScreenRows gives at least kMinRows, so 0 forces the new layout in beforeDraw.
        rows = 0;  // the frame and the columns are laid out anew
        pick.beforeDraw(pick);
        // PickList is still waiting for a key at this point and would not redraw the entries
        // itself.
        Draw(pick, lineOf);
    });
    PickListResult picked;
    for (;;) {
        // While a name is being typed the wait is limited, so BrowseKey is also called with key 0
        // when no key comes.
        pick.waitTicks = typed.text.empty() ? 0 : kTypedNameTicks;
        picked = PickList(pick, lineOf);
        if (picked.key == kKeyEnter || picked.key == kKeyEscape) break;
        BrowseKey(pick, state, picked.key, typed);  // every other key is ignored
        ShowTypedName(rows, typed.text);
    }
    if (!typed.text.empty()) ShowTypedName(rows, "");
    return picked;
}

void ShowChosenEntry(const BrowseState& state, int highlighted, int rows) {
    const BrowseList& list = state.browseList;
    // The page is worked out afresh from the highlighted entry, so it may begin at another column
    // than the one scrolled to.
    const PickListState pick = BrowsePick(list, highlighted, rows);
    ClearListArea(rows);
    Draw(pick, [&](int number) { return list.line(number); });
    ShowHostName(rows, HostNameAt(list, highlighted));
}

}  // namespace locator
