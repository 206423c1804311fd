// EditField: EditLine for the input dialogs, with copy, paste and clear
// through the program-wide clipboard and cancel on Esc.

#include <string>

#include "console/console.h"
#include "dialogs/lineedit.h"

namespace dialogs {

namespace {
constexpr int kCopy = 3;    // Ctrl+C
constexpr int kPaste = 16;  // Ctrl+P
constexpr int kClear = 25;  // Ctrl+Y
constexpr int kEsc = 27;
}  // namespace

std::string& FieldClipboard() {
    static std::string clipboard;
    return clipboard;
}

void EditField(std::string& text, int row, int column, int editAttribute, int exitAttribute,
               int& exitCode) {
    console::MouseHide();
    std::string working = text;
    int code = 0;
    for (;;) {
        if (code == kClear) {
            working.assign(working.size(), ' ');
        }
        EditLine(working, row, column, editAttribute, exitAttribute, code);
        if (code == kCopy) {
            FieldClipboard() = working;
        } else if (code == kPaste) {
            std::string pasted = FieldClipboard().substr(0, working.size());
            pasted.resize(working.size(), ' ');
            working = pasted;
        } else if (code != kClear) {
            break;
        }
    }
    exitCode = code;
    if (code != kEsc) {
        text = working;
    }
    console::MouseShow();
}

}  // namespace dialogs
