// The choice list of the current page's applications.
#include <string>
#include <vector>

#include "console/console.h"
#include "dialogs/listbox.h"
#include "edithelpers.h"
#include "menu/editing.h"
#include "menu/state.h"

namespace menu {

Choice ChooseApplication(const ProgramState& s) {
    // Line i is entry i; the list ends at the first entry without a name.
    std::vector<std::string> lines(kSlots + 1);
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::string& name = ApplicationName(s, slot);
        if (name.empty()) break;
        lines[static_cast<std::size_t>(slot)] = name == "-" ? "/" : name;
    }
    console::Locate(5, 20);
    int maxRow = NameListBottom(s);
    Choice choice{s.chosenSlot, ""};
    dialogs::ListBox(lines, choice.slot, static_cast<int>(kNameWidth), maxRow, choice.key);
    return choice;
}

}  // namespace menu
