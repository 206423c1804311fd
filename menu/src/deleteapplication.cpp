// Edit item 3: deleting an application; the entries after it move up.
#include "dialogs/boxes.h"
#include "edithelpers.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {

void DeleteApplicationCommand() {
    ProgramState& s = State();
    ChooseApplication();
    const int answer = dialogs::ConfirmBox("Delete this application?");
    DrawStatusLine();
    if (answer == 1 && s.chosenSlot >= 2) DeleteApplication(s.chosenSlot);
}

void DeleteApplication(int slot) {
    ApplicationBlock& block = State().block;
    for (int i = slot; i < kSlots; ++i) block.setSlot(i, block.slot(i + 1));
    block.blankSlot(kSlots);
    WriteApplicationBlock();
    LoadPage();
}

}  // namespace menu
