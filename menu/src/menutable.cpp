// The menu program's menus: one table of the rows of the Page, Edit and
// Options menus with each row's text, hot key, lock and command. The menu
// tables are filled from it, and a chosen item runs its command from it.
#include "menu/editing.h"
#include "menu/menu.h"
#include "menu/state.h"
#include "pulldown/pulldown.h"

namespace menu {

namespace {

using pulldown::Menu;
using Command = void (*)(ProgramState&);

struct MenuRow {
    Menu menu;
    int row;                   // 0: the menu's title
    const char* text;
    int hotKey;                // the 1-based position of the hot letter, 0 none
    bool lockedWithoutAccess;  // locked while the system password keeps the editor closed
    Command command;           // none for a title, a separator or a page
};

constexpr MenuRow kMenuRows[] = {
    {Menu::Page, 0, "Page", 1, false, nullptr},
    {Menu::Edit, 0, "Edit", 1, false, nullptr},
    {Menu::Options, 0, "Options", 1, false, nullptr},

    {Menu::Page, 1, "Main Menu", 1, false, nullptr},

    {Menu::Edit, 1, "Add Application", 1, true, AddApplication},
    {Menu::Edit, 2, "Edit Application", 3, true, EditApplication},
    {Menu::Edit, 3, "Delete Application", 1, true, DeleteApplicationCommand},
    {Menu::Edit, 4, "Arrange Applications", 2, true, ArrangeApplications},
    {Menu::Edit, 5, "-", 0, true, nullptr},
    {Menu::Edit, 6, "Add Page", 0, true, AddPage},
    {Menu::Edit, 7, "Edit Page", 0, true, EditPage},
    {Menu::Edit, 8, "Delete Page", 0, true, DeletePage},
    {Menu::Edit, 9, "-", 0, true, nullptr},
    {Menu::Edit, 10, "Application Security", 0, true, ApplicationSecurity},
    {Menu::Edit, 11, "Page Security", 0, true, PageSecurity},
    {Menu::Edit, 12, "DOS Security", 0, true, DosSecurity},
    {Menu::Edit, 13, "System Security", 0, false, SystemSecurity},

    {Menu::Options, 1, "Video", 1, false, Video},
    {Menu::Options, 2, "Calculator", 1, false, Calculator},
};

const MenuRow* RowOf(Menu menu, int row) {
    for (const MenuRow& r : kMenuRows)
        if (r.menu == menu && r.row == row) return &r;
    return nullptr;
}

void RunCommand(ProgramState& s, Menu menu, int item) {
    const MenuRow* row = RowOf(menu, item);
    if (row != nullptr && row->command != nullptr) row->command(s);
}

}  // namespace

void LoadMenuTables(pulldown::MenuTables& tables) {
    for (Menu menu : {Menu::Page, Menu::Edit, Menu::Options})
        for (int row = 0; row < pulldown::kRows; ++row) {
            tables.text(menu, row).clear();
            tables.setLocked(menu, row, false);
            tables.hotKeys[static_cast<std::size_t>(row)][pulldown::Column(menu)] = 0;
        }
    // A page is chosen by the first letter of its name, whatever its name.
    for (int row = 1; row < pulldown::kRows; ++row) tables.hotKeys[static_cast<std::size_t>(row)][pulldown::Column(Menu::Page)] = 1;
    for (const MenuRow& r : kMenuRows) {
        tables.text(r.menu, r.row) = r.text;
        tables.hotKeys[static_cast<std::size_t>(r.row)][pulldown::Column(r.menu)] = r.hotKey;
        tables.setLocked(r.menu, r.row, r.lockedWithoutAccess);
    }
}

void EditCommand(ProgramState& s, int item) { RunCommand(s, Menu::Edit, item); }

void OptionsCommand(ProgramState& s, int item) { RunCommand(s, Menu::Options, item); }

void SetSystemAccessLock(ProgramState& s, bool locked) {
    for (const MenuRow& r : kMenuRows)
        if (r.lockedWithoutAccess) s.tables.setLocked(r.menu, r.row, locked);
}

void RemoveCommand(pulldown::MenuTables& tables, Command command) {
    for (const MenuRow& r : kMenuRows)
        if (r.command == command) tables.text(r.menu, r.row).clear();
}

}  // namespace menu
