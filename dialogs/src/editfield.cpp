// EditField: EditLine for the input dialogs, with copy, paste and clear
// through the session's clipboard and cancel on Esc.

#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "console/text.h"
#include "context.h"
#include "dialogs/lineedit.h"

namespace dialogs {

namespace {
constexpr int kCopy = 3;    // Ctrl+C
constexpr int kPaste = 16;  // Ctrl+P
constexpr int kClear = 25;  // Ctrl+Y
}  // namespace

std::string& FieldClipboard() { return detail::Current().clipboard; }

int EditField(std::string& text, int row, int column, int editAttribute, int exitAttribute) {
    console::MouseHide();
    std::string working = text;
    int code = 0;
    for (;;) {
        if (code == kClear) {
            working.assign(working.size(), ' ');
        }
        code = EditLine(working, row, column, editAttribute, exitAttribute);
        if (code == kCopy) {
            FieldClipboard() = working;
        } else if (code == kPaste) {
            working = console::PadTo(FieldClipboard(), working.size());
        } else if (code != kClear) {
            break;
        }
    }
    if (code != console::kKeyEscape) {
        text = working;
    }
    console::MouseShow();
    return code;
}

}  // namespace dialogs
