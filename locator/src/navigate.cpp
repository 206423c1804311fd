// Moving between drives and directories from a chosen BrowseList entry.
#include "console/console.h"
#include "locator/locator.h"

namespace locator {
namespace {

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

bool FollowEntry(std::string_view entry) {
    std::string_view e = TrimLeft(entry);
    // A directory that cannot be entered leaves everything as it was; the
    // same directory is listed again.
    if (e.starts_with("..")) {
        console::ChangeDirectory("..");
    } else if (e.starts_with(".")) {
        console::ChangeDirectory("\\");
    } else if (e.find("<dir>") != std::string_view::npos) {
        console::ChangeDirectory(TrimRight(e.substr(0, 12)));
    } else if (e.starts_with("[-") && e.size() > 2) {
        console::SetDrive(e[2]);
    } else {
        return false;
    }
    return true;
}

}  // namespace locator
