// The two colour presets.
#include <array>
#include <cstddef>

#include "menufiles/colourpresets.h"

namespace menu {

namespace {

using Preset = std::array<int, 6>;  // DesktopColour ... HotKeyColour
constexpr Preset kMonochromePreset = {7, 112, 15, 120, 112, 2};
constexpr Preset kColourPreset = {23, 112, 27, 79, 48, 15};

// Preset number i goes to colour word i, so the order within a preset matters.
void SetPreset(SettingsRecord& record, const Preset& preset) {
    for (std::size_t i = 0; i < preset.size(); ++i) record.setColour(static_cast<int>(i), preset[i]);
}

}  // namespace

void SetColourScheme(SettingsRecord& record, int code, bool monochromeDisplay) {
    // A zero first colour word, as Template() leaves it, counts as no colours yet, so the display
    // decides whatever code asks.
    if (record.colour(0) == 0) code = kSchemeByDisplay;
    // Must come before the two tests below, which match only a concrete scheme.
    if (code == kSchemeByDisplay) code = monochromeDisplay ? kMonochromeScheme : kColourScheme;
    if (code == kMonochromeScheme) SetPreset(record, kMonochromePreset);
    if (code == kColourScheme) SetPreset(record, kColourPreset);
}

}  // namespace menu
