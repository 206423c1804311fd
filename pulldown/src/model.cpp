// Questions about the menu tables that the drawing and the driver share.
#include "menuview.h"

namespace pulldown::detail {

// Outside the tables the result is a lasting empty string, so callers can probe past the last row.
const std::string& Text(const MenuTables& tables, int row, int menu) {
    static const std::string kNone;
    if (row < 0 || row >= kRows || menu < 0 || menu >= kMenus) return kNone;
    return tables.texts[row][menu];
}

int TitleLength(const MenuTables& tables, int menu) { return console::TextLength(Text(tables, 0, menu)); }

// With title lengths 5, 12 and 4, menus 0 to 3 start at columns 2, 9, 23 and 29.
int TitleColumn(const MenuTables& tables, int menu) {
    int x = 2;
    for (int k = 0; k < menu; ++k) x += TitleLength(tables, k) + 2;
    return x;
}

bool IsSeparator(const MenuTables& tables, int menu, int item) { return Text(tables, item, menu) == "-"; }

// An empty text with state 0 passes, so callers keep item within the list's count.
bool IsSelectable(const MenuTables& tables, int menu, int item) {
    if (item < 1 || item >= kRows || menu < 0 || menu >= kMenus) return false;
    return !IsSeparator(tables, menu, item) && tables.states[item][menu] == 0;
}

}  // namespace pulldown::detail
