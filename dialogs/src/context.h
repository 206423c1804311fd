// The dialogs' record of one console session: the colours and texts they
// draw with, the field clipboard, the last click, the open message box and
// the list box's last release. It is made with the session's first dialog
// and goes with the session, so every program run (and every test) starts
// with a clean one.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "dialogs/theme.h"
#include "dialogs/wait.h"

namespace dialogs::detail {

// The one box MessageBox has open; MessageBox is not re-entrant.
struct OpenBoxRecord {
    bool open = false;
    int bottomRow = 0;  // the bottom border row, at most the last row but one
    console::SaveArea saved;
};

// The last left-button release inside a list box's text area. It outlives
// the box, so that two clicks on consecutive lists still make a double
// click.
struct LastRelease {
    bool seen = false;
    std::uint32_t time = 0;
    int entry = 0;
};

struct Context : console::SessionRecord {
    Theme theme;
    std::string clipboard;  // FieldClipboard
    MouseClickRecord click;  // MouseClick
    OpenBoxRecord openBox;
    LastRelease lastRelease;
};

// The record of the session that is alive.
inline Context& Current() { return console::SessionRecordOf<Context>(); }

}  // namespace dialogs::detail
