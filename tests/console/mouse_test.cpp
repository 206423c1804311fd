/*
 * Feeds scripted mouse events to the console's mouse calls. A queued event has no effect until
 * InKey reads it, so tests that queue input call InKey before they query position or buttons.
 * Answers are in pixels, eight to a cell and counted from 0, while scripts and limits take row
 * then column, counted from 1.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "headless_fixture.h"

using testing_support::HeadlessMenuDir;

namespace {

TEST(MouseTest, WithoutAMouseEveryQueryIsZero) {
    HeadlessMenuDir dir({.colour = true, .mouse = false, .rows = 25});
    EXPECT_FALSE(console::MouseReset());
    dir.platform().click(3, 3);
    console::InKey();
    const console::MouseStatus s = console::MouseState();
    EXPECT_EQ(s.x + s.y + s.buttons, 0);
    const console::ButtonPresses p = console::MousePresses(1);
    EXPECT_EQ(p.buttons + p.count + p.x + p.y, 0);
}

TEST(MouseTest, HideAndShowNest) {
    HeadlessMenuDir dir;
    ASSERT_TRUE(console::MouseReset());
    host::MouseDriver& m = dir.platform().mouse();
    EXPECT_FALSE(m.pointerVisible());  // hidden after reset
    console::MouseShow();
    EXPECT_TRUE(m.pointerVisible());
    // Hides are counted: after two of them the first show leaves the pointer hidden and the second
    // brings it back.
    console::MouseHide();
    console::MouseHide();
    console::MouseShow();
    EXPECT_FALSE(m.pointerVisible());
    console::MouseShow();
    EXPECT_TRUE(m.pointerVisible());
    console::MouseShow();  // never above visible
    // The surplus show before this was not saved up, so one hide is enough.
    console::MouseHide();
    EXPECT_FALSE(m.pointerVisible());
}

TEST(MouseTest, PressCountsAreClearedByTheQuery) {
    HeadlessMenuDir dir;
    console::MouseReset();
    dir.platform().click(4, 11);
    console::InKey();  // the press is applied
    console::ButtonPresses p = console::MousePresses(1);
    EXPECT_EQ(p.count, 1);
    EXPECT_EQ(p.buttons, 1);
    EXPECT_EQ(p.x, 80);  // column 11 -> (11 - 1) * 8
    EXPECT_EQ(p.y, 24);  // row 4 -> (4 - 1) * 8
    EXPECT_EQ(console::MousePresses(1).count, 0);
    console::InKey();
    console::InKey();  // the release is applied
    p = console::MousePresses(1);
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.buttons, 0);
    EXPECT_EQ(console::MousePresses(2).count, 0);
}

TEST(MouseTest, APressAndItsReleaseInOneReadAreSeenAsHeldFirst) {
    HeadlessMenuDir dir;
    console::MouseReset();
    // Both events are queued with no wait between them, yet one InKey applies only the press. A
    // caller that polls once per read therefore still sees a short click.
    dir.platform().mouseAt(2, 2, 1);
    dir.platform().mouseAt(2, 2, 0);
    console::InKey();
    EXPECT_EQ(console::MouseState().buttons, 1);
    console::InKey();
    EXPECT_EQ(console::MouseState().buttons, 0);
}

TEST(MouseTest, LimitsConfineThePointer) {
    HeadlessMenuDir dir;
    console::MouseReset();
    console::MouseLimits(1, 1, 25, 80);
    dir.platform().mouseAt(30, 90, 0);  // beyond the screen
    console::InKey();
    console::MouseStatus s = console::MouseState();
    // The pointer stops at the limits: column 80 gives (80 - 1) * 8 = 632 and row 25 gives (25 -
    // 1) * 8 = 192.
    EXPECT_EQ(s.x, 632);
    EXPECT_EQ(s.y, 192);
    // New limits move a pointer that is outside them at once, without an InKey: column 12 gives 88
    // and row 6 gives 40.
    console::MouseLimits(5, 10, 6, 12);
    s = console::MouseState();
    EXPECT_EQ(s.x, 88);
    EXPECT_EQ(s.y, 40);
}

}  // namespace
