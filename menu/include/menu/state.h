// The menu program's state: one record for the whole run, made by the
// start-up code and handed to every command that reads or changes it.
#pragma once

#include <string>

#include "dialogs/theme.h"
#include "menu/files.h"
#include "menufiles/entryrecord.h"
#include "pulldown/pulldown.h"

namespace menu {

struct ProgramState {
    std::string argument;      // upper-cased, leading blanks removed
    std::string wayBack = "1"; // what the closing notice tells the user to type
    bool launched = false;     // the run ended in a launch: karvogo.bat holds what to run
    int screenLines = 25;
    int currentPage = 1;
    // The entry the last choice list ended on (or that Add Application
    // took): the next list opens with it highlighted.
    int chosenSlot = 0;
    bool calculatorPresent = false;

    // The working colours, DesktopColour ... HotKeyColour: those of the
    // settings once they are read. UseColours sets them, and gives them to
    // the dialogs' theme.
    dialogs::WorkingColours colours;

    SettingsRecord settings;
    PageDirectory directory;
    ApplicationBlock block;
    std::string pageFileName;

    // The menu directory's record of what its entries name (menu/record.h),
    // and the directory's canonical host path, which it is relative to.
    host::RecordReading record;
    std::string menuDir;

    pulldown::MenuTables tables;
    pulldown::MenuScheme scheme;
    // Where the menu bar opens next: the menu and item chosen last, or
    // where a command sends the user back to.
    pulldown::Menu chosenMenu = pulldown::Menu::Applications;
    int chosenItem = 1;
};

}  // namespace menu
