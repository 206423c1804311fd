// TitleBarMessage: the program title and a message on the top screen row.

#include <string>

#include "console/console.h"
#include "dialogs/boxes.h"
#include "dialogs/theme.h"

namespace dialogs {

namespace {
constexpr int kBarAttribute = 112;
}  // namespace

void TitleBarMessage(const std::string& text) {
    Theme& theme = CurrentTheme();
    const std::string& message = text.empty() ? theme.noticeLine : text;

    console::WriteText(std::string(80, ' '), 1, 1, kBarAttribute);
    if (theme.colours.title == 0) theme.colours.title = kDefaultTitleColour;
    console::WriteText(" " + theme.programTitle + " ", 1, 1, theme.colours.title);
    const int messageColumn = static_cast<int>(theme.programTitle.size()) + 4;
    console::WriteText(message, 1, messageColumn, kBarAttribute);
    console::Locate(3, 1);
}

}  // namespace dialogs
