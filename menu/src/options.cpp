// The Options menu's Calculator.
#include "console/console.h"
#include "console/files.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {

void Calculator(ProgramState&) {
    if (!console::FileExists(kCalculatorFile)) return;
    host::ChildResult r = console::RunCommand(kCalculatorCommand);
    if (!r.started) Fail("cannot start the calculator: " + r.error);
}

}  // namespace menu
