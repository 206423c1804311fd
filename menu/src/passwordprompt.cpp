// The password prompt and the checks that ask for a password.
#include "console/console.h"
#include "console/keys.h"
#include "console/text.h"
#include "dialogs/boxes.h"
#include "dialogs/lineedit.h"
#include "dialogs/theme.h"
#include "menu/passwords.h"
#include "menufiles/records.h"

namespace menu {

namespace {

// What a wrong answer costs: about a second (18 ticks) before anything,
// another try included, goes on.
constexpr int kWrongAnswerTicks = 18;

}  // namespace

std::string PasswordPrompt() {
    const int boxColour = dialogs::CurrentTheme().colours.box;
    constexpr int kRow = 5;
    int width = dialogs::MessageBox("Enter Password: " + std::string(kPasswordLength, ' '), kRow, 32, boxColour);

    // Black on black: nothing typed can be seen, only the cursor moves.
    // Typing into the last cell ends the editor as Enter would.
    std::string field(kPasswordLength, ' ');
    console::MouseHide();
    const int exitCode = dialogs::EditLine(field, 6, 40, 0, 0);
    const std::string answer = exitCode == console::kKeyEscape ? kCancelMark : field;

    console::MouseShow();
    dialogs::MessageBox("", kRow, width, boxColour);
    return console::UpperCase(answer);
}

bool AnswerMatches(const std::string& answer, const std::string& field) {
    if (PasswordMatches(answer, field)) return true;
    if (answer != kCancelMark && !IsBlank(PasswordText(answer))) console::PauseTicks(kWrongAnswerTicks);
    return false;
}

bool CheckPassword(const std::string& field) {
    if (!IsSet(field)) return true;
    return AnswerMatches(PasswordPrompt(), field);
}

}  // namespace menu
