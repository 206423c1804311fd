// Edit item 6: a new page in the first free page number.
#include <string>

#include "edithelpers.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {

void AddPage(ProgramState& s) {
    int page = FirstFreePage(s);
    if (page > kPages) page = 1;  // all in use: the name typed is lost again
    s.currentPage = page;

    std::string& name = PageName(s, page);
    name.assign(kNameWidth, ' ');
    EditNameInBox(s, "EDIT PAGE NAME:" + std::string(116, ' '), name);
    if (TrimRight(name).empty()) name = NumberedPageName(page);

    // The page's name is still blank in the directory, so LoadPage creates
    // the page and saves the directory with the new name.
    s.directory.setPassword(page, "");
    LoadPage(s);
    WritePageBatch(page);
    ReturnToPageOne(s);
}

}  // namespace menu
