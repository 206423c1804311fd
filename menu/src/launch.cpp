// Launching an application and switching pages.
#include <string>

#include "console/console.h"
#include "dialogs/boxes.h"
#include "dialogs/wait.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/passwords.h"
#include "menu/record.h"
#include "menu/state.h"

namespace menu {
namespace {

constexpr int kNotLaunchedRow = 10;
constexpr int kNotLaunchedWidth = 56;

// Says why nothing was launched, and waits for a key or a click.
void NotLaunched(const ProgramState& s, const std::string& problem) {
    const int colour = s.colours.notice;
    const std::string text = console::Cp437(problem) + ". Nothing was launched.";
    const int width = dialogs::MessageBox(text, kNotLaunchedRow, kNotLaunchedWidth, colour);
    dialogs::WaitKeyOrClick();
    dialogs::MessageBox("", kNotLaunchedRow, width, colour);
}

}  // namespace

bool Launch(ProgramState& s, int slot) {
    if (!CheckPassword(s.block.password(slot))) return false;
    ResetScreen();
    RemoveIfPresent(kLaunchBatchFile);
    LoadPage(s);
    bool known = false;
    std::string problem;
    const std::optional<std::vector<std::string>> lines = LaunchLines(s, slot, known, problem);
    if (!lines) {
        // The PageBatch must find its idle LaunchBatch when the menu ends.
        WriteIdleLaunchBatch();
        DrawDesktop(s);
        DrawStatusLine(s);
        NotLaunched(s, problem);
        return false;
    }
    // The restart line runs the page's PageBatch, which must start this
    // menu, wherever the directory was copied from.
    KeepPageBatch(s.currentPage);
    WriteLaunchBatch(WithReturn(*lines, s.currentPage));
    // An entry the record does not know (an older menu, a command made by
    // hand) runs as its lines say, and from now on what they name now.
    if (!known) {
        try {
            RecordEntry(s, slot);
        } catch (const RuntimeFailure&) {
            // A record that cannot be written leaves the entry as it was.
        }
    }
    return true;
}

void ChoosePage(ProgramState& s, int page) {
    if (!CheckPassword(s.directory.password(page))) return;
    s.currentPage = page;
    LoadPage(s);
    console::WriteText(s.directory.name(page), s.screenLines, 20, s.colours.box);
    s.chosenMenu = pulldown::Menu::Applications;
    s.chosenItem = 1;
}

}  // namespace menu
