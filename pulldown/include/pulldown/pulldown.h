// PULLDOWN: the menu model, the drawing of the bar and its drop-down boxes,
// and the driver that lets the user move through them.
#pragma once

#include <array>
#include <string>

namespace pulldown {

constexpr int kRows = 20;   // row 0 the title, rows 1-19 the items
constexpr int kMenus = 5;   // 0 system, 1 Applications, 2 Page, 3 Edit, 4 Options

// The three parallel tables, indexed [row][menu].
struct MenuTables {
    std::array<std::array<std::string, kMenus>, kRows> texts{};
    std::array<std::array<int, kMenus>, kRows> states{};   // 0 selectable, else locked
    std::array<std::array<int, kMenus>, kRows> hotKeys{};  // 1-based letter position, 0 none
};

struct MenuScheme {
    int adapterCode = 7;
    int barAttribute = 112;
    int boxAttribute = 112;
    int itemAttribute = 112;
    int lockedAttribute = 120;
    int highlightAttribute = 15;
    int mousePresent = 0;  // -1 when a mouse was found
};

// Fills menus 2 to 4 (all 20 rows) of the tables from the built-in
// MenuTable.
void LoadMenuTable(MenuTables& tables);

// Shows the bar with menu open and lets the user choose. menu and item are
// in/out; key receives Enter (13), Esc (27) or "?". Uses TitleColour and
// HotKeyColour of the dialogs' Theme.
void PullDownMenu(const MenuTables& tables, int& menu, int& item, std::string& key,
                  const MenuScheme& scheme);

// The drawing operations, exposed for tests of the drawing alone.
void DrawMenuBar(const MenuTables& tables, int barAttribute);

}  // namespace pulldown
