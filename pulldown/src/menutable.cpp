// The built-in menus Page, Edit and Options.
#include "pulldown/pulldown.h"

namespace pulldown {
namespace {

struct Entry {
    int state;
    int hotKey;
    const char* text;
};

// One row per menu row; for each the Page, Edit and Options entries.
constexpr Entry kMenuTable[kRows][3] = {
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

}  // namespace

void LoadMenuTable(MenuTables& tables) {
    for (int r = 0; r < kRows; ++r)
        for (int m = 2; m < kMenus; ++m) {
            const Entry& e = kMenuTable[r][m - 2];
            tables.states[r][m] = e.state;
            tables.hotKeys[r][m] = e.hotKey;
            tables.texts[r][m] = e.text;
        }
}

}  // namespace pulldown
