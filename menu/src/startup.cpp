// Start-up and the main loop.
#include <functional>
#include <new>
#include <string>

#include "console/console.h"
#include "console/files.h"
#include "console/text.h"
#include "dialogs/boxes.h"
#include "dialogs/theme.h"
#include "menu/colours.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/passwords.h"
#include "menu/record.h"
#include "menu/state.h"
#include "pulldown/pulldown.h"

namespace menu {
namespace {

using pulldown::Menu;

std::string NormaliseArgument(const std::string& commandLine) {
    return console::UpperCase(console::TrimLeft(commandLine));
}

bool IsColourAdapter(int code) {
    return code == 3 || (code >= 5 && code <= 9) || code == 11;
}

void SetUpScheme(ProgramState& s, bool mousePresent) {
    pulldown::MenuScheme& m = s.scheme;
    m.mousePresent = mousePresent;
    m.adapterCode = console::DetectAdapter();
    bool colour = IsColourAdapter(m.adapterCode) && s.argument.find("/B") == std::string::npos;
    m.barAttribute = m.boxAttribute = m.itemAttribute = 112;
    m.lockedAttribute = colour ? 120 : 112;
    m.highlightAttribute = 15;
}

// Esc while the terminal is too small leaves as Exit to DOS would, unless
// leaving asks for the DOS password: that cannot be typed unseen.
void AllowLeaveWhileSmall(const ProgramState& s) { console::AllowLeaveWhileSmall(!IsSet(s.settings.dosPassword())); }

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
    s.tables.text(Menu::System, 0) = kProgramTitle;
    s.tables.text(Menu::System, 1) = "About " + kProgramTitle + "...";
    LoadMenuTables(s.tables);
}

// The Calculator command is offered where its program is there.
void CheckCalculator(ProgramState& s) {
    s.calculatorPresent = console::FileExists(kCalculatorFile);
    if (!s.calculatorPresent) RemoveCommand(s.tables, Calculator);
}

// What the first screen does not need waits until it is on the terminal:
// the names of the other pages, the Calculator command, and the removal of
// what saves killed part-way left behind. In a menu directory that holds
// thousands of other files, looking for those files and reading the
// directory cost more than the rest of the start.
void AfterFirstScreen(ProgramState& s) {
    RecoverPageNames(s);
    CheckCalculator(s);
    console::RemoveLeftoverSaves();
}

// The start of a run, after the idle LaunchBatch: the first screen, the
// settings (a new KARVO.CNF on the first run), the line count, then - for
// a start with a page number - the menu tables, the Edit lock and the page
// with its desktop and status line (AfterFirstScreen finishes the menu
// tables and the page names). False when it was a first run, which ends
// here after writing the PageBatch of page 1.
bool StartUp(ProgramState& s) {
    console::Locate(1, 1);
    dialogs::WorkingColours first = s.colours;
    first.title = 15;
    UseColours(s, first);
    console::ClearScreen(7);
    dialogs::TitleBarMessage("");
    if (!console::FileExists(kSettingsFile)) NewSettingsFile(s);
    LoadSettings(s, kSettingsFile);
    AllowLeaveWhileSmall(s);
    SetLineCountOrFail(s);
    if (s.argument.empty()) {
        WritePageBatch(1);
        ClosingScreen(s);
        return false;
    }
    SetUpMenuTables(s);
    s.currentPage = PageFromArgument(s.argument);
    RefuseMissingPage(s.currentPage);
    s.tables.text(Menu::Applications, 0) = "Applications";
    if (!IsSet(s.settings.systemPassword())) SetSystemAccessLock(s, false);
    LoadPage(s, PageNames::Later);
    s.chosenMenu = Menu::Applications;
    s.chosenItem = 1;
    DrawDesktop(s);
    DrawStatusLine(s);
    // A password field nothing can match keeps its guard shut for good:
    // one line above the status line names it and the way back.
    if (const std::string damaged = DamagedPasswordNotice(s); !damaged.empty())
        console::WriteText(PadTo(damaged, 80), s.screenLines - 1, 1, s.colours.notice);
    return true;
}

// True when item is one of the entries the menu shows: an empty menu
// hands back its item unchanged (or 0), and that is no choice.
bool ShownItem(const pulldown::MenuTables& tables, Menu menu, int item) {
    if (item < 1 || item >= pulldown::kRows) return false;
    for (int row = 1; row <= item; ++row)
        if (tables.text(menu, row).empty()) return false;
    return true;
}

// Runs the commands the user chooses until the program ends.
void MainLoop(ProgramState& s) {
    const console::ScreenLayout layout([&s](int from, int rows) { FollowScreenHeight(s, from, rows); });
    bool firstScreen = true;
    while (true) {
        AllowLeaveWhileSmall(s);  // a command may have set or cleared the DOS password
        console::MouseShow();
        bool exit = false;
        while (true) {
            const pulldown::MenuChoice choice = pulldown::PullDownMenu(
                s.tables, {s.chosenMenu, s.chosenItem, ""}, s.scheme,
                firstScreen ? std::function<void()>([&s] { AfterFirstScreen(s); }) : nullptr);
            firstScreen = false;
            s.chosenMenu = choice.menu;
            s.chosenItem = choice.item;
            if (choice.key != "\x1B") break;
            const dialogs::ConfirmAnswer answer = dialogs::ConfirmBox("Exit to DOS?");
            DrawStatusLine(s);
            if (answer == dialogs::kConfirmLeft && CheckPassword(s.settings.dosPassword())) {
                exit = true;
                break;
            }
        }
        dialogs::TitleBarMessage("");
        if (exit) {
            ClosingScreen(s);
            return;
        }
        switch (s.chosenMenu) {
            case Menu::System: About(s); break;
            case Menu::Applications:
                if (ShownItem(s.tables, Menu::Applications, s.chosenItem) && Launch(s, s.chosenItem)) {
                    s.launched = true;
                    return;
                }
                break;
            case Menu::Page:
                if (ShownItem(s.tables, Menu::Page, s.chosenItem)) ChoosePage(s, s.chosenItem);
                break;
            case Menu::Edit: EditCommand(s, s.chosenItem); break;
            case Menu::Options: OptionsCommand(s, s.chosenItem); break;
        }
    }
}

const char kInUseText[] =
    "This menu is in use by another kARVO.  Only one kARVO at a time can run on a menu directory, "
    "so this one ends without changing anything.";

// The display's preset colours until KARVO.CNF gives its own, so that what
// is shown before it is read (a failure, a refusal) can be seen.
void UsePresetColours(ProgramState& s) {
    s.settings = SettingsRecord::Fresh();
    ApplyColourScheme(s, kSchemeByDisplay);
}

// Another menu program holds the menu directory: say so and end without
// writing anything, KARVO.CNF not even read.
int RefuseSecondMenu(const ProgramState& s) {
    ResetScreen();
    dialogs::MessageBox(kInUseText, 10, 56, s.colours.notice);
    console::Locate(22, 1);
    console::ReportFailure(console::CurrentDirectoryText() + " is in use by another karvo; nothing was changed");
    console::Flush();
    return 1;
}

// The end of a run that failed: the LaunchBatch goes back to its idle form
// (a launch may have failed half way), then the ClosingScreen and the line
// that names the failure.
int EndAfterFailure(const ProgramState& s, const std::string& what) {
    if (!s.argument.empty()) ResetLaunchBatchQuietly();
    ClosingScreen(s);
    console::ReportFailure(what);
    console::Flush();
    return 1;
}

}  // namespace

int RunMenuProgram(const std::string& commandLine, bool endsInShell) {
    ProgramState state;
    return RunMenuProgram(state, commandLine, endsInShell);
}

int RunMenuProgram(ProgramState& s, const std::string& commandLine, bool endsInShell) {
    s = ProgramState{};
    s.argument = NormaliseArgument(commandLine);
    if (endsInShell) s.wayBack = "karvo";
    UsePresetColours(s);
    // One menu program at a time on a menu directory, for the whole run.
    const host::DirectoryLock lock = console::LockMenuDirectory();
    if (lock.state() == host::DirectoryLock::State::InUse) return RefuseSecondMenu(s);
    try {
        // First of all, before anything that can fail: a start that fails
        // must never make the PageBatch run the last application again.
        if (!s.argument.empty()) WriteIdleLaunchBatch();
        ReadMenuRecord(s);
        SetUpScheme(s, console::MouseReset());
        s.screenLines = 25;
        if (StartUp(s)) MainLoop(s);
        console::Flush();
        return 0;
    } catch (const RuntimeFailure& failure) {
        return EndAfterFailure(s, failure.what);
    } catch (const host::LeaveAsked&) {
        // Esc while the terminal was too small to show the menu: the end of
        // Exit to DOS, from whatever the menu was doing.
        ClosingScreen(s);
        console::Flush();
        return 0;
    } catch (const host::TerminalLost& lost) {
        // Nothing more can be read. No file is being written between two
        // reads of input, so every file is whole.
        return EndAfterFailure(s, lost.what);
    } catch (const std::bad_alloc&) {
        return EndAfterFailure(s, "out of memory");
    } catch (const std::exception& e) {
        return EndAfterFailure(s, std::string("internal error: ") + e.what());
    }
}

void EndWithoutTerminal(const std::string& commandLine) {
    if (NormaliseArgument(commandLine).empty()) return;  // no PageBatch started it
    const host::DirectoryLock lock = console::LockMenuDirectory();
    if (lock.state() == host::DirectoryLock::State::InUse) return;
    try {
        WriteIdleLaunchBatch();
    } catch (const RuntimeFailure& failure) {
        console::ReportFailure(failure.what);
    }
}

}  // namespace menu
