// The program run of KARVO0: list, choose, move on or complete, hand back.
#include "console/console.h"
#include "locator/locator.h"

namespace locator {
namespace {

// Lists directories until the user chooses a program file or leaves, and
// hands the answer back.
int Browse(BrowseState& state) {
    for (;;) {
        const int rows = ScreenRows();
        // Title, hint and an empty list area go out before a long listing
        // starts: the user sees at once where the browser is going, never a
        // blank screen, nor the last directory's entries under this one's
        // name.
        DrawFrame(rows);
        ClearListArea(rows);
        console::ShowCursor(false);
        console::Flush();
        BuildListing(state);
        DrawTitle();
        ClearListArea(rows);
        const PickListResult choice = ChooseEntry(state, rows);
        EndBrowsing(state);

        std::optional<ProgramChoice> program;
        if (choice.key == kKeyEnter) {
            console::ShowCursor(true);
            const std::string entry = state.browseList.line(choice.highlighted);
            if (FollowEntry(entry)) continue;
            // The questions keep the list under them, laid out for the
            // rows the screen has.
            const console::ScreenLayout follow(
                [&](int, int now) { ShowChosenEntry(state, choice.highlighted, now); });
            program = CompleteEntry(entry);
        }
        return WriteHandBack(state, program) ? 0 : 1;
    }
}

}  // namespace

int RunFileLocationService() {
    console::DetectAdapter();
    // Started in the menu directory: the names its record gives come first
    // where the name store keeps nothing, so the hand-back agrees with it.
    console::UseMenuRecordOfCurrentDirectory();
    BrowseState state;
    StartBrowsing(state);
    try {
        return Browse(state);
    } catch (const console::LeaveAsked&) {
        // Esc while the terminal was too small to show the browser: the
        // same answer as Esc in the list.
        EndBrowsing(state);
        return WriteHandBack(state, std::nullopt) ? 0 : 1;
    }
}

}  // namespace locator
