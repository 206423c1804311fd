// Edit item 3: deleting an application; the entries after it move up.
#include "dialogs/boxes.h"
#include "edithelpers.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/record.h"
#include "menu/state.h"

namespace menu {

void DeleteApplicationCommand(ProgramState& s) {
    const Choice choice = ChooseApplication(s);
    s.chosenSlot = choice.slot;
    if (choice.escaped()) return;  // Esc in the list: nothing is deleted
    const int slot = choice.slot;
    const dialogs::ConfirmAnswer answer = dialogs::ConfirmBox("Delete this application?");
    DrawStatusLine(s);
    if (answer == dialogs::kConfirmLeft && slot >= 2) DeleteApplication(s, slot);
}

void DeleteApplication(ProgramState& s, int slot) {
    ApplicationBlock& block = s.block;
    for (int i = slot; i < kSlots; ++i) block.setSlot(i, block.slot(i + 1));
    block.blankSlot(kSlots);
    WriteApplicationBlock(s);
    MoveRecordedSlots(s, [slot](int at) { return at == slot ? 0 : at > slot ? at - 1 : at; });
    LoadPage(s);
}

}  // namespace menu
