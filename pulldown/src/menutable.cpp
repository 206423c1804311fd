// The built-in menus Page, Edit and Options.
#include "pulldown/pulldown.h"

namespace pulldown {
namespace {

// One cell of the table, in the terms of MenuTables: state 0 is selectable and hotKey counts
// letters from 1.
struct Entry {
    int state;
    int hotKey;
    const char* text;
};

// The braces in kMenuTable are filled in by position, so the order of these fields must match its
// columns.
struct Row {
    Entry page, edit, options;
};

// One row per menu row (row 0 the titles).
constexpr Row kMenuTable[kRows] = {
    {{0, 1, "Page"}, {0, 1, "Edit"}, {0, 1, "Options"}},
    {{0, 1, "Main Menu"}, {1, 1, "Add Application"}, {0, 1, "Video"}},
    {{0, 1, ""}, {1, 3, "Edit Application"}, {0, 1, "Calculator"}},
    {{0, 1, ""}, {1, 1, "Delete Application"}, {0, 1, ""}},
    {{0, 1, ""}, {1, 2, "Arrange Applications"}, {0, 0, ""}},
    {{0, 1, ""}, {1, 0, "-"}, {0, 7, ""}},
    {{0, 1, ""}, {1, 0, "Add Page"}, {0, 9, ""}},
    {{0, 1, ""}, {1, 0, "Edit Page"}, {0, 2, ""}},
    {{0, 1, ""}, {1, 0, "Delete Page"}, {0, 0, ""}},
    {{0, 1, ""}, {1, 0, "-"}, {0, 0, ""}},
    {{0, 1, ""}, {1, 0, "Application Security"}, {0, 0, ""}},
    {{0, 1, ""}, {1, 0, "Page Security"}, {0, 0, ""}},
    {{0, 1, ""}, {1, 0, "DOS Security"}, {0, 0, ""}},
    {{0, 1, ""}, {0, 0, "System Security"}, {0, 0, ""}},
    {{0, 1, ""}, {0, 0, ""}, {0, 0, ""}},
    {{0, 1, ""}, {0, 0, ""}, {0, 0, ""}},
    {{0, 1, ""}, {0, 0, ""}, {0, 0, ""}},
    {{0, 1, ""}, {0, 0, ""}, {0, 0, ""}},
    {{0, 1, ""}, {0, 0, ""}, {0, 0, ""}},
    {{0, 1, ""}, {0, 0, ""}, {0, 0, ""}},
};

// Assigning to the std::string copies the literal, so later edits to the menu texts leave the
// built-in table as it was.
void Put(MenuTables& tables, Menu menu, int row, const Entry& e) {
    const std::size_t r = static_cast<std::size_t>(row), m = Column(menu);
    tables.states[r][m] = e.state;
    tables.hotKeys[r][m] = e.hotKey;
    tables.texts[r][m] = e.text;
}

}  // namespace

// Overwrites texts, hot keys and locks alike, so locks set earlier with setLocked are lost; the
// System and Applications columns are not touched. Freshly loaded, Edit has 13 rows of which only
// the last, "System Security", is selectable.
void LoadMenuTable(MenuTables& tables) {
    for (int r = 0; r < kRows; ++r) {
        const Row& row = kMenuTable[r];
        Put(tables, Menu::Page, r, row.page);
        Put(tables, Menu::Edit, r, row.edit);
        Put(tables, Menu::Options, r, row.options);
    }
}

}  // namespace pulldown
