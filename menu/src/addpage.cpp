// Edit item 6: a new page in the first free page number.
#include <string>

#include "edithelpers.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {

void AddPage(ProgramState& s) {
    const int free = FirstFreePage(s);
    const int page = free > kPages ? 1 : free;
    s.currentPage = page;

    std::string& name = PageName(s, page);
    name.assign(kNameWidth, ' ');
    EditNameInBox(s, "EDIT PAGE NAME:" + std::string(116, ' '), name);
    if (TrimRight(name).empty()) name = NumberedPageName(page);

    if (free > kPages) {  // all in use: the name typed is lost again, page 1 read back as it is
        LoadPage(s);
        WritePageBatch(page);
        ReturnToPageOne(s);
        return;
    }
    // Written so that a stop at any moment (a kill, a crash, power) leaves
    // either no new page or the page with its name: first the page batch,
    // which alone makes no page; then KARVO_.0 with the name, from which on
    // the page is there (a named page without its file gets the file when
    // it is shown, as LoadPage makes any missing page); then its file.
    s.pageFileName = PageFileName(page);
    InitialisePage(s);
    WritePageBatch(page);
    SavePageNames(s);
    SaveApplications(s);
    ReturnToPageOne(s);
}

}  // namespace menu
