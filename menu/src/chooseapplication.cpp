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
    const dialogs::ListBoxChoice picked =
        dialogs::ListBox(lines, s.chosenSlot, static_cast<int>(kNameWidth), NameListBottom(s));
    return Choice{picked.current, picked.key};
}

}  // namespace menu
