// The two colour presets and the copy of a record's colours into the
// working colours.
#include <array>

#include "console/console.h"
#include "dialogs/theme.h"
#include "menu/colours.h"

namespace menu {

namespace {

using Preset = std::array<int, 6>;  // DesktopColour ... HotKeyColour
constexpr Preset kMonochromePreset = {7, 112, 15, 120, 112, 2};
constexpr Preset kColourPreset = {23, 112, 27, 79, 48, 15};

// The CRT controller's port byte of a monochrome adapter.
constexpr int kMonochromePort = 0xB4;

void SetPreset(SettingsRecord& record, const Preset& preset) {
    for (int i = 0; i < 6; ++i) record.setColour(i, preset[static_cast<std::size_t>(i)]);
}

}  // namespace

void ApplyColourScheme(SettingsRecord& record, int code) {
    if (record.colour(0) == 0) code = kSchemeByDisplay;
    if (code == kSchemeByDisplay)
        code = console::CrtPortByte() == kMonochromePort ? kMonochromeScheme : kColourScheme;
    if (code == kMonochromeScheme) SetPreset(record, kMonochromePreset);
    if (code == kColourScheme) SetPreset(record, kColourPreset);

    dialogs::WorkingColours& colours = dialogs::CurrentTheme().colours;
    colours.desktop = record.colour(0);
    colours.box = record.colour(1);
    colours.spare = record.colour(2);
    colours.title = record.colour(3);
    colours.notice = record.colour(4);
    colours.hotKey = record.colour(5);
}

}  // namespace menu
