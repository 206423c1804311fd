// The main screen: desktop, status line, the reset before a launch and the
// closing screen, and the About box.
#include <string>

#include "console/console.h"
#include "dialogs/boxes.h"
#include "dialogs/wait.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {
namespace {

std::string StatusLineText() {
    std::string bar = console::Cp437("│");
    std::string s = " Esc=Exit to DOS " + bar;
    s += std::string(43, ' ');
    s += bar;
    s += std::string(18, ' ');
    return s;
}

std::string Centred(const std::string& text, std::size_t width) {
    std::size_t lead = text.size() < width ? (width - text.size()) / 2 : 0;
    std::string s = std::string(lead, ' ') + text;
    s.resize(width, ' ');
    return s;
}

}  // namespace

void DrawDesktop(const ProgramState& s) {
    int lines = s.screenLines;
    console::Locate(2, 1);
    console::WriteTextAtCursor(std::string(static_cast<std::size_t>((lines - 2) * 80), '\xB0'), s.colours.desktop);
    console::WriteText(std::string(80, ' '), lines, 1, s.colours.box);
}

void FollowScreenHeight(ProgramState& s, int from, int rows) {
    s.screenLines = rows;
    for (int row = from; row < rows; ++row) console::WriteText(std::string(80, '\xB0'), row, 1, s.colours.desktop);
}

void DrawStatusLine(const ProgramState& s) {
    console::WriteText(StatusLineText(), s.screenLines, 1, s.colours.box);
    console::WriteText(s.directory.name(s.currentPage), s.screenLines, 20, s.colours.box);
}

void ResetScreen() {
    console::MouseHide();
    console::ClearScreen(7);
    dialogs::TitleBarMessage("");
}

const char* const* MakerLines() {
    static const char* const lines[4] = {
        "KARVO - the application menu system for your terminal",
        "Built and kept by the KARVO project",
        "Help and news: the README that came with your copy of KARVO",
        "Free to use, share and change; it comes with no warranty",
    };
    return lines;
}

void AboutBox(const ProgramState& s, const std::string& text) {
    // Each contact line fills the 67 columns of the box and is followed by
    // one blank, so that the box's wrap puts it on a line of its own.
    // After a text, one blank more: the box's wrap drops the character
    // that ends a full line, and that must not be a contact line's own.
    std::string all = text;
    if (!all.empty()) all += ' ';
    const char* const* lines = MakerLines();
    for (int i = 0; i < 4; ++i) all += Centred(lines[i], 67) + " ";
    dialogs::MessageBox(all, 4, 67, s.colours.box);
}

void ClosingScreen(const ProgramState& s) {
    ResetScreen();
    AboutBox(s, "");
    const std::string notice = "Type " + s.wayBack + console::Cp437(" and then press ◄┘ to return to the menu...");
    dialogs::MessageBox(notice, 12, 0, s.colours.notice);
    console::Locate(22, 1);
}

void About(const ProgramState& s) {
    std::string rule(67, '\xC4');
    std::string text = kProgramTitle;
    text += " is an Application Menu System designed to make ";
    text += "DOS Application navigation on your Hard Drive simple. ";
    text += rule + " ";
    text += "kARVO does not require any knowledge of DOS. ";
    text += "You just point to your applications once.  kARVO has ";
    text += "Optional Password Access to each menu Application, each menu Page, DOS access, and System functions. ";
    text += rule;
    AboutBox(s, text);
    dialogs::WaitKeyOrClick();
    dialogs::MessageBox("", 4, 67, s.colours.box);
    DrawStatusLine(s);
}

}  // namespace menu
