// PullDownMenu: the poll loop that lets the user move through the menus
// with the keyboard and the mouse until an item is chosen or the user
// cancels.
#include <functional>
#include <utility>

#include "console/console.h"
#include "console/keys.h"
#include "console/text.h"
#include "dialogs/wait.h"
#include "menuview.h"

namespace pulldown {
namespace detail {
namespace {

const std::string kEnter = "\r";
const std::string kEsc = "\x1b";

class Driver {
public:
    Driver(const MenuTables& tables, const MenuScheme& scheme, int& menu, int& item)
        : view_(tables, scheme), menu_(menu), item_(item) {}

    std::string Run(const std::function<void()>& whenShown);

private:
    void Start();
    void MouseStep(std::string& key);
    void MousePressed(int row, int column);
    void MouseReleased(int row, int column, std::string& key);
    // Returns true when the key ends the call.
    bool HandleKey(const std::string& key);
    bool HandleCharacter(char c);
    void HandleExtended(int code);
    void StepItem(int direction);
    void ChangeMenu(int menu);
    bool InItemZone(int row, int column) const;
    bool OnBoxFrame(int row, int column) const;
    int TitleAt(int column) const;

    MenuView view_;
    int& menu_;
    int& item_;
    int rowHeight_ = 8;      // mouse units per text row
    bool pending_ = false;   // a hot key chose the item; Enter on the next pass
    bool armed_ = false;     // a left press that acts when released
    int lastRow_ = 0, lastColumn_ = 0;
};

void Driver::Start() {
    console::ShowCursor(false);
    DrawMenuBar(view_.tables, view_.scheme.barAttribute);
    console::SaveScreenRect(1, 1, 1, 80, view_.bar);

    int rows = console::QueryVideoState();
    console::MouseLimits(1, 1, rows, 80);
    rowHeight_ = console::MouseRowHeight();
    if (view_.scheme.mousePresent) {
        const console::MouseStatus pointer = console::MouseState();
        lastRow_ = pointer.y / rowHeight_ + 1;
        lastColumn_ = pointer.x / 8 + 1;
        // A right press counted before this call (one that cancelled a
        // dialog, say) is not this menu's to act on.
        console::MousePresses(2);
    }

    item_ = OpenMenu(view_, menu_, item_);
    view_.previousItem = item_;
    MoveHighlight(view_, item_);
}

std::string Driver::Run(const std::function<void()>& whenShown) {
    Start();
    if (whenShown) {
        dialogs::ShowClock(1, dialogs::kClockColumn);
        console::Flush();
        whenShown();
    }
    for (;;) {
        bool alt = console::AltKeyDown();
        // The pass that takes a hot key's choice reads no key: one typed
        // meanwhile is left for what the choice opens.
        std::string key = pending_ ? std::string() : console::InKey();
        dialogs::ShowClock(1, dialogs::kClockColumn);
        if (view_.scheme.mousePresent) MouseStep(key);
        if (key.size() == 2 && alt) key = AltKeyText(console::FirstCharCode(key.substr(1)));
        if (console::IsExtendedKey(key) && console::ScanCode(key) == console::kScanF1) key = "?";
        if (pending_) {
            pending_ = false;
            key = kEnter;
        }
        if (HandleKey(key)) {
            CloseMenus(view_);
            return key;
        }
        view_.previousItem = item_;
    }
}

bool Driver::HandleKey(const std::string& key) {
    if (key.size() == 1) return HandleCharacter(key[0]);
    if (key.size() == 2) HandleExtended(console::FirstCharCode(key.substr(1)));
    return false;
}

bool Driver::HandleCharacter(char c) {
    if (c == '\r' || c == '\x1b' || c == '?') return true;
    if (c == '-' || view_.width == 0) return false;
    const HotKeyResult hit = HotKeySearch(view_, menu_, item_, console::UpperCase(c));
    menu_ = hit.menu;
    item_ = hit.item;
    pending_ = hit.chosen;
    return false;
}

void Driver::HandleExtended(int code) {
    switch (code) {
    case console::kScanUp:
    case console::kScanDown:
    case console::kScanHome:
    case console::kScanEnd:
        if (view_.width == 0 || !view_.hasSelectable) return;
        if (code == console::kScanUp) StepItem(-1);
        if (code == console::kScanDown) StepItem(+1);
        if (code == console::kScanHome) {
            item_ = 1;
            if (!IsSelectable(view_.tables, menu_, item_)) StepItem(+1);
        }
        if (code == console::kScanEnd) {
            item_ = view_.count;
            if (!IsSelectable(view_.tables, menu_, item_)) StepItem(-1);
        }
        break;
    case console::kScanLeft:
        ChangeMenu(menu_ == 0 ? kMenus - 1 : menu_ - 1);
        break;
    case console::kScanRight:
        ChangeMenu(menu_ == kMenus - 1 ? 0 : menu_ + 1);
        break;
    default:
        return;
    }
    MoveHighlight(view_, item_);
}

// Steps through the items, wrapping at both ends, to the next selectable
// one; the caller has made sure there is one.
void Driver::StepItem(int direction) {
    do {
        item_ += direction;
        if (item_ < 1) item_ = view_.count;
        if (item_ > view_.count) item_ = 1;
    } while (!IsSelectable(view_.tables, menu_, item_));
}

void Driver::ChangeMenu(int menu) {
    menu_ = menu;
    item_ = 0;
    view_.previousItem = 0;
    item_ = OpenMenu(view_, menu_, item_);
}

// The item rows from the blank after the left frame to the blank before
// the right one: every cell the highlight bar covers.
bool Driver::InItemZone(int row, int column) const {
    return row >= 3 && row <= view_.count + 2 && column > view_.left && column <= view_.left + view_.width + 2;
}

// The frame of the open box (its top and bottom lines and its sides).
bool Driver::OnBoxFrame(int row, int column) const {
    if (view_.width == 0) return false;
    const int right = view_.left + view_.width + 3;
    if (row < 2 || row > view_.count + 3 || column < view_.left || column > right) return false;
    return !InItemZone(row, column);
}

// The menu whose title region (the blank before the title to the blank
// after it) holds column, or -1.
int Driver::TitleAt(int column) const {
    for (int m = 0; m < kMenus; ++m) {
        int x = TitleColumn(view_.tables, m);
        if (column >= x - 1 && column <= x + TitleLength(view_.tables, m)) return m;
    }
    return -1;
}

void Driver::MouseStep(std::string& key) {
    const console::ButtonPresses left = console::MousePresses(1);
    console::MouseStatus pointer{left.x, left.y, left.buttons};
    if (left.count == 0) pointer = console::MouseState();
    const int down = pointer.buttons, count = left.count;
    int row = pointer.y / rowHeight_ + 1, column = pointer.x / 8 + 1;
    // Only a right press made while the menu is shown cancels it; a button
    // still held (or let go) from before does nothing.
    const int rightPresses = console::MousePresses(2).count;

    if (down == 1 && (row != lastRow_ || column != lastColumn_ || count > 0)) {
        MousePressed(row, column);
    } else if (rightPresses > 0) {
        key = kEsc;
        int buttons = down;
        while ((buttons & 2) != 0) buttons = console::MouseState().buttons;
    }
    if ((down & 1) == 0 && armed_) MouseReleased(row, column, key);

    lastRow_ = row;
    lastColumn_ = column;
}

void Driver::MousePressed(int row, int column) {
    if (InItemZone(row, column)) {
        int under = row - 2;
        if (IsSelectable(view_.tables, menu_, under)) {
            item_ = under;
            armed_ = true;
        } else {
            item_ = view_.previousItem;
        }
    } else if (OnBoxFrame(row, column)) {
        item_ = view_.previousItem;  // the highlight stays where it is
    } else if (row == 1) {
        int menu = TitleAt(column);
        if (menu < 0) menu = menu_;
        item_ = 0;
        if (menu != menu_) {
            menu_ = menu;
            OpenMenu(view_, menu_, 0);
            item_ = 0;
            view_.previousItem = 0;
        }
        armed_ = true;
    } else {
        item_ = 0;
        armed_ = true;
    }
    MoveHighlight(view_, item_);
}

void Driver::MouseReleased(int row, int column, std::string& key) {
    armed_ = false;
    if (InItemZone(row, column)) {
        if (item_ != 0) key = kEnter;
    } else if (OnBoxFrame(row, column)) {
        // a release on the frame neither chooses nor cancels
    } else if (row == 1) {
        if (view_.width == 0 || !view_.hasSelectable) {
            key = kEnter;
        } else {
            item_ = 0;
            StepItem(+1);
            MoveHighlight(view_, item_);
        }
    } else {
        key = kEsc;
    }
}

}  // namespace
}  // namespace detail

MenuChoice PullDownMenu(const MenuTables& tables, const MenuChoice& from, const MenuScheme& scheme,
                        const std::function<void()>& whenShown) {
    int menu = static_cast<int>(Column(from.menu));
    int item = from.item;
    detail::Driver driver(tables, scheme, menu, item);
    std::string key = driver.Run(whenShown);
    return MenuChoice{static_cast<Menu>(menu), item, std::move(key)};
}

}  // namespace pulldown
