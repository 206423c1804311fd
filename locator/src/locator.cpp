// The program run of KARVO0: list, choose, move on or complete, hand back.
#include "console/console.h"
#include "locator/locator.h"

namespace locator {

int RunFileLocationService() {
    console::DetectAdapter();
    BrowseState state;
    StartBrowsing(state);
    for (bool first = true;; first = false) {
        const int rows = ScreenRows();
        // Title and hint go out before a long listing starts, so the user
        // never looks at a blank screen; the first time with the list area
        // cleared too, over whatever the screen held before.
        DrawFrame(rows);
        if (first) ClearListArea(rows);
        console::ShowCursor(false);
        console::Flush();
        BuildListing(state);
        DrawTitle();
        ClearListArea(rows);
        ChooseEntry(state, rows);
        EndBrowsing(state);

        std::optional<ProgramChoice> program;
        if (state.key == kKeyEnter) {
            console::ShowCursor(true);
            const std::string& entry = state.browseList[static_cast<std::size_t>(state.chosen)];
            if (FollowEntry(entry)) continue;
            program = CompleteEntry(entry);
        }
        return WriteHandBack(state, program) ? 0 : 1;
    }
}

}  // namespace locator
