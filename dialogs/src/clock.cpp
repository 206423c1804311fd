// ShowClock: the date and the time on the 12-hour clock.

#include <cstdio>
#include <string>

#include "console/console.h"
#include "dialogs/theme.h"
#include "dialogs/wait.h"

namespace dialogs {

namespace {

std::string TwoDigits(int value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", value % 100);
    return buffer;
}

}  // namespace

void ShowClock(int row, int column) {
    int& boxColour = CurrentTheme().colours.box;
    if (boxColour == 0) {
        boxColour = 112;
    }

    const host::LocalTime now = console::Now();
    int hour = now.hour;
    const char suffix = hour < 12 ? 'a' : 'p';
    if (hour > 12) hour -= 12;  // 12 stays 12, 0 stays 0

    // "mm-dd-yy", a blank, the hour after a blank of its own, ":mm", a or p,
    // and a closing blank: 16 characters, or 17 for hours 10 to 12.
    const std::string text = TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" +
                             TwoDigits(now.year) + "  " + std::to_string(hour) + ":" +
                             TwoDigits(now.minute) + suffix + " ";
    console::WriteText(text, row, column, boxColour);
}

}  // namespace dialogs
