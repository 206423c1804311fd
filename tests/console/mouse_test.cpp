#include <gtest/gtest.h>

#include "console/console.h"
#include "headless_fixture.h"

using testing_support::HeadlessMenuDir;

namespace {

TEST(MouseTest, WithoutAMouseEveryQueryIsZero) {
    HeadlessMenuDir dir({.colour = true, .mouse = false, .rows = 25});
    EXPECT_EQ(console::MouseReset(), 0);
    dir.platform().click(3, 3);
    console::InKey();
    int x = 9, y = 9, b = 9, down = 9, count = 9;
    console::MouseState(x, y, b);
    EXPECT_EQ(x + y + b, 0);
    console::MousePresses(1, down, count, x, y);
    EXPECT_EQ(down + count + x + y, 0);
}

TEST(MouseTest, HideAndShowNest) {
    HeadlessMenuDir dir;
    ASSERT_EQ(console::MouseReset(), -1);
    host::MouseDriver& m = dir.platform().mouse();
    EXPECT_FALSE(m.pointerVisible());  // hidden after reset
    console::MouseShow();
    EXPECT_TRUE(m.pointerVisible());
    console::MouseHide();
    console::MouseHide();
    console::MouseShow();
    EXPECT_FALSE(m.pointerVisible());
    console::MouseShow();
    EXPECT_TRUE(m.pointerVisible());
    console::MouseShow();  // never above visible
    console::MouseHide();
    EXPECT_FALSE(m.pointerVisible());
}

TEST(MouseTest, PressCountsAreClearedByTheQuery) {
    HeadlessMenuDir dir;
    console::MouseReset();
    dir.platform().click(4, 11);
    int down, count, x, y;
    console::InKey();  // the press is applied
    console::MousePresses(1, down, count, x, y);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(down, 1);
    EXPECT_EQ(x, 80);  // column 11 -> (11 - 1) * 8
    EXPECT_EQ(y, 24);  // row 4 -> (4 - 1) * 8
    console::MousePresses(1, down, count, x, y);
    EXPECT_EQ(count, 0);
    console::InKey();
    console::InKey();  // the release is applied
    console::MousePresses(1, down, count, x, y);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(down, 0);
    console::MousePresses(2, down, count, x, y);
    EXPECT_EQ(count, 0);
}

TEST(MouseTest, APressAndItsReleaseInOneReadAreSeenAsHeldFirst) {
    HeadlessMenuDir dir;
    console::MouseReset();
    dir.platform().mouseAt(2, 2, 1);
    dir.platform().mouseAt(2, 2, 0);
    console::InKey();
    int x, y, b;
    console::MouseState(x, y, b);
    EXPECT_EQ(b, 1);
    console::InKey();
    console::MouseState(x, y, b);
    EXPECT_EQ(b, 0);
}

TEST(MouseTest, LimitsConfineThePointer) {
    HeadlessMenuDir dir;
    console::MouseReset();
    console::MouseLimits(1, 1, 25, 80);
    dir.platform().mouseAt(30, 90, 0);  // beyond the screen
    console::InKey();
    int x, y, b;
    console::MouseState(x, y, b);
    EXPECT_EQ(x, 632);
    EXPECT_EQ(y, 192);
    console::MouseLimits(5, 10, 6, 12);
    console::MouseState(x, y, b);
    EXPECT_EQ(x, 88);
    EXPECT_EQ(y, 40);
}

}  // namespace
