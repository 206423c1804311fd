// Building the BrowseList of the current directory: the drives, the
// directories and the program files, sorted.
#include "console/console.h"
#include "console/files.h"
#include "console/text.h"
#include "locator/locator.h"

namespace locator {
namespace {

constexpr std::uint8_t kMaskAll = 0x3F;    // directories and labels included
constexpr std::uint8_t kMaskFiles = 0x27;  // files of every kind, no directories
constexpr std::uint8_t kNotListed =
    console::kAttrVolume | console::kAttrSystem | console::kAttrHidden | console::kAttrReadOnly;

// Selects a drive and tells whether the selection took effect, reading the
// current drive back as the only evidence.
bool SelectionTakes(char letter) {
    console::SetDrive(letter);
    return console::CurrentDrive() == letter;
}

// What the hint row shows for a match: its host name, except for "." and
// "..", which their kind column names already.
std::string_view HostNameOf(const console::FindResult& match) {
    return match.name == "." || match.name == ".." ? std::string_view() : std::string_view(match.hostName);
}

}  // namespace

bool FindFile(std::string_view pattern, bool wantDirectories, console::FindResult& match) {
    bool found = pattern.empty()
                     ? console::FindNext(match)
                     : console::FindFirst(console::UpperCase(pattern), wantDirectories ? kMaskAll : kMaskFiles, match);
    return found && !match.name.empty();
}

char HighestDrive() {
    char previous = console::CurrentDrive();
    char highest = previous;
    // Every letter above the current drive is tried, not only up to the
    // first that fails: a drive map may leave gaps (C, D and F), and a
    // mapped drive must be reachable from any other.
    for (char letter = static_cast<char>(previous + 1); letter <= 'Z'; ++letter)
        if (SelectionTakes(letter)) highest = letter;
    console::SetDrive(previous);
    return highest;
}

bool DriveAvailable(char letter) {
    char previous = console::CurrentDrive();
    bool takes = SelectionTakes(letter);
    console::SetDrive(previous);
    return takes;
}

void BuildListing(BrowseState& state) {
    BrowseList& list = state.browseList;
    list.clear();

    char highest = HighestDrive();
    for (char letter = 'A'; letter <= highest; ++letter)
        if (DriveAvailable(letter)) list.add(DriveEntry(letter), {});

    console::FindResult match;
    for (bool found = FindFile("*.*", true, match); found; found = FindFile("", true, match))
        if (match.attr & console::kAttrDirectory) list.add(EntryOf(match), HostNameOf(match));

    for (const char* pattern : {"*.BAT", "*.COM", "*.EXE"})
        for (bool found = FindFile(pattern, false, match); found; found = FindFile("", false, match))
            if (!(match.attr & kNotListed)) list.add(EntryOf(match), HostNameOf(match));

    list.sort();
}

}  // namespace locator
