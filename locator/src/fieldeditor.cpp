// The one-line overwrite field of the questions.
#include "console/console.h"
#include "console/keys.h"
#include "locator/locator.h"

namespace locator {

// The field has a fixed size: keys overwrite cells and never lengthen or shorten text, so unused
// cells stay blank for the caller to trim. Esc keeps the edits just as Enter does.
void FieldEditor(std::string& text, int attribute) {
    const std::size_t length = text.size();
    if (length == 0) return;
    // The start is taken once, before the loop moves the cursor along the field.
    const int row = console::CursorRow();
    const int column = console::CursorColumn();
    std::size_t p = 0;
    console::ShowCursor(true);
    for (;;) {
        console::Locate(row, column + static_cast<int>(p));
        console::WriteText(text, row, column, attribute);
        std::string k = console::WaitKey();
        if (k.empty()) continue;
        if (console::IsExtendedKey(k)) {
            const int scan = console::ScanCode(k);
            if (scan == console::kScanLeft && p > 0) --p;
            if (scan == console::kScanRight && p < length - 1) ++p;
            continue;
        }
        const auto code = static_cast<unsigned char>(k[0]);
        if (code == kKeyEnter || code == kKeyEscape) return;
        if (code == console::kKeyBackspace) {
            // Backspace only steps left; the character there stays until overwritten.
            if (p > 0) --p;
            continue;
        }
        text[p] = static_cast<char>(code);
        // The last cell is never passed: in "1 ", typing 2 gives "2 " and further keys replace the
        // blank.
        if (p < length - 1) ++p;
    }
}

}  // namespace locator
