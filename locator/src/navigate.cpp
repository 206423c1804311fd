// Moving between drives and directories from a chosen BrowseList entry.
#include "console/console.h"
#include "console/text.h"
#include "locator/locator.h"

namespace locator {

bool FollowEntry(std::string_view entry) {
    std::string_view e = console::TrimLeft(entry);
    // A directory that cannot be entered leaves everything as it was; the
    // same directory is listed again.
    if (e.starts_with("..")) {
        console::ChangeDirectory("..");
    } else if (e.starts_with(".")) {
        console::ChangeDirectory("\\");
    } else if (e.find("<dir>") != std::string_view::npos) {
        console::ChangeDirectory(console::TrimRight(e.substr(0, 12)));
    } else if (e.starts_with("[-") && e.size() > 2) {
        console::SetDrive(e[2]);
    } else {
        return false;
    }
    return true;
}

}  // namespace locator
