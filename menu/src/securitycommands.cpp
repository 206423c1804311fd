// Edit items 10 to 13: the application, page, DOS and system passwords,
// and the lock that the system password puts on the editing commands.
#include <string>
#include <vector>

#include "console/console.h"
#include "dialogs/boxes.h"
#include "edithelpers.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/passwords.h"
#include "menu/state.h"

namespace menu {
namespace {

constexpr int kLastLockedItem = 12;

// Step 4 of System Security: a new system password, or none.
void ChangeSystemPassword() {
    ProgramState& s = State();
    dialogs::TitleBarMessage(console::Cp437("Enter NEW SYSTEM PASSWORD (◄┘ Removes Password)"));
    const std::string entered = PasswordPrompt();
    if (entered == kCancelMark) return;

    std::string again = entered;
    const bool removing = IsBlank(entered);
    if (!removing) {
        console::WriteText("again for verification", 1, 41, BoxColour());
        again = PasswordPrompt();
    }
    if (again != entered) {
        console::Beep();
        return;
    }
    if (removing && !IsSet(s.settings.systemPassword())) return;

    std::string question = "IMPORTANT!  You are about to ";
    question += removing ? "REMOVE" : "CHANGE";
    question += " your System Password.  ";
    if (!removing) question += "If you accept it, please write it down and keep it in a safe place!";
    const int answer = dialogs::ConfirmBox(question);
    DrawStatusLine();
    if (answer != 1) return;
    s.settings.setSystemPassword(StoredForm(entered, SettingsRecord::kPasswordSize));
    SaveSettings(kSettingsFile);
}

}  // namespace

void SetSystemAccessLock(bool locked) {
    for (int item = 1; item <= kLastLockedItem; ++item)
        State().tables.states[static_cast<std::size_t>(item)][kEditMenu] = locked ? 1 : 0;
}

void ApplicationSecurity() {
    ProgramState& s = State();
    dialogs::TitleBarMessage("Choose Application to PASSWORD");
    ChooseApplication();
    if (s.key == kEscKey) return;
    const int slot = s.chosenSlot;
    std::string field = s.block.password(slot);
    ChangePasswordDialog(console::Cp437("Enter NEW APPLICATION PASSWORD (◄┘ Removes Password)"), 46,
                         "Remove application password?", field, [&] {
                             s.block.setPassword(slot, field);
                             SavePage();
                         });
}

void PageSecurity() {
    ProgramState& s = State();
    dialogs::TitleBarMessage("Choose Page to PASSWORD");
    std::vector<std::string> names;
    const int free = FirstFreePage();
    for (int page = 1; page < free; ++page) names.push_back(TrimRight(PageName(page)));
    PageChoiceList(names);
    if (s.key == kEscKey) return;
    const int page = s.chosenSlot;
    std::string field = s.directory.password(page);
    ChangePasswordDialog(console::Cp437("Enter NEW PAGE PASSWORD (◄┘ Removes Password)"), 39, "Remove page password?",
                         field, [&] {
                             s.directory.setPassword(page, field);
                             SavePage();
                         });
}

void DosSecurity() {
    ProgramState& s = State();
    std::string field = s.settings.dosPassword();
    ChangePasswordDialog(console::Cp437("Enter NEW DOS PASSWORD (◄┘ Removes Password)"), 38, "Remove DOS password?", field,
                         [&] {
                             s.settings.setDosPassword(field);
                             SaveSettings(kSettingsFile);
                         });
}

void SystemSecurity() {
    ProgramState& s = State();
    bool access = true;  // without a system password there is nothing to ask
    if (IsSet(s.settings.systemPassword())) {
        dialogs::TitleBarMessage(console::Cp437("Enter the SYSTEM PASSWORD    ( ◄┘ TURNS ACCESS OFF )"));
        access = AnswerMatches(PasswordPrompt(), s.settings.systemPassword());
    }
    SetSystemAccessLock(!access);
    if (access) {
        const int answer = dialogs::ConfirmBox(
            "You have kARVO System Access.  Setting a System Password secures access to all sensitive areas.  "
            "CHANGE SYSTEM PASSWORD?",
            "NO", "YES");
        DrawStatusLine();
        if (answer == 0) ChangeSystemPassword();
    }
    if (!IsSet(s.settings.systemPassword())) SetSystemAccessLock(false);
}

}  // namespace menu
