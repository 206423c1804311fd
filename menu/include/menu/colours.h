// The colour schemes of the menu program and the working colours they set.
#pragma once

#include "menu/files.h"
#include "menufiles/colourpresets.h"

namespace menu {

// Sets the six colour words of the record for code, deciding
// kSchemeByDisplay by the display the session runs on
// (SetColourScheme), then copies them, DesktopColour to HotKeyColour,
// into the working colours of dialogs::CurrentTheme().
void ApplyColourScheme(SettingsRecord& record, int code);

}  // namespace menu
