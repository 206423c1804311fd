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

// After access was given: asks for a new system password, or none, and
// saves it once the user confirms.
void ChangeSystemPassword(ProgramState& s) {
    dialogs::TitleBarMessage(console::Cp437("Enter NEW SYSTEM PASSWORD (◄┘ Removes Password)"));
    const std::string entered = PasswordPrompt();
    // A cancelled prompt ends the change before anything is compared or stored.
    if (entered == kCancelMark) return;

    std::string again = entered;
    // A blank entry means removal. It skips the second prompt, and since again starts as a copy of
    // entered, the comparison below still passes.
    const bool removing = IsBlank(entered);
    if (!removing) {
        console::WriteText("again for verification", 1, 41, s.colours.box);
        again = PasswordPrompt();
    }
    if (again != entered) {
        console::Beep();
        return;
    }
    // With no password stored there is nothing to remove, so neither the question nor a save
    // follows.
    if (removing && !IsSet(s.settings.systemPassword())) return;

    std::string question = "IMPORTANT!  You are about to ";
    question += removing ? "REMOVE" : "CHANGE";
    question += " your System Password.  ";
    if (!removing) question += "If you accept it, please write it down and keep it in a safe place!";
    const dialogs::ConfirmAnswer answer = dialogs::ConfirmBox(question);
    DrawStatusLine(s);
    // Here the left button accepts, while the NO/YES box in SystemSecurity accepts on the right;
    // swapping the two constants would turn a refusal into a change.
    if (answer != dialogs::kConfirmLeft) return;
    s.settings.setSystemPassword(StoredForm(entered, SettingsRecord::kPasswordSize));
    SaveSettings(s, kSettingsFile);
}

}  // namespace

void ApplicationSecurity(ProgramState& s) {
    dialogs::TitleBarMessage("Choose Application to PASSWORD");
    const Choice choice = ChooseApplication(s);
    // The slot is recorded even when the choice was escaped; only the return below keeps an
    // escaped choice from reaching the block.
    s.chosenSlot = choice.slot;
    if (choice.escaped()) return;
    const int slot = choice.slot;
    std::string field = s.block.password(slot);
    ChangePasswordDialog(s, console::Cp437("Enter NEW APPLICATION PASSWORD (◄┘ Removes Password)"), 46,
                         "Remove application password?", field, [&] {
                             // Both captures are references to locals, so this must run before
                             // ApplicationSecurity returns; it stores field as it stands when the
                             // dialog calls it.
                             s.block.setPassword(slot, field);
                             SavePage(s);
                         });
}

void PageSecurity(ProgramState& s) {
    dialogs::TitleBarMessage("Choose Page to PASSWORD");
    std::vector<std::string> names;
    const int free = FirstFreePage(s);
    // Pages are numbered from 1 without gaps up to the first free one: with free at 4 the list
    // holds pages 1 to 3, and the slot chosen serves directly as the page number.
    for (int page = 1; page < free; ++page) names.push_back(TrimRight(PageName(s, page)));
    const Choice choice = PageChoiceList(s, names);
    s.chosenSlot = choice.slot;
    if (choice.escaped()) return;
    const int page = choice.slot;
    std::string field = s.directory.password(page);
    ChangePasswordDialog(s, console::Cp437("Enter NEW PAGE PASSWORD (◄┘ Removes Password)"), 39, "Remove page password?",
                         field, [&] {
                             // A page's password is kept in the directory, an application's in the
                             // block of the current page.
                             s.directory.setPassword(page, field);
                             SavePage(s);
                         });
}

void DosSecurity(ProgramState& s) {
    std::string field = s.settings.dosPassword();
    ChangePasswordDialog(s, console::Cp437("Enter NEW DOS PASSWORD (◄┘ Removes Password)"), 38, "Remove DOS password?", field,
                         [&] {
                             s.settings.setDosPassword(field);
                             SaveSettings(s, kSettingsFile);
                         });
}

void SystemSecurity(ProgramState& s) {
    bool access = true;  // without a system password there is nothing to ask
    if (IsSet(s.settings.systemPassword())) {
        dialogs::TitleBarMessage(console::Cp437("Enter the SYSTEM PASSWORD    ( ◄┘ TURNS ACCESS OFF )"));
        access = AnswerMatches(PasswordPrompt(), s.settings.systemPassword());
    }
    // A wrong answer does more than refuse the change: it puts the lock on, even if access was
    // open before. A right one takes it off.
    SetSystemAccessLock(s, !access);
    if (access) {
        const dialogs::ConfirmAnswer answer = dialogs::ConfirmBox(
            "You have kARVO System Access.  Setting a System Password secures access to all sensitive areas.  "
            "CHANGE SYSTEM PASSWORD?",
            "NO", "YES");
        DrawStatusLine(s);
        if (answer == dialogs::kConfirmRight) ChangeSystemPassword(s);
    }
    // The password is looked up again because ChangeSystemPassword may have just removed it; with
    // none set, the lock must be off, as StartUp also arranges.
    if (!IsSet(s.settings.systemPassword())) SetSystemAccessLock(s, false);
}

}  // namespace menu
