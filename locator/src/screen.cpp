// The browser's fixed screen parts: the title row, the hint row and the
// list area between them.
#include "console/console.h"
#include "console/text.h"
#include "locator/locator.h"

namespace locator {
namespace {

constexpr int kBarColour = 112;   // black on light grey
constexpr int kListColour = 23;   // light grey on blue
constexpr int kDirectoryColumn = 43;

std::string Line80(std::string_view text) { return console::PadTo(console::Cp437(text), 80); }

}  // namespace

std::string TitleLine() { return Line80(" kARVO v4.50 │ File Location Service... │"); }

std::string HintLine() { return Line80(" Esc=Exit │ Point to the executable for this menu entry..."); }

void DrawTitle() {
    console::WriteText(TitleLine(), 1, 1, kBarColour);
    // The directory text ends at the right edge of the title row.
    std::string here = console::CurrentDirectoryText().substr(0, 80 - (kDirectoryColumn - 1));
    console::WriteText(here, 1, kDirectoryColumn, kBarColour);
}

void DrawFrame() {
    DrawTitle();
    console::WriteText(HintLine(), 25, 1, kBarColour);
}

void ClearListArea() { console::WriteText(std::string(23 * 80, ' '), 2, 1, kListColour); }

}  // namespace locator
