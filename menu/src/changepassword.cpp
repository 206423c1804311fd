// The dialog that sets, changes or removes an application, page or DOS
// password.
#include <string>

#include "console/console.h"
#include "dialogs/boxes.h"
#include "edithelpers.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/passwords.h"
#include "menu/state.h"

namespace menu {

void ChangePasswordDialog(const ProgramState& state, const std::string& prompt, int verifyColumn,
                          const std::string& removeQuestion, std::string& field, const std::function<void()>& save) {
    dialogs::TitleBarMessage(prompt);
    const std::string entered = PasswordPrompt();
    if (entered == kCancelMark) return;

    std::string again = entered;  // an empty password is not asked twice
    if (!IsBlank(entered)) {
        // Over the bracketed part of the prompt.
        console::WriteText("again for verification          ", 1, verifyColumn, state.colours.box);
        again = PasswordPrompt();
    }
    if (again != entered) {
        console::Beep();
        return;
    }

    if (IsBlank(entered) && IsSet(field)) {
        const dialogs::ConfirmAnswer answer = dialogs::ConfirmBox(removeQuestion);
        DrawStatusLine(state);
        if (answer != dialogs::kConfirmLeft) return;
    }
    field = StoredForm(entered, field.size());
    save();
}

}  // namespace menu
