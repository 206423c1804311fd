// Mouse, keyboard and clock.
#include "console/console.h"
#include "context.h"

namespace console {
namespace {

host::MouseDriver& Mouse() { return Platform().mouse(); }

std::string KeyText(const host::KeyEvent& k) {
    if (k.ch != 0) return std::string(1, static_cast<char>(k.ch));
    std::string s(2, '\0');
    s[1] = static_cast<char>(k.scan);
    return s;
}

}  // namespace

bool MouseReset() {
    const bool present = Mouse().reset() != 0;
    detail::Current().mousePresent = present;
    if (present) {
        Mouse().setRowHeight(MouseRowHeight());
        Mouse().limits(0, 0, 79 * 8, (Platform().display().rows() - 1) * MouseRowHeight());
    }
    return present;
}

bool MousePresent() { return detail::Current().mousePresent; }

void MouseShow() {
    if (MousePresent()) Mouse().show();
}
void MouseHide() {
    if (MousePresent()) Mouse().hide();
}

MouseStatus MouseState() {
    MouseStatus s;
    if (MousePresent()) Mouse().state(s.x, s.y, s.buttons);
    return s;
}

ButtonPresses MousePresses(int button) {
    ButtonPresses p;
    if (MousePresent()) Mouse().presses(button, p.buttons, p.count, p.x, p.y);
    return p;
}

void MouseLimits(int top, int left, int bottom, int right) {
    if (!MousePresent()) return;
    int h = MouseRowHeight();
    Mouse().limits((left - 1) * 8, (top - 1) * h, (right - 1) * 8, (bottom - 1) * h);
}

// 8 mouse units a row at every line count: the 7-unit rows of more than
// 43 lines came only with a DOS of version 10 or higher, and this platform
// is DOS 6.22.
int MouseRowHeight() { return 8; }

bool AltKeyDown() {
    const auto& held = detail::Current().heldKeys;
    if (!held.empty()) return held.front().alt;
    return Platform().altKeyDown();
}

std::uint32_t TickCount() { return Platform().tickCount(); }

namespace {

// The next key PauseTicks kept, if any.
bool TakeHeldKey(host::KeyEvent& k) {
    auto& held = detail::Current().heldKeys;
    if (held.empty()) return false;
    k = held.front();
    held.pop_front();
    return true;
}

}  // namespace

std::string InKey() {
    host::KeyEvent k;
    if (!TakeHeldKey(k) && !Platform().pollKey(k)) return {};
    return KeyText(k);
}

std::string WaitKey() {
    host::KeyEvent k;
    if (!TakeHeldKey(k)) k = Platform().waitKey();
    return KeyText(k);
}

LocalTime Now() {
    const host::LocalTime t = Platform().localTime();
    return LocalTime{t.year, t.month, t.day, t.hour, t.minute, t.second};
}

}  // namespace console
