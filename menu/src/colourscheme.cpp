// The colour scheme of the session's display, and the copy of a record's
// colours into the working colours.
#include "console/console.h"
#include "dialogs/theme.h"
#include "menu/colours.h"

namespace menu {

namespace {

// The CRT controller's port byte of a monochrome adapter.
constexpr int kMonochromePort = 0xB4;

void UseColours(const SettingsRecord& record) {
    dialogs::WorkingColours& colours = dialogs::CurrentTheme().colours;
    colours.desktop = record.colour(0);
    colours.box = record.colour(1);
    colours.spare = record.colour(2);
    colours.title = record.colour(3);
    colours.notice = record.colour(4);
    colours.hotKey = record.colour(5);
}

}  // namespace

void ApplyColourScheme(SettingsRecord& record, int code) {
    SetColourScheme(record, code, console::CrtPortByte() == kMonochromePort);
    UseColours(record);
}

}  // namespace menu
