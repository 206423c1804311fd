// The Options menu: Video and Calculator.
#include "console/console.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {

void Calculator() {
    if (!console::FileExists("NUMRO.EXE")) return;
    host::ChildResult r = console::RunCommand("NUMRO");
    if (!r.started) Fail("cannot start the calculator: " + r.error);
}

void OptionsCommand(int item) {
    if (item == 1) Video();
    if (item == 2) Calculator();
}

}  // namespace menu
