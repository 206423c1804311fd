// Options item 1, Video: monochrome or colour scheme, the background of the
// desktop and the colour of the hot-key letters, saved in KARVO.CNF.
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/pickcolour.h"
#include "dialogs/boxes.h"
#include "dialogs/listbox.h"
#include "dialogs/theme.h"
#include "dialogs/wait.h"
#include "menu/colours.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {
namespace {

// Indexes of the colour words in the SettingsRecord.
constexpr int kDesktop = 0;
constexpr int kNotice = 4;
constexpr int kHotKey = 5;

// NoticeColour tells which preset the record holds.
constexpr int kMonochromeNotice = 112;
constexpr int kColourNotice = 48;

constexpr int kMonochromeLine = 1;
constexpr int kColourLine = 2;

// WaitKeyOrClick gives an extended key as its negated scan code.
constexpr int kHome = -console::kScanHome;

constexpr int kHotKeyRow = 10;

// The list line the record's preset stands for; the slot unchanged when
// the record holds neither preset.
void PresetInUse(ProgramState& s) {
    int notice = s.settings.colour(kNotice);
    if (notice == kMonochromeNotice) s.chosenSlot = kMonochromeLine;
    if (notice == kColourNotice) s.chosenSlot = kColourLine;
}

// The background pattern's attribute, picked from the 128 colours; the
// colour preset for everything else.
void ChooseBackground(ProgramState& s) {
    console::WriteText(" Choose your Background color (Press ENTER for default) ", 3, 8, 7);
    console::Locate(5, 24);
    const int attribute = console::PickColour(s.settings.colour(kDesktop), 7);
    ApplyColourScheme(s, kColourScheme);
    s.settings.setColour(kDesktop, attribute);
    dialogs::WorkingColours colours = s.colours;
    colours.desktop = attribute;
    UseColours(s, colours);
}

void SetHotKeyColour(ProgramState& s, int colour) {
    s.settings.setColour(kHotKey, colour);
    dialogs::WorkingColours colours = s.colours;
    colours.hotKey = colour;
    UseColours(s, colours);
}

// The hot-key line: the letters show the colour on light grey and on
// black, the number beside them names it.
void DrawHotKeyLine(const ProgramState& s) {
    const int hotKey = s.colours.hotKey;
    console::WriteText(console::Cp437(" Change HOTKEY color by pressing H, or press ◄┘ to accept "), kHotKeyRow, 10,
                       s.colours.box);
    console::WriteText("HOTKEY", kHotKeyRow, 18, 15);
    console::WriteText("H", kHotKeyRow, 43, hotKey + 112);
    console::WriteText("H", kHotKeyRow, 18, hotKey);
    std::string number = "  " + std::to_string(hotKey);
    number.resize(4, ' ');
    console::WriteText(number, kHotKeyRow, 69, 15);
}

void ChooseHotKeyColour(ProgramState& s) {
    while (true) {
        DrawHotKeyLine(s);
        int key = dialogs::WaitKeyOrClick();
        if (key == console::kKeyEnter) return;
        if (key == kHome) SetHotKeyColour(s, 15);
        if (key == 'H' || key == 'h') {
            int next = s.colours.hotKey + 1;
            SetHotKeyColour(s, next == 16 ? 1 : next);
        }
    }
}

}  // namespace

void Video(ProgramState& s) {
    std::vector<std::string> choices{"", "Monochrome", "Color"};
    PresetInUse(s);
    dialogs::TitleBarMessage("Identify your video type...");

    // Whatever key ends the list, the highlighted line is the answer.
    console::Locate(2, 41);
    s.chosenSlot = dialogs::ListBox(choices, s.chosenSlot, 10, 0).current;

    if (s.chosenSlot == kColourLine) ChooseBackground(s);
    if (s.chosenSlot == kMonochromeLine) ApplyColourScheme(s, kMonochromeScheme);
    DrawDesktop(s);
    DrawStatusLine(s);

    ChooseHotKeyColour(s);
    SaveSettings(s, kSettingsFile);
    DrawDesktop(s);
    DrawStatusLine(s);
}

}  // namespace menu
