// Edit item 7: renaming a page.
#include <string>
#include <vector>

#include "edithelpers.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/state.h"

namespace menu {

void EditPage(ProgramState& s) {
    std::vector<std::string> lines = PaddedPageNames(s);
    const Choice choice = PageChoiceList(s, lines);
    s.chosenSlot = choice.slot;
    // An empty list (a directory without page 1) has no line to edit.
    const bool listed = choice.slot >= 1 && choice.slot <= static_cast<int>(lines.size());
    if (!choice.escaped() && listed) {
        std::string& line = lines[static_cast<std::size_t>(choice.slot - 1)];
        std::string field = line;
        EditNameInBox(s, "EDIT PAGE NAME:" + std::string(116, ' '), field);
        line = field;
        if (TrimRight(line).empty()) line = "no name";
    }
    for (std::size_t i = 0; i < lines.size(); ++i) PageName(s, static_cast<int>(i) + 1) = TrimRight(lines[i]);
    SavePage(s);
}

}  // namespace menu
