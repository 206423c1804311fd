// The colours and texts that every dialog draws with, kept per session.
//
// The menu program's working colours (DesktopColour ... HotKeyColour) live
// here so that the dialogs, the pull-down menus and the menu commands all
// read and change the same six values.
#pragma once

#include <cstdint>
#include <string>

#include "karvo/version.h"

namespace dialogs {

struct WorkingColours {
    int desktop = 0;  // DesktopColour
    int box = 0;      // BoxColour
    int spare = 0;    // SpareColour
    int title = 15;   // TitleColour
    int notice = 0;   // NoticeColour
    int hotKey = 0;   // HotKeyColour
};

struct Theme {
    WorkingColours colours;
    std::string programTitle = KARVO_TITLE;  // from the project's version
    // The maker's notice line of the title bar: 65 characters, ending in
    // column 79 when written from column 15.
    std::string noticeLine = "KARVO menu system - point at a program once, launch with one key.";
};

// The Theme of the running console session: made with the session (the
// defaults above), gone with it.
Theme& CurrentTheme();

}  // namespace dialogs
