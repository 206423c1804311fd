// Edit item 1: a new application in the first free entry of the page.
#include <string>

#include "edithelpers.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {

void AddApplication(ProgramState& s) {
    if (!ApplicationName(s, kSlots).empty()) return;  // the page is full
    int slot = 1;
    while (!ApplicationName(s, slot).empty()) ++slot;
    s.chosenSlot = slot;

    std::string field(kNameWidth, ' ');
    EditNameInBox(s, "NEW application:" + std::string(114, ' '), field);
    std::string name = TrimRight(field);
    if (name.empty()) return;
    if (name[0] == '/') name = "-";  // a separator line

    // A separator is saved at once; an application only together with the
    // command the File Location Service hands back, so that no entry is
    // ever saved without one.
    const std::string password = s.block.password(slot);
    ApplicationName(s, slot) = name;
    s.block.setPassword(slot, "");
    if (name == "-") {
        SavePage(s);
        return;
    }
    if (!RunLocator(s, slot)) {
        ApplicationName(s, slot).clear();
        s.block.setPassword(slot, password);
    }
}

}  // namespace menu
