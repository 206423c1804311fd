// The Edit menu's commands: adding, editing, deleting and arranging the
// applications of the current page, adding, renaming and deleting pages,
// and setting the application, page, DOS and system passwords.
//
// Every command runs once from the main loop, works on the program state
// of menu/state.h and writes what it changed before it returns.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace menu {

// --- choosing ---

// Lists the applications of the current page (a separator shows as "/")
// and lets the user pick one. ChosenSlot becomes the highlighted entry;
// the list's ending key is left in State().key (Esc when left with Esc).
void ChooseApplication();

// Lists pages, names[0] being page 1, and lets the user pick one.
// ChosenSlot becomes the highlighted page and the ending key is left in
// State().key.
void PageChoiceList(const std::vector<std::string>& names);

// --- applications (Edit items 1 to 4) ---

void AddApplication();
void EditApplication();
// Asks before deleting the chosen entry; entry 1 is never deleted.
void DeleteApplicationCommand();
// Removes entry slot (2..19), moving the entries after it up one place
// with all their fields; writes the page file and reloads the page.
void DeleteApplication(int slot);
void ArrangeApplications();

// --- pages (Edit items 6 to 8) ---

void AddPage();
void EditPage();
void DeletePage();

// --- security (Edit items 10 to 13) ---

// Asks for a new password (prompt in the title bar), once more for
// verification from verifyColumn on, and for removeQuestion before an
// existing password is removed. On success field (a password field of
// its own width) holds the stored form of the new password and save has
// been run to write it to its file. A mismatch beeps and changes nothing.
void ChangePasswordDialog(const std::string& prompt, int verifyColumn, const std::string& removeQuestion,
                          std::string& field, const std::function<void()>& save);

void ApplicationSecurity();
void PageSecurity();
void DosSecurity();
// Asks for the system password and unlocks or locks Edit items 1 to 12;
// with access, offers to change or remove the system password.
void SystemSecurity();

// Locks (true) or unlocks Edit items 1 to 12.
void SetSystemAccessLock(bool locked);

}  // namespace menu
