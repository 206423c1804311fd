// ShowClock: the date and the time on the 12-hour clock.

#include <string>

#include "console/console.h"
#include "console/text.h"
#include "dialogs/theme.h"
#include "dialogs/wait.h"

namespace dialogs {

void ShowClock(int row, int column) {
    int& boxColour = CurrentTheme().colours.box;
    if (boxColour == 0) boxColour = kDefaultBoxColour;

    const console::LocalTime now = console::Now();
    int hour = now.hour;
    const char suffix = hour < 12 ? 'a' : 'p';
    if (hour > 12) hour -= 12;  // 12 stays 12, 0 stays 0

    // "mm-dd-yy", a blank, the hour after a blank of its own, ":mm", a or p,
    // and a closing blank: 16 characters, or 17 for hours 10 to 12.
    const std::string text = console::TwoDigits(now.month) + "-" + console::TwoDigits(now.day) + "-" +
                             console::TwoDigits(now.year) + "  " + std::to_string(hour) + ":" +
                             console::TwoDigits(now.minute) + suffix + " ";
    console::WriteText(text, row, column, boxColour);
}

}  // namespace dialogs
