// Where KARVO0 started, and the two lines that say where browsing ended.
#include "console/console.h"
#include "locator/locator.h"

namespace locator {

void StartBrowsing(BrowseState& state) {
    std::string here = console::CurrentDirectoryText();
    state.startDirectory = here;
    state.startDrive = here.empty() ? console::CurrentDrive() : here[0];
    // Browsing always starts at the root of the current drive.
    console::ChangeDirectory("\\");
}

void EndBrowsing(BrowseState& state) {
    std::string here = console::CurrentDirectoryText();
    state.driveLine = here.substr(0, 1) + ":";
    state.directoryLine = "CD " + (here.size() > 2 ? here.substr(2) : std::string("\\"));
}

}  // namespace locator
