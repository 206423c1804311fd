// PULLDOWN: the menu model, the drawing of the bar and its drop-down boxes,
// and the driver that lets the user move through them.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>

namespace pulldown {

constexpr int kRows = 20;   // row 0 the title, rows 1-19 the items
constexpr int kMenus = 5;

// The menus of the bar, left to right: the program-title menu, then
// Applications, Page, Edit and Options. Each is a column of the tables.
enum class Menu { System, Applications, Page, Edit, Options };

constexpr std::size_t Column(Menu menu) { return static_cast<std::size_t>(menu); }

// The three parallel tables, indexed [row][menu column].
struct MenuTables {
    std::array<std::array<std::string, kMenus>, kRows> texts{};
    std::array<std::array<int, kMenus>, kRows> states{};   // 0 selectable, else locked
    std::array<std::array<int, kMenus>, kRows> hotKeys{};  // 1-based letter position, 0 none

    // Row 0 is the menu's title, rows 1 to 19 its items.
    std::string& text(Menu menu, int row) { return texts[static_cast<std::size_t>(row)][Column(menu)]; }
    const std::string& text(Menu menu, int row) const { return texts[static_cast<std::size_t>(row)][Column(menu)]; }
    void setLocked(Menu menu, int row, bool locked) {
        states[static_cast<std::size_t>(row)][Column(menu)] = locked ? 1 : 0;
    }
};

struct MenuScheme {
    int adapterCode = 7;
    int barAttribute = 112;
    int boxAttribute = 112;
    int itemAttribute = 112;
    int lockedAttribute = 120;
    int highlightAttribute = 15;
    bool mousePresent = false;
};

// Where the bar is: the menu and item highlighted, and the key that ended
// the choice (Enter "\r", Esc "\x1b" or "?").
struct MenuChoice {
    Menu menu = Menu::Applications;
    int item = 1;
    std::string key;
};

// Shows the bar with from.menu open on from.item and lets the user
// choose; returns the menu and item highlighted at the end and the key
// that ended it. Uses TitleColour and HotKeyColour of the dialogs' Theme.
// whenShown, where given, runs once the bar, the open menu and the clock
// are on the terminal and before the first key is read: work whose result
// that screen does not show (it may change the texts of the menus that
// are closed) is then no part of the wait for it.
MenuChoice PullDownMenu(const MenuTables& tables, const MenuChoice& from, const MenuScheme& scheme,
                        const std::function<void()>& whenShown = nullptr);

// Draws row 1: the titles on the bar colour, the program title and the
// hot letters, as PullDownMenu shows the bar before it opens a menu.
void DrawMenuBar(const MenuTables& tables, int barAttribute);

}  // namespace pulldown
