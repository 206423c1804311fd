// The colour schemes of the menu program and the working colours they set.
#pragma once

#include "menu/files.h"

namespace menu {

enum ColourSchemeCode {
    kMonochromeScheme = 0,  // 7, 112, 15, 120, 112, 2
    kColourScheme = 1,      // 23, 112, 27, 79, 48, 15
    kSchemeByDisplay = 2,   // monochrome on a monochrome display, else colour
    kKeepScheme = 3,        // the record's own colours
};

// Sets the six colour words of the record for code (a record whose
// DesktopColour word is 0 was never given colours and is treated as code 2
// whatever the code), then copies them, DesktopColour to HotKeyColour, into
// the working colours of dialogs::CurrentTheme().
void ApplyColourScheme(SettingsRecord& record, int code);

}  // namespace menu
