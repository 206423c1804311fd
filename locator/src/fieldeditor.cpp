// The one-line overwrite field of the questions.
#include "console/console.h"
#include "locator/locator.h"

namespace locator {
namespace {
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kScanLeft = 75, kScanRight = 77;
}  // namespace

void FieldEditor(std::string& text, int attribute) {
    const std::size_t length = text.size();
    if (length == 0) return;
    const int row = console::CursorRow();
    const int column = console::CursorColumn();
    std::size_t p = 0;
    console::ShowCursor(true);
    for (;;) {
        console::Locate(row, column + static_cast<int>(p));
        console::WriteText(text, row, column, attribute);
        std::string k = console::WaitKey();
        if (k.empty()) continue;
        bool extended = k.size() == 2 && k[0] == '\0';
        unsigned char code = static_cast<unsigned char>(extended ? k[1] : k[0]);
        if (extended) {
            if (code == kScanLeft && p > 0) --p;
            if (code == kScanRight && p < length - 1) ++p;
            continue;
        }
        if (code == kKeyEnter || code == kKeyEscape) return;
        if (code == kBackspace) {
            if (p > 0) --p;
            continue;
        }
        text[p] = static_cast<char>(code);
        if (p < length - 1) ++p;
    }
}

}  // namespace locator
