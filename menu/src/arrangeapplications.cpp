// Edit item 4: moving an application to another place in the page.
#include "dialogs/boxes.h"
#include "edithelpers.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/record.h"
#include "menu/state.h"

namespace menu {

void ArrangeApplications(ProgramState& s) {
    dialogs::TitleBarMessage("Choose application to move...");
    const int from = s.chosenSlot = ChooseApplication(s).slot;
    const ApplicationBlock::Slot moving = s.block.slot(from);

    dialogs::TitleBarMessage("Choose new location...       ");
    const int to = s.chosenSlot = ChooseApplication(s).slot;

    // The entries between the two places close up towards the old place.
    const int step = to > from ? 1 : -1;
    for (int i = from; i != to; i += step) s.block.setSlot(i, s.block.slot(i + step));
    s.block.setSlot(to, moving);

    WriteApplicationBlock(s);
    MoveRecordedSlots(s, [&](int slot) {
        if (slot == from) return to;
        if (step > 0 && slot > from && slot <= to) return slot - 1;
        if (step < 0 && slot < from && slot >= to) return slot + 1;
        return slot;
    });
    LoadPage(s);
    s.chosenMenu = pulldown::Menu::Applications;
    s.chosenItem = 1;
}

}  // namespace menu
