// Edit item 1: a new application in the first free entry of the page.
#include <string>

#include "edithelpers.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {

void AddApplication() {
    ProgramState& s = State();
    if (!ApplicationName(kSlots).empty()) return;  // the page is full
    int slot = 1;
    while (!ApplicationName(slot).empty()) ++slot;
    s.chosenSlot = slot;

    std::string field(kNameWidth, ' ');
    EditNameInBox("NEW application:" + std::string(114, ' '), field);
    std::string name = TrimRight(field);
    if (name.empty()) return;
    if (name[0] == '/') name = "-";  // a separator line

    ApplicationName(slot) = name;
    s.block.setPassword(slot, "");
    SavePage();
    if (name != "-") RunLocator();
}

}  // namespace menu
