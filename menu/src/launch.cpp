// Launching an application and switching pages.
#include <string>

#include "console/console.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/passwords.h"
#include "menu/state.h"

namespace menu {

bool Launch(ProgramState& s, int slot) {
    if (!CheckPassword(s.block.password(slot))) return false;
    ResetScreen();
    RemoveIfPresent(kLaunchBatchFile);
    LoadPage(s);
    WriteLaunchBatch(s, slot);
    return true;
}

void ChoosePage(ProgramState& s, int page) {
    if (!CheckPassword(s.directory.password(page))) return;
    s.currentPage = page;
    LoadPage(s);
    console::WriteText(s.directory.name(page), s.screenLines, 20, s.colours.box);
    s.chosenMenu = pulldown::Menu::Applications;
    s.chosenItem = 1;
}

}  // namespace menu
