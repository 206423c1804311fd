#include "edithelpers.h"

#include <algorithm>

#include "console/console.h"
#include "dialogs/boxes.h"
#include "dialogs/lineedit.h"
#include "dialogs/theme.h"
#include "menu/files.h"
#include "menu/state.h"

namespace menu {

int BoxColour() { return dialogs::CurrentTheme().colours.box; }

std::string& ApplicationName(int slot) { return State().tables.texts[static_cast<std::size_t>(slot)][1]; }

std::string& PageName(int page) { return State().tables.texts[static_cast<std::size_t>(page)][2]; }

int EditNameInBox(const std::string& prompt, std::string& field) {
    const int width = dialogs::MessageBox(prompt, 5, 40, BoxColour());
    int exitCode = 0;
    dialogs::EditField(field, 8, 22, BoxColour(), BoxColour(), exitCode);
    dialogs::MessageBox("", 5, width, BoxColour());
    return exitCode;
}

int NameListBottom() { return std::max(20, State().screenLines - 5); }

std::vector<std::string> PaddedPageNames() {
    std::vector<std::string> names;
    const int free = FirstFreePage();
    for (int page = 1; page < free; ++page)
        names.push_back(PadTo(PageName(page), kNameWidth));
    return names;
}

void ReturnToPageOne() {
    ProgramState& s = State();
    s.currentPage = 1;
    LoadPage();
    console::WriteText(s.directory.name(1), s.screenLines, 20, BoxColour());
}

}  // namespace menu
