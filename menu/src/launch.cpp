// Launching an application and switching pages.
#include <string>

#include "console/console.h"
#include "dialogs/theme.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/passwords.h"
#include "menu/state.h"

namespace menu {

bool Launch(int slot) {
    ProgramState& s = State();
    if (!CheckPassword(s.block.password(slot))) return false;
    ResetScreen();
    RemoveIfPresent(kLaunchBatchFile);
    LoadPage();
    WriteLaunchBatch(slot);
    return true;
}

void ChoosePage(int page) {
    ProgramState& s = State();
    if (!CheckPassword(s.directory.password(page))) return;
    s.currentPage = page;
    LoadPage();
    console::WriteText(s.directory.name(page), s.screenLines, 20, dialogs::CurrentTheme().colours.box);
    s.chosenMenu = 1;
    s.chosenItem = 1;
}

}  // namespace menu
