#include "edithelpers.h"

#include <algorithm>

#include "console/console.h"
#include "dialogs/boxes.h"
#include "dialogs/lineedit.h"
#include "menu/files.h"
#include "menu/state.h"

namespace menu {

std::string& ApplicationName(ProgramState& state, int slot) {
    return state.tables.text(pulldown::Menu::Applications, slot);
}

const std::string& ApplicationName(const ProgramState& state, int slot) {
    return state.tables.text(pulldown::Menu::Applications, slot);
}

std::string& PageName(ProgramState& state, int page) { return state.tables.text(pulldown::Menu::Page, page); }

const std::string& PageName(const ProgramState& state, int page) {
    return state.tables.text(pulldown::Menu::Page, page);
}

int EditNameInBox(const ProgramState& s, const std::string& prompt, std::string& field) {
    const int boxColour = s.colours.box;
    const int width = dialogs::MessageBox(prompt, 5, 40, boxColour);
    const int exitCode = dialogs::EditField(field, 8, 22, boxColour, boxColour);
    dialogs::MessageBox("", 5, width, boxColour);
    return exitCode;
}

int NameListBottom(const ProgramState& state) { return std::max(20, state.screenLines - 5); }

std::vector<std::string> PaddedPageNames(const ProgramState& state) {
    std::vector<std::string> names;
    // The first blank name ends the list: with pages 1 to 3 named this is 4, and three names are
    // returned.
    const int free = FirstFreePage(state);
    for (int page = 1; page < free; ++page)
        names.push_back(PadTo(PageName(state, page), kNameWidth));
    return names;
}

void ReturnToPageOne(ProgramState& s) {
    s.currentPage = 1;
    LoadPage(s);
    console::WriteText(s.directory.name(1), s.screenLines, 20, s.colours.box);
}

}  // namespace menu
