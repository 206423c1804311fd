// The colour scheme of the session's display, and the working colours.
#include "console/console.h"
#include "dialogs/theme.h"
#include "menu/colours.h"
#include "menu/state.h"

namespace menu {

namespace {

// The CRT controller's port byte of a monochrome adapter.
constexpr int kMonochromePort = 0xB4;

}  // namespace

dialogs::WorkingColours ColoursOf(const SettingsRecord& record) {
    dialogs::WorkingColours colours;
    colours.desktop = record.colour(0);
    colours.box = record.colour(1);
    colours.spare = record.colour(2);
    colours.title = record.colour(3);
    colours.notice = record.colour(4);
    colours.hotKey = record.colour(5);
    return colours;
}

void UseColours(ProgramState& s, const dialogs::WorkingColours& colours) {
    s.colours = dialogs::WithDrawnDefaults(colours);
    dialogs::CurrentTheme().colours = s.colours;
}

void ApplyColourScheme(ProgramState& s, int code) {
    SetColourScheme(s.settings, code, console::CrtPortByte() == kMonochromePort);
    UseColours(s, ColoursOf(s.settings));
}

}  // namespace menu
