// The Edit menu's commands: adding, editing, deleting and arranging the
// applications of the current page, adding, renaming and deleting pages,
// and setting the application, page, DOS and system passwords.
//
// Every command runs once from the main loop, works on the program state
// it is handed (menu/state.h) and writes what it changed before it returns.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace menu {

struct ProgramState;

// --- choosing ---

// What a choice list ended with: the entry highlighted when it closed
// (whatever key closed it) and that key.
struct Choice {
    int slot = 0;
    std::string key;
    bool escaped() const { return key == "\x1B"; }
};

// Lists the applications of the current page (a separator shows as "/")
// and lets the user pick one; the list opens on state.chosenSlot.
Choice ChooseApplication(const ProgramState& state);

// Lists pages, names[0] being page 1, and lets the user pick one; the
// list opens on state.chosenSlot.
Choice PageChoiceList(const ProgramState& state, const std::vector<std::string>& names);

// --- applications ---

// The new entry is saved together with the command the File Location
// Service hands back; leaving it with Esc adds nothing.
void AddApplication(ProgramState& state);
// Leaving the File Location Service with Esc while relocating keeps the
// entry's command as it was.
void EditApplication(ProgramState& state);
// Asks before deleting the chosen entry; entry 1 is never deleted. Esc in
// the list deletes nothing.
void DeleteApplicationCommand(ProgramState& state);
// Removes entry slot (2..19), moving the entries after it up one place
// with all their fields; writes the page file and reloads the page.
void DeleteApplication(ProgramState& state, int slot);
void ArrangeApplications(ProgramState& state);

// --- pages ---

void AddPage(ProgramState& state);
void EditPage(ProgramState& state);
// Asks before deleting the chosen page (page 1 is never deleted) and goes
// back to page 1. Esc in the list deletes nothing and stays on the page.
void DeletePage(ProgramState& state);

// --- security ---

// Asks for a new password (prompt in the title bar), once more for
// verification from verifyColumn on, and for removeQuestion before an
// existing password is removed. On success field (a password field of
// its own width) holds the stored form of the new password and save has
// been run to write it to its file. A mismatch beeps and changes nothing.
void ChangePasswordDialog(const ProgramState& state, const std::string& prompt, int verifyColumn,
                          const std::string& removeQuestion, std::string& field, const std::function<void()>& save);

void ApplicationSecurity(ProgramState& state);
void PageSecurity(ProgramState& state);
void DosSecurity(ProgramState& state);
// Asks for the system password and unlocks or locks the Edit items it
// guards (SetSystemAccessLock); with access, offers to change or remove
// the system password.
void SystemSecurity(ProgramState& state);

}  // namespace menu
