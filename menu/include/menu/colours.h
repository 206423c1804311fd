// The colour schemes of the menu program and the working colours they set.
#pragma once

#include "dialogs/theme.h"
#include "menu/files.h"
#include "menufiles/colourpresets.h"

namespace menu {

struct ProgramState;

// The working colours of a record's six colour words.
dialogs::WorkingColours ColoursOf(const SettingsRecord& record);

// Makes colours the state's working colours (a BoxColour or TitleColour
// of 0 as the dialogs draw it) and gives them to the dialogs' theme: the
// one place the theme's colours are set.
void UseColours(ProgramState& state, const dialogs::WorkingColours& colours);

// Sets the six colour words of the state's settings for code, deciding
// kSchemeByDisplay by the display the session runs on (SetColourScheme),
// and makes them the working colours.
void ApplyColourScheme(ProgramState& state, int code);

}  // namespace menu
