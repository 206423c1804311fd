// Edit item 8: deleting a page; the pages after it move down one number.
#include <string>
#include <vector>

#include "console/console.h"
#include "console/files.h"
#include "dialogs/boxes.h"
#include "edithelpers.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {
namespace {

void RenameIfPresent(const std::string& from, const std::string& to) {
    if (!console::FileExists(from)) return;
    const host::IoStatus status = console::RenameFile(from, to);
    if (!status) Fail("cannot rename " + from + " to " + to + ": " + status.error);
}

// Removes page (2..count) of the count pages in use: its file goes, the
// files and directory entries of the pages after it move down, and the
// last page's PageBatch goes. The PageBatches of the moved pages stay:
// each still starts the page that now has its number.
void RemovePage(ProgramState& s, int page, int count) {
    RemoveIfPresent(PageFileName(page));
    for (int x = page; x < count; ++x) {
        RenameIfPresent(PageFileName(x + 1), PageFileName(x));
        s.directory.setName(x, s.directory.name(x + 1));
        s.directory.setPassword(x, s.directory.password(x + 1));
        PageName(s, x) = TrimRight(s.directory.name(x));
    }
    RemoveIfPresent(PageFileName(count));
    RemoveIfPresent(PageBatchName(count));
    s.directory.setName(count, "");
    s.directory.setPassword(count, "");
    PageName(s, count).clear();

    // The page files have moved on disk; the application table in memory
    // still belongs to the page shown before, so only the directory is
    // written.
    WritePageDirectory(s);
}

}  // namespace

void DeletePage(ProgramState& s) {
    const std::vector<std::string> lines = PaddedPageNames(s);
    const int count = static_cast<int>(lines.size());
    const Choice choice = PageChoiceList(s, lines);
    s.chosenSlot = choice.slot;
    // Esc in the list is a cancel: nothing is deleted and the menu stays on
    // the page it shows.
    if (choice.escaped()) return;
    const int page = choice.slot;

    const dialogs::ConfirmAnswer answer = dialogs::ConfirmBox("Delete this page?");
    DrawStatusLine(s);
    if (answer == dialogs::kConfirmLeft && page >= 2) RemovePage(s, page, count);
    ReturnToPageOne(s);
}

}  // namespace menu
