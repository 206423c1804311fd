// The mouse driver: pointer position in mouse units (8 per column,
// rowHeight per row, cell (1,1) is (0,0)), the buttons down, press counts
// per button since the last query with the position of the last press, the
// nested show/hide counter and the limits that confine the pointer.
//
// The terminal (or a test script) queues reports; they are applied in
// order at the start of each poll pass (apply()). A press or a release
// ends the batch applied in one pass, so every press is seen as held by at
// least one poll before its release takes effect, and every release as up
// by at least one poll before the next press: a double click whose four
// reports came in one read is still two clicks.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

namespace host {

class MouseDriver {
public:
    // Button bits of the buttons-down values.
    static constexpr int kLeft = 1, kRight = 2, kMiddle = 4;

    void setPresent(bool present) { present_ = present; }
    bool present() const { return present_; }

    // Function 0: resets the driver; the pointer is hidden (counter -1).
    // Returns -1 when a mouse is present, else 0.
    int reset();
    // True once a program has reset the driver: a program that never does
    // (a keyboard-only one) has no use for mouse reports.
    bool inUse() const { return inUse_; }
    void show();   // counter + 1, never above 0
    void hide();   // counter - 1
    bool pointerVisible() const { return present_ && counter_ == 0; }
    // True once the terminal has reported where the pointer is (it tells
    // nothing before the first event); until then the pointer is not drawn.
    bool positionKnown() const { return positionKnown_; }
    // The terminal belonged to another program: where the pointer is now
    // is unknown until the next report.
    void forgetPosition() { positionKnown_ = false; ++version_; }
    // The buttons down as the applied reports left them.
    int buttonsDown() const { return buttons_ & 7; }
    int counter() const { return counter_; }

    // Function 3.
    void state(int& x, int& y, int& buttons);
    // Function 5 for button 1 (left), 2 (right), 3 (middle).
    void presses(int button, int& down, int& count, int& x, int& y);
    // Functions 7 and 8, in units.
    void limits(int minX, int minY, int maxX, int maxY);

    int rowHeight() const { return rowHeight_; }
    void setRowHeight(int h) { rowHeight_ = h > 0 ? h : 8; }

    // The pointer's text cell, 1-based.
    int pointerRow() const { return y_ / rowHeight_ + 1; }
    int pointerCol() const { return x_ / 8 + 1; }

    // A report from the terminal: the pointer cell and the buttons down
    // after the event.
    void queueReport(int row, int col, int buttons);
    bool hasQueued() const { return !queue_.empty(); }
    // Applies queued reports up to and including the next press or release.
    void apply();
    // Called once per key poll; a run of state() calls with no key poll in
    // between (a loop waiting for a release) applies reports itself.
    void notePoll() { statesSincePoll_ = 0; }
    // Called before such a state() applies reports: the platform reads what
    // input is waiting (for up to one tick while a button is held) so that
    // a wait for a release sees it arrive.
    void setInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }

    // Bumped whenever the pointer moves or is shown or hidden.
    std::uint64_t version() const { return version_; }

private:
    struct Report { int x, y, buttons; };
    void clampPosition();

    bool present_ = false;
    bool inUse_ = false;
    bool positionKnown_ = false;
    int counter_ = -1;
    int x_ = 0, y_ = 0, buttons_ = 0;
    int counts_[3] = {0, 0, 0};
    int pressX_[3] = {0, 0, 0}, pressY_[3] = {0, 0, 0};
    int minX_ = 0, minY_ = 0, maxX_ = 632, maxY_ = 192;
    int rowHeight_ = 8;
    int statesSincePoll_ = 0;
    std::deque<Report> queue_;
    std::function<void()> inputHook_;
    std::uint64_t version_ = 0;
};

}  // namespace host
