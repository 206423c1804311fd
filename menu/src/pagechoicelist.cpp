// The choice list of the pages in use.
#include <string>
#include <vector>

#include "console/console.h"
#include "dialogs/listbox.h"
#include "edithelpers.h"
#include "menu/editing.h"
#include "menu/state.h"

namespace menu {

Choice PageChoiceList(const ProgramState& s, const std::vector<std::string>& names) {
    std::vector<std::string> lines(1);  // line 0 is not part of the list
    lines.insert(lines.end(), names.begin(), names.end());
    console::Locate(5, 20);
    const dialogs::ListBoxChoice picked =
        dialogs::ListBox(lines, s.chosenSlot, static_cast<int>(kNameWidth), NameListBottom(s));
    return Choice{picked.current, picked.key};
}

}  // namespace menu
