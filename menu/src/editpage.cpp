// Edit item 7: renaming a page.
#include <string>
#include <vector>

#include "edithelpers.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/state.h"

namespace menu {

void EditPage() {
    ProgramState& s = State();
    std::vector<std::string> lines = PaddedPageNames();
    PageChoiceList(lines);
    // An empty list (a directory without page 1) has no line to edit.
    const bool listed = s.chosenSlot >= 1 && s.chosenSlot <= static_cast<int>(lines.size());
    if (s.key != kEscKey && listed) {
        std::string& line = lines[static_cast<std::size_t>(s.chosenSlot - 1)];
        std::string field = line;
        EditNameInBox("EDIT PAGE NAME:" + std::string(116, ' '), field);
        line = field;
        if (TrimRight(line).empty()) line = "no name";
    }
    for (std::size_t i = 0; i < lines.size(); ++i) PageName(static_cast<int>(i) + 1) = TrimRight(lines[i]);
    SavePage();
}

}  // namespace menu
