// Start-up and the main loop.
#include <new>
#include <string>

#include "console/console.h"
#include "console/text.h"
#include "dialogs/boxes.h"
#include "dialogs/theme.h"
#include "menu/colours.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/passwords.h"
#include "menu/state.h"
#include "pulldown/pulldown.h"

namespace menu {
namespace {

std::string NormaliseArgument(const std::string& commandLine) {
    return console::UpperCase(console::TrimLeft(commandLine));
}

bool IsColourAdapter(int code) {
    return code == 3 || (code >= 5 && code <= 9) || code == 11;
}

void SetUpScheme(ProgramState& s, int mousePresent) {
    pulldown::MenuScheme& m = s.scheme;
    m.mousePresent = mousePresent;
    m.adapterCode = console::DetectAdapter();
    bool colour = IsColourAdapter(m.adapterCode) && s.argument.find("/B") == std::string::npos;
    m.barAttribute = m.boxAttribute = m.itemAttribute = 112;
    m.lockedAttribute = colour ? 120 : 112;
    m.highlightAttribute = 15;
}

// The stored line count is asked for and stays in the settings as read;
// the screen has the rows the display gives (a terminal's own), and every
// screen is laid out for them.
void SetLineCountOrFail(ProgramState& s) {
    int lines = s.settings.screenLines();
    if (lines == 0) lines = console::QueryVideoState();
    if (!console::SetLineCount(lines)) Fail("the screen cannot show 80 columns by " + std::to_string(lines) + " lines");
    s.screenLines = console::QueryVideoState();
}

void SetUpMenuTables(ProgramState& s) {
    s.tables = pulldown::MenuTables{};
    s.tables.texts[0][0] = kProgramTitle;
    s.tables.texts[1][0] = "About " + kProgramTitle + "...";
    pulldown::LoadMenuTable(s.tables);
    s.calculatorPresent = console::FileExists("NUMRO.EXE") != 0;
    if (!s.calculatorPresent) s.tables.texts[2][4].clear();
}

// Start-up steps 4 to 17; false when the first-run path has ended the run.
bool StartUp(ProgramState& s) {
    console::Locate(1, 1);
    dialogs::CurrentTheme().colours.title = 15;
    console::ClearScreen(7);
    dialogs::TitleBarMessage("");
    if (!console::FileExists("KARVO.CNF")) NewSettingsFile();
    LoadSettings("KARVO.CNF");
    SetLineCountOrFail(s);
    if (s.argument.empty()) {
        WritePageBatch(1);
        ClosingScreen();
        return false;
    }
    SetUpMenuTables(s);
    s.currentPage = PageFromArgument(s.argument);
    s.tables.texts[0][1] = "Applications";
    if (IsBlank(s.settings.systemPassword())) SetSystemAccessLock(false);
    LoadPage();
    s.chosenMenu = 1;
    s.chosenItem = 1;
    DrawDesktop();
    DrawStatusLine();
    WriteIdleLaunchBatch();
    return true;
}

// True when item is one of the entries the menu shows: an empty menu
// hands back its item unchanged (or 0), and that is no choice.
bool ShownItem(const pulldown::MenuTables& tables, int menu, int item) {
    if (item < 1 || item > 19) return false;
    for (int row = 1; row <= item; ++row)
        if (tables.texts[static_cast<std::size_t>(row)][static_cast<std::size_t>(menu)].empty()) return false;
    return true;
}

// Runs the commands the user chooses until the program ends.
void MainLoop(ProgramState& s) {
    while (true) {
        console::MouseShow();
        bool exit = false;
        while (true) {
            pulldown::PullDownMenu(s.tables, s.chosenMenu, s.chosenItem, s.key, s.scheme);
            if (s.key != "\x1B") break;
            int answer = dialogs::ConfirmBox("Exit to DOS?");
            DrawStatusLine();
            if (answer == 1 && CheckPassword(s.settings.dosPassword())) {
                exit = true;
                break;
            }
        }
        dialogs::TitleBarMessage("");
        if (exit) {
            ClosingScreen();
            return;
        }
        switch (s.chosenMenu) {
            case 0: About(); break;
            case 1:
                if (ShownItem(s.tables, 1, s.chosenItem) && Launch(s.chosenItem)) return;
                break;
            case 2:
                if (ShownItem(s.tables, 2, s.chosenItem)) ChoosePage(s.chosenItem);
                break;
            case 3: EditCommand(s.chosenItem); break;
            case 4: OptionsCommand(s.chosenItem); break;
            default: break;
        }
    }
}

}  // namespace

int RunMenuProgram(const std::string& commandLine, bool endsInShell) {
    ResetState();
    ProgramState& s = State();
    s.argument = NormaliseArgument(commandLine);
    if (endsInShell) s.wayBack = "karvo";
    try {
        int mouse = console::MouseReset();
        SetUpScheme(s, mouse);
        s.screenLines = 25;
        if (StartUp(s)) MainLoop(s);
        console::Flush();
        return 0;
    } catch (const RuntimeFailure& failure) {
        ClosingScreen();
        console::ReportFailure(failure.what);
    } catch (const std::bad_alloc&) {
        ClosingScreen();
        console::ReportFailure("out of memory");
    } catch (const std::exception& e) {
        ClosingScreen();
        console::ReportFailure(std::string("internal error: ") + e.what());
    }
    console::Flush();
    return 1;
}

}  // namespace menu
