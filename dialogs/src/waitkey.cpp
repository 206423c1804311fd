// WaitKeyOrClick: the next key or mouse click, with the clock kept up to
// date on the status line while waiting.

#include <string>

#include "console/console.h"
#include "context.h"
#include "dialogs/wait.h"

namespace dialogs {

namespace {
constexpr int kUnitsPerCell = 8;  // this wait always counts 8 units per row
}  // namespace

MouseClickRecord& MouseClick() { return detail::Current().click; }

int WaitKeyOrClick() {
    MouseClickRecord& click = MouseClick();
    click.button = 0;
    for (;;) {
        const std::string key = console::InKey();
        ShowClock(console::QueryVideoState(), kClockColumn);
        if (!key.empty()) {
            const auto first = static_cast<unsigned char>(key[0]);
            if (first != 0 || key.size() < 2) return first;
            return -static_cast<int>(static_cast<unsigned char>(key[1]));
        }

        const int leftCount = console::MousePresses(1).count;
        const int rightCount = console::MousePresses(2).count;
        if (leftCount <= 0 && rightCount <= 0) continue;

        click.button = rightCount > 0 ? 2 : 1;
        const console::MouseStatus pointer = console::MouseState();
        click.row = pointer.y / kUnitsPerCell + 1;
        click.column = pointer.x / kUnitsPerCell + 1;
        return 0;
    }
}

}  // namespace dialogs
