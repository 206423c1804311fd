// The program run of KARVO0: list, choose, move on or complete, hand back.
#include "console/console.h"
#include "locator/locator.h"

namespace locator {

int RunFileLocationService() {
    console::DetectAdapter();
    BrowseState state;
    StartBrowsing(state);
    for (;;) {
        DrawFrame();
        BuildListing(state);
        DrawTitle();
        ClearListArea();
        console::ShowCursor(false);
        ChooseEntry(state);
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
