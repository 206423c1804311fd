// The colours and texts that every dialog draws with, kept per session.
//
// The working colours (DesktopColour ... HotKeyColour) are the menu
// program's, kept in its state; it puts them here, in one place, for the
// dialogs and the pull-down menus to draw with.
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

// A BoxColour or a TitleColour of 0 (black on black) is drawn as these:
// grey, and bright white on red. ShowClock and TitleBarMessage put them in
// place of a 0 they find in the theme; the menu program's working colours
// take them before they come here, so drawing changes none of them.
constexpr int kDefaultBoxColour = 112;
constexpr int kDefaultTitleColour = 79;
// colours with those in place of a BoxColour and a TitleColour of 0.
constexpr WorkingColours WithDrawnDefaults(WorkingColours colours) {
    if (colours.box == 0) colours.box = kDefaultBoxColour;
    if (colours.title == 0) colours.title = kDefaultTitleColour;
    return colours;
}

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
