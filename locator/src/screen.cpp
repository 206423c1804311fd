// The browser's fixed screen parts: the title row, the hint row with the
// highlighted entry's host name, and the list area between them.
#include <algorithm>

#include "console/console.h"
#include "console/text.h"
#include "karvo/version.h"
#include "locator/locator.h"

namespace locator {
namespace {

constexpr int kBarColour = 112;   // black on light grey
constexpr int kListColour = 23;   // light grey on blue
constexpr int kDirectoryColumn = 43;

std::string Line80(std::string_view text) { return console::PadTo(console::Cp437(text), 80); }

}  // namespace

int ScreenRows() { return std::max(console::kMinRows, console::QueryVideoState()); }

std::string TitleLine() { return Line80(std::string(" ") + KARVO_TITLE + " │ File Location Service... │"); }

const char kHintStart[] = " Esc=Exit │ ";

std::string HintLine() { return Line80(std::string(kHintStart) + "Point to the executable for this menu entry..."); }

void DrawTitle() {
    console::WriteText(TitleLine(), 1, 1, kBarColour);
    // The directory text ends at the right edge of the title row.
    std::string here = console::CurrentDirectoryText().substr(0, 80 - (kDirectoryColumn - 1));
    console::WriteText(here, 1, kDirectoryColumn, kBarColour);
}

void DrawFrame(int rows) {
    DrawTitle();
    console::WriteText(HintLine(), rows, 1, kBarColour);
}

void ClearListArea(int rows) {
    console::WriteText(std::string(static_cast<std::size_t>(rows - 2) * 80, ' '), 2, 1, kListColour);
}

std::string HostNameCells(std::string_view hostName, std::size_t width) {
    // Every byte below 32 and 127 come out as "?": the codes CP437 shows as
    // glyphs there are other characters in Unicode.
    std::string cells = console::Cp437(hostName);
    if (cells.size() <= width) return cells;
    const std::string cut = "...";
    if (width <= cut.size()) return cells.substr(0, width);
    const std::size_t head = (width - cut.size() + 1) / 2;
    const std::size_t tail = width - cut.size() - head;
    return cells.substr(0, head) + cut + cells.substr(cells.size() - tail);
}

void ShowTypedName(int rows, std::string_view typed) {
    // The hint's text up to the host name's separator.
    const std::size_t width = kHostNameColumn - 3;
    if (typed.empty()) {
        console::WriteText(HintLine().substr(0, width), rows, 1, kBarColour);
        return;
    }
    const std::string start = console::Cp437(kHintStart) + "Find: ";
    const std::size_t room = width - start.size();
    // A long name shows its end, where the typing goes on.
    const std::string_view shown = typed.size() > room ? typed.substr(typed.size() - room) : typed;
    console::WriteText(console::PadTo(start + std::string(shown), width), rows, 1, kBarColour);
}

void ShowHostName(int rows, std::string_view hostName) {
    if (hostName.empty()) {
        console::WriteText(std::string(kHostNameWidth + 2, ' '), rows, kHostNameColumn - 2, kBarColour);
        return;
    }
    console::WriteText(console::Cp437("│ "), rows, kHostNameColumn - 2, kBarColour);
    // The cells show what CP437 has of the name; the terminal shows the
    // name itself.
    console::WriteHostText(console::PadTo(HostNameCells(hostName, kHostNameWidth), kHostNameWidth), hostName, rows,
                           kHostNameColumn, kBarColour);
}

}  // namespace locator
