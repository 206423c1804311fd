// KARVO, the menu program: start-up, the main screen, the main loop, the
// batch files that launch applications and restart the menu, and the
// hand-over to the File Location Service.
//
// Everything here runs on the attached console session (console/console.h);
// what reads or changes the program's state (menu/state.h) is handed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "menufiles/menufiles.h"

namespace pulldown {
struct MenuTables;
}

namespace menu {

struct ProgramState;

// Runs the whole program with the command-line text (the arguments joined
// by blanks). Returns the exit status: 0 for a normal end (exit to DOS,
// first run, launch), non-zero after a run-time failure, which is reported
// through the platform after the ClosingScreen. endsInShell is set when
// the batch chain that started the menu began with a hand-over from a
// Linux shell, where typing karvo (not 1) brings the menu back.
int RunMenuProgram(const std::string& commandLine, bool endsInShell = false);
// The same on a state of the caller's, which holds what the run left.
int RunMenuProgram(ProgramState& state, const std::string& commandLine, bool endsInShell = false);

// --- started from a Linux shell ---
// The answer to --help, -h or --version when an argument is exactly one
// of them (usage or version text); nothing otherwise, every other
// argument ("--", "-x", "--help=x") being the menu's own.
std::optional<std::string> InformationText(const std::vector<std::string>& args);
// The files a start from a shell needs before the menu is handed to the
// command processor as "karvosh /C n": without an argument in a directory
// without KARVO.CNF the first run's (KARVO.CNF and 1.BAT), else the page
// batch n.BAT when it is missing. Returns n, or 0 after a failure, which
// is reported through the platform.
int PrepareHandOver(const std::string& commandLine);
// True when the page batch of page holds exactly what WritePageBatch
// writes for the current directory: running the menu on that page is then
// what running the batch does up to the menu's end, and after a launch the
// rest of the batch is "KARVOGO".
bool StandardPageBatch(int page);

// What a start with a page number does when the menu cannot run at all
// (no terminal): the LaunchBatch is still put back to its idle form,
// unless another menu program holds the directory, so that the batch chain
// that started the program ends here instead of launching the last
// application again. A failure is reported through the platform.
void EndWithoutTerminal(const std::string& commandLine);

// The page number of an argument: the decimal number at its start rounded
// half to even; anything outside 1..19, or no number, gives 1.
int PageFromArgument(const std::string& argument);
// A start on a page that is not in use is refused: the pages are numbered
// without gaps and only Add Page (behind the system password) makes one,
// so page 9 of a menu of three would be a page that no list shows. Fails
// with the line that says so; returns when the page is in use.
void RefuseMissingPage(int page);

// --- the main screen ---
void DrawDesktop(const ProgramState& state);
void DrawStatusLine(const ProgramState& state);
void ResetScreen();
void ClosingScreen(const ProgramState& state);
// The main screen follows a display whose height changed from `from` rows
// to `rows` (console::ScreenLayout): the desktop fills the rows it gained;
// the status line has moved to the last row.
void FollowScreenHeight(ProgramState& state, int from, int rows);
// Appends the maker's four contact lines to text and opens it in a
// MessageBox at row 4, width 67, BoxColour; the box stays open.
void AboutBox(const ProgramState& state, const std::string& text);
// The maker's four contact lines, each centred in 67 columns.
const char* const* MakerLines();

// --- batch files and launching ---
// The five lines of the PageBatch of page, for the current directory
// (CommandLines and the other batch lines: menufiles/menufiles.h).
std::vector<std::string> PageBatchLines(int page);
void WritePageBatch(int page);
// Writes the PageBatch of page where it is missing, or where it has the
// form the menu writes for another directory (one this directory was
// copied from); a PageBatch of any other content is left alone.
void KeepPageBatch(int page);
// Replaces karvogo.bat by its idle form "cd \"; where that cannot be
// written, deletes it, then fails.
void WriteIdleLaunchBatch();
// The same on a failure path: a second failure changes nothing.
void ResetLaunchBatchQuietly();
// The LaunchBatch karvogo.bat: "@echo off", then the lines of the slot's
// command field, each path the menu's record knows as it is named now
// (with the return to the menu where they lack it: WithReturn).
void WriteLaunchBatch(const std::vector<std::string>& commandLines);
// Command lines that end in the return to the menu: the menu's drive, "CD"
// and its directory, and a page number. Lines that lack it (a command
// that only changes directory, a page's first entry that was never
// located, a field cut short) get it for page, from the current directory.
std::vector<std::string> WithReturn(std::vector<std::string> lines, int page);
// Deletes the file when it is there; a refused deletion is a run-time
// failure.
void RemoveIfPresent(const std::string& name);
// Launches slot of CurrentPage. Returns true when the program must end
// (the LaunchBatch has been written), false when access was refused or a
// MessageBox said why the entry cannot run now (a recorded program is no
// longer there).
bool Launch(ProgramState& state, int slot);
void ChoosePage(ProgramState& state, int page);

// Starts the File Location Service and stores its hand-back into slot of
// the current page (and saves the page). When no hand-back comes (it cannot be
// started, or ends without answering) a MessageBox says so, nothing is
// stored and the result is false. A hand-back without a program (the user
// left the File Location Service with Esc: a drive and a directory only)
// is a cancel: nothing is stored, nothing is said, and the result is false.
bool RunLocator(ProgramState& state, int slot);
// What a hand-back file's bytes make for a slot of page: the command
// field, every line followed by "}", the restart line (the last, "1",
// after the command line) replaced by the page number, cut or padded to
// 120; whether line 5 is "pause"; and whether it names a program (a line
// after the drive and directory lines).
struct HandBack {
    std::string field;
    bool pause = false;
    bool program = false;
};
HandBack HandBackField(const std::vector<std::uint8_t>& bytes, int page);
// True when the File Location Service can be started from the menu
// directory the way RunLocator starts it.
bool LocatorAvailable();

// --- the menus and the commands the main loop dispatches ---
// Fills the Page, Edit and Options menus of the tables (their titles and
// all their rows) from the menu program's one table of menu rows, which
// also names each row's command; the Edit items the system password
// guards start locked.
void LoadMenuTables(pulldown::MenuTables& tables);
// Runs the command of an Edit or Options item; a separator or an empty
// row does nothing.
void EditCommand(ProgramState& state, int item);
void OptionsCommand(ProgramState& state, int item);
// Locks (true) or unlocks the Edit items the system password guards: all
// but System Security.
void SetSystemAccessLock(ProgramState& state, bool locked);
// Empties the row that runs command, so that the menu does not offer it.
void RemoveCommand(pulldown::MenuTables& tables, void (*command)(ProgramState&));

void About(const ProgramState& state);
// Options item 1: the video type, the desktop's background and the
// hot-key colour, saved in KARVO.CNF.
void Video(ProgramState& state);
// Options item 2: runs the calculator when its program is there.
void Calculator(ProgramState& state);

}  // namespace menu
