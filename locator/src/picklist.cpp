// The multi-column chooser of the browser.
#include <algorithm>

#include "console/console.h"
#include "console/keys.h"
#include "locator/locator.h"

namespace locator {
namespace {

void Draw(const PickListState& s, const std::vector<std::string>& list) {
    int perPage = s.rows * s.columns;
    for (int slot = 0; slot < perPage; ++slot) {
        int number = s.pageFirst + slot;
        int row = s.top + slot % s.rows;
        int column = s.left + (slot / s.rows) * (s.width + s.gap);
        std::string text(static_cast<std::size_t>(s.width), ' ');
        int attribute = s.normal;
        if (number <= s.last) {
            text = list[s.firstEntry + static_cast<std::size_t>(number - 1)];
            if (number == s.current) attribute = s.highlight;
        }
        console::WriteText(text, row, column, attribute);
    }
}

}  // namespace

void PickList(PickListState& s, const std::vector<std::string>& list, std::size_t firstEntry, int current,
              int& last, int& key, int normal, int highlight, int rows, int columns, int gap, int top,
              int left) {
    if (key != kKeyResume) {
        s.firstEntry = firstEntry;
        s.width = static_cast<int>(list[firstEntry].size());
        s.current = current;
        s.last = last;
        s.normal = normal;
        s.highlight = highlight;
        s.rows = rows;
        s.columns = columns;
        s.gap = gap;
        s.top = top;
        s.left = left;
        s.pageFirst = current - (current - 1) % (rows * columns);
    }
    for (;;) {
        if (s.beforeDraw) s.beforeDraw(s);
        const int perPage = s.rows * s.columns;
        Draw(s, list);
        std::string k = console::WaitKey();
        if (!console::IsExtendedKey(k)) {
            key = static_cast<unsigned char>(k.empty() ? 0 : k[0]);
            last = s.current;
            return;
        }
        switch (console::ScanCode(k)) {
        case console::kScanDown:
            if (s.current < s.last) {
                ++s.current;
                if (s.current - s.pageFirst >= perPage) s.pageFirst += s.rows;
            }
            break;
        case console::kScanUp:
            if (s.current > 1) {
                --s.current;
                if (s.current < s.pageFirst) s.pageFirst -= s.rows;
            }
            break;
        case console::kScanLeft:
            if (s.current <= s.rows) {
                s.current = 1;
                s.pageFirst = 1;
            } else {
                s.current -= s.rows;
                if (s.current < s.pageFirst) s.pageFirst -= s.rows;
            }
            break;
        case console::kScanRight:
            s.current = std::min(s.current + s.rows, s.last);
            if (s.current - s.pageFirst >= perPage) s.pageFirst += s.rows;
            break;
        default:
            key = -console::ScanCode(k);
            last = s.current;
            return;
        }
    }
}

void ChooseEntry(BrowseState& state, int rows) {
    PickListState pick;
    pick.beforeDraw = [&](PickListState& s) {
        const int now = ScreenRows();
        if (now != rows) {
            // The screen changed size: the same entries, laid out anew
            // around the highlighted one.
            rows = now;
            s.rows = rows - 2;
            s.pageFirst = s.current - (s.current - 1) % (s.rows * s.columns);
            DrawFrame(rows);
            ClearListArea(rows);
        }
        const auto current = static_cast<std::size_t>(s.current);
        ShowHostName(rows, current < state.hostNames.size() ? state.hostNames[current] : std::string());
    };
    int last = state.count;
    int key = 0;
    PickList(pick, state.browseList, 1, 1, last, key, 23, 112, rows - 2, 2, 1, 2, 1);
    while (key != kKeyEnter && key != kKeyEscape) {
        key = kKeyResume;
        PickList(pick, state.browseList, 1, 1, last, key, 23, 112, rows - 2, 2, 1, 2, 1);
    }
    state.chosen = last;
    state.key = key;
}

}  // namespace locator
