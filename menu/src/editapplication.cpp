// Edit item 2: renaming an application, then offering to point it at
// another program.
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "dialogs/boxes.h"
#include "edithelpers.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {

void EditApplication(ProgramState& s) {
    const int slot = s.chosenSlot = ChooseApplication(s).slot;

    // A separator, or any name that begins like one, is offered as "/".
    // Esc keeps the name as it was, so "-dash" does not become a separator.
    std::string& name = ApplicationName(s, slot);
    const std::string before = name;
    if (!name.empty() && name[0] == '-') name = "/";
    std::string field = PadTo(name, kNameWidth);
    if (EditNameInBox(s, "EDIT APPLICATION NAME:" + std::string(109, ' '), field) == console::kKeyEscape) {
        name = before;
    } else {
        name = TrimRight(field);
        if (!name.empty() && name[0] == '/') name = "-";
    }
    SavePage(s);

    if (name == "-") return;
    const dialogs::ConfirmAnswer answer = dialogs::ConfirmBox("Relocate this application?");
    DrawStatusLine(s);
    if (answer == dialogs::kConfirmLeft && LocatorAvailable()) {
        console::MouseHide();
        RunLocator(s, slot);
        console::MouseShow();
    }
}

}  // namespace menu
