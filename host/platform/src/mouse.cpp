/*
 * Queues mouse reports until apply() turns them into a position, button bits and press counts,
 * which state() and presses() then read. Without a mouse present the queries answer zeros and
 * reports are dropped.
 */
#include "host/mouse.h"

#include <algorithm>

namespace host {

int MouseDriver::reset() {
    inUse_ = true;
    counter_ = -1;
    buttons_ = 0;
    for (int i = 0; i < 3; ++i) counts_[i] = pressX_[i] = pressY_[i] = 0;
    ++version_;
    return present_ ? -1 : 0;
}

void MouseDriver::show() {
    if (!present_) return;
    // The counter stops at 0, so extra shows are not saved up against later hides.
    if (counter_ < 0) ++counter_;
    ++version_;
}

void MouseDriver::hide() {
    if (!present_) return;
    --counter_;
    ++version_;
}

void MouseDriver::state(int& x, int& y, int& buttons) {
    if (!present_) { x = y = buttons = 0; return; }
    // The first call only reads; a repeated one runs the hook and applies waiting reports, so a
    // loop that asks for nothing but the state still sees changes.
    if (statesSincePoll_++ > 0) {
        if (inputHook_) inputHook_();
        apply();
    }
    x = x_;
    y = y_;
    buttons = buttons_ & 7;
}

void MouseDriver::presses(int button, int& down, int& count, int& x, int& y) {
    if (!present_ || button < 1 || button > 3) { down = count = x = y = 0; return; }
    int i = button - 1;
    down = buttons_ & 7;
    count = counts_[i];
    x = pressX_[i];
    y = pressY_[i];
    counts_[i] = 0;
}

void MouseDriver::limits(int minX, int minY, int maxX, int maxY) {
    if (!present_) return;
    minX_ = std::min(minX, maxX);
    maxX_ = std::max(minX, maxX);
    minY_ = std::min(minY, maxY);
    maxY_ = std::max(minY, maxY);
    clampPosition();
}

void MouseDriver::clampPosition() {
    x_ = std::clamp(x_, minX_, maxX_);
    y_ = std::clamp(y_, minY_, maxY_);
    ++version_;
}

void MouseDriver::queueReport(int row, int col, int buttons) {
    if (!present_) return;
    queue_.push_back(Report{(col - 1) * 8, (row - 1) * rowHeight_, buttons & 7});
}

void MouseDriver::apply() {
    while (!queue_.empty()) {
        Report r = queue_.front();
        queue_.pop_front();
        x_ = r.x;
        y_ = r.y;
        positionKnown_ = true;
        clampPosition();
        // The bits newly down: with 1 held, a report of 3 gives 3 & ~1 = 2, so only counts_[1]
        // rises.
        int pressed = r.buttons & ~buttons_;
        const bool changed = r.buttons != buttons_;
        buttons_ = r.buttons;
        for (int i = 0; i < 3; ++i) {
            if (pressed & (1 << i)) {
                ++counts_[i];
                pressX_[i] = x_;
                pressY_[i] = y_;
            }
        }
        // A press and its release queued together must be seen by separate calls.
        if (changed) break;
    }
}

}  // namespace host
