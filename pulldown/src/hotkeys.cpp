// Hot letters: Alt+key scan codes turned into characters, and the search
// of the titles and items for a typed letter.
#include <string_view>

#include "console/text.h"
#include "menuview.h"

namespace pulldown::detail {
namespace {

// Position n holds the character of the key with scan code n (Q = 16,
// A = 30, Z = 44); Alt+1 .. Alt+0 (120 .. 129) take positions 1 .. 10.
constexpr std::string_view kAltLetterTable = "1234567890     QWERTYUIOP    ASDFGHJKL     ZXCVBNM";

// True when the text's letter at hot-key position p (1-based) is key.
bool HotLetterIs(const std::string& text, int p, char key) {
    return p > 0 && p <= console::TextLength(text) && console::UpperCase(text[static_cast<std::size_t>(p - 1)]) == key;
}

}  // namespace

std::string AltKeyText(int scan) {
    if (scan >= 120) scan -= 119;
    if (scan < 1 || scan > static_cast<int>(kAltLetterTable.size())) return {};
    return std::string(1, kAltLetterTable[static_cast<std::size_t>(scan - 1)]);
}

HotKeyResult HotKeySearch(MenuView& view, int menu, int item, char key) {
    const MenuTables& t = view.tables;
    for (int m = 1; m < kMenus; ++m) {
        if (!HotLetterIs(t.texts[0][m], t.hotKeys[0][m], key)) continue;
        view.previousItem = 0;
        const int first = OpenMenu(view, m, 0);
        MoveHighlight(view, first);
        return {m, first, false};
    }
    if (!view.hasSelectable) return {menu, item, false};
    for (int i = 1; i <= view.count; ++i) {
        if (t.states[i][menu] != 0 || !HotLetterIs(t.texts[i][menu], t.hotKeys[i][menu], key)) continue;
        MoveHighlight(view, i);
        return {menu, i, true};
    }
    return {menu, item, false};
}

}  // namespace pulldown::detail
