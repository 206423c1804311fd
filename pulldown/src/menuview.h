// The drawing state of one run of the menu driver and the operations that
// change what the bar and the drop-down box show.
#pragma once

#include <string>

#include "console/console.h"
#include "pulldown/pulldown.h"

namespace pulldown::detail {

// What the bar and the box show while PullDownMenu runs. The driver keeps
// one, created when it starts and gone when it returns.
struct MenuView {
    MenuView(const MenuTables& menuTables, const MenuScheme& menuScheme);

    const MenuTables& tables;
    const MenuScheme& scheme;

    int openMenu = -1;         // the menu whose title is selected; -1 none
    int previousItem = 0;      // the item carrying the highlight bar; 0 none
    int left = 0;              // column of the box's left frame
    int titleEnd = 0;          // last column of the selected title's highlight
    int width = 0;             // longest item text; 0 = no box shown
    int count = 0;             // items before the first empty text
    bool hasSelectable = false;

    console::SaveArea bar;     // row 1 as DrawMenuBar left it
    console::SaveArea box;     // the screen under the box and its shadow
};

// --- the menu model ---
const std::string& Text(const MenuTables& tables, int row, int menu);
int TitleLength(const MenuTables& tables, int menu);
// First column of title menu: titles start in column 2, two blanks apart.
int TitleColumn(const MenuTables& tables, int menu);
// Neither a separator nor locked.
bool IsSelectable(const MenuTables& tables, int menu, int item);
bool IsSeparator(const MenuTables& tables, int menu, int item);

// --- drawing ---
// Selects the title of menu and shows its box. Returns the item to
// highlight: item itself, or the first selectable item in place of 0, a
// separator or a locked item.
int OpenMenu(MenuView& view, int menu, int item);
// Moves the highlight bar from view.previousItem to item (0 = none).
void MoveHighlight(MenuView& view, int item);
// Puts back row 1 as DrawMenuBar drew it and the screen under the box.
void CloseMenus(MenuView& view);

// --- hot keys ---
// The character an Alt+letter or Alt+digit scan code stands for; empty
// beyond the table.
std::string AltKeyText(int scan);
// Where a hot letter leads: the menu and item now highlighted, and
// whether the item is chosen (the caller chooses it on its next pass).
struct HotKeyResult {
    int menu;
    int item;
    bool chosen;
};
// Searches the titles, then the items of the open menu, for the
// upper-case character key (compared with the hot letters in upper case).
// A title that matches opens its menu; an item that matches is
// highlighted and chosen; with no match menu and item stay.
HotKeyResult HotKeySearch(MenuView& view, int menu, int item, char key);

}  // namespace pulldown::detail
