// The Options menu: Video and Calculator.
#include "console/console.h"
#include "console/files.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {
namespace {

void Calculator() {
    // Without the calculator's file the menu item does nothing and reports nothing.
    if (!console::FileExists(kCalculatorFile)) return;
    host::ChildResult r = console::RunCommand(kCalculatorCommand);
    // Only a failed start is reported; how the calculator itself ended is not looked at.
    if (!r.started) Fail("cannot start the calculator: " + r.error);
}

}  // namespace

void OptionsCommand(ProgramState& s, int item) {
    constexpr int kVideoItem = 1, kCalculatorItem = 2;
    if (item == kVideoItem) Video(s);
    if (item == kCalculatorItem) Calculator();
}

}  // namespace menu
