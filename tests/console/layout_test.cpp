// The screen laid out again when the display's row count changes while the
// program waits for input: the pop-ups stay as they are, the screen under
// them follows the new height, and each pop-up's saved area holds what is
// under it now.
#include <gtest/gtest.h>

#include "console/console.h"
#include "headless_fixture.h"

using testing_support::HeadlessMenuDir;
using testing_support::HeadlessOptions;

namespace {

constexpr int kDesk = 0x17, kStatus = 0x70, kBox = 0x4F;

struct LayoutTest : ::testing::Test {
    HeadlessMenuDir dir{HeadlessOptions{true, true, 40}};
    host::HeadlessPlatform& p() { return dir.platform(); }
    host::Display& screen() { return p().display(); }
    std::string row(int r) { return p().rowText(r); }

    // A desktop of "." with a status line on the last row.
    void drawBase(int from, int rows) {
        for (int r = from; r < rows; ++r) console::WriteText(std::string(80, '.'), r, 1, kDesk);
        console::WriteText("STATUS" + std::string(74, ' '), rows, 1, kStatus);
    }
    // The display takes rows; the next poll lays the screen out for them.
    void resize(int rows) {
        p().setDisplaySize(rows, 80);
        p().idle(1);
        EXPECT_EQ(console::InKey(), "");
    }
};

TEST_F(LayoutTest, APopUpStaysAndTheScreenUnderItFollowsTheHeight) {
    console::SetLineCount(40);
    console::WriteText("TITLE", 1, 1, 0x70);
    drawBase(2, 40);
    console::SaveArea under;
    console::SaveScreenRect(5, 10, 30, 20, under);  // a tall box, down to row 30
    for (int r = 5; r <= 30; ++r) console::WriteText("###########", r, 10, kBox);
    int followed = 0;
    const console::ScreenLayout layout([&](int from, int rows) {
        ++followed;
        EXPECT_EQ(from, 40);
        EXPECT_EQ(rows, 24);
    });

    resize(24);
    EXPECT_EQ(followed, 1);
    ASSERT_EQ(screen().rows(), 24);
    EXPECT_EQ(row(1).substr(0, 5), "TITLE");
    EXPECT_EQ(row(24).substr(0, 6), "STATUS");
    EXPECT_EQ(row(23).substr(0, 9), ".........");
    EXPECT_EQ(row(23).substr(9, 11), "###########");  // the box keeps its cells
    EXPECT_EQ(screen().at(23, 10).attr, kBox);
    EXPECT_EQ(console::QueryVideoState(), 24);

    // Closed, the box gives back the screen laid out for 24 rows.
    console::RestoreScreenRect(5, 10, 30, 20, under);
    EXPECT_EQ(row(23), std::string(80, '.'));
    EXPECT_EQ(row(24).substr(0, 6), "STATUS");
}

TEST_F(LayoutTest, ATallerScreenGainsRowsTheNewestLayoutFills) {
    p().setDisplaySize(24, 80);
    console::SetLineCount(24);
    ASSERT_EQ(screen().rows(), 24);
    drawBase(2, 24);
    console::SaveArea under;
    console::SaveScreenRect(20, 1, 23, 80, under);  // saved down to the row above the last
    console::WriteText("BOX", 21, 30, kBox);
    const console::ScreenLayout outer([&](int, int) { ADD_FAILURE() << "an older layout was asked"; });
    const console::ScreenLayout inner([&](int from, int rows) { drawBase(from, rows); });

    resize(30);
    ASSERT_EQ(screen().rows(), 30);
    EXPECT_EQ(row(21).substr(29, 3), "BOX");
    for (int r = 24; r < 30; ++r) EXPECT_EQ(row(r), std::string(80, '.')) << r;
    EXPECT_EQ(row(30).substr(0, 6), "STATUS");
    console::RestoreScreenRect(20, 1, 23, 80, under);
    EXPECT_EQ(row(21), std::string(80, '.'));
    EXPECT_EQ(row(30).substr(0, 6), "STATUS");
}

TEST_F(LayoutTest, NestedPopUpsComeBackInTheirOrderAndAForgottenAreaIsLetGo) {
    console::SetLineCount(40);
    drawBase(2, 40);
    console::SaveArea first;
    console::SaveScreenRect(3, 1, 10, 40, first);
    console::WriteText(std::string(40, 'A'), 4, 1, kBox);
    {
        console::SaveArea dropped;  // a pop-up that ends without putting back
        console::SaveScreenRect(4, 30, 4, 50, dropped);
    }
    console::SaveArea second;
    console::SaveScreenRect(4, 20, 6, 60, second);
    console::WriteText(std::string(41, 'B'), 4, 20, kBox);

    resize(24);
    EXPECT_EQ(row(4).substr(0, 19), std::string(19, 'A'));
    EXPECT_EQ(row(4).substr(19, 41), std::string(41, 'B'));
    console::RestoreScreenRect(4, 20, 6, 60, second);
    EXPECT_EQ(row(4).substr(0, 40), std::string(40, 'A'));
    EXPECT_EQ(row(4).substr(40), std::string(40, '.'));
    console::RestoreScreenRect(3, 1, 10, 40, first);
    EXPECT_EQ(row(4), std::string(80, '.'));
    EXPECT_EQ(row(24).substr(0, 6), "STATUS");
}

TEST_F(LayoutTest, BelowTheSmallestSizeKeysAreDroppedAndEscLeavesWhereAllowed) {
    console::SetLineCount(40);
    p().setDisplaySize(20, 70);
    p().keys("ab");
    p().idle(1);
    EXPECT_EQ(console::InKey(), "");
    EXPECT_EQ(console::InKey(), "");
    EXPECT_EQ(screen().rows(), 40);  // the screen waits as it was

    console::AllowLeaveWhileSmall(false);
    p().key(27);
    p().idle(1);
    EXPECT_EQ(console::InKey(), "");
    console::AllowLeaveWhileSmall(true);
    p().key(27);
    EXPECT_THROW(console::InKey(), console::LeaveAsked);

    p().setDisplaySize(24, 80);
    p().key('c');
    EXPECT_EQ(console::InKey(), "c");
    EXPECT_EQ(screen().rows(), 24);
}

}  // namespace
