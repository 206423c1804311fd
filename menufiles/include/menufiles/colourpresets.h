// The colour schemes of KARVO.CNF: the two presets and the codes that
// choose one for a record.
#pragma once

#include "menufiles/records.h"

namespace menu {

enum ColourSchemeCode {
    kMonochromeScheme = 0,  // 7, 112, 15, 120, 112, 2
    kColourScheme = 1,      // 23, 112, 27, 79, 48, 15
    kSchemeByDisplay = 2,   // monochrome on a monochrome display, else colour
    kKeepScheme = 3,        // the record's own colours
};

// Sets the six colour words of the record for code; monochromeDisplay
// decides kSchemeByDisplay. A record whose DesktopColour word is 0 was
// never given colours and is treated as kSchemeByDisplay whatever the code.
void SetColourScheme(SettingsRecord& record, int code, bool monochromeDisplay);

}  // namespace menu
