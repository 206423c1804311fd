// Choosing with the mouse: press, drag and release; clicks outside the
// menus and a right press made while they are shown cancel.
#include "pulldown_fixture.h"

namespace pulldown_test {
namespace {

constexpr int kLeft = host::MouseDriver::kLeft, kRight = host::MouseDriver::kRight;

class MouseTest : public PullDownTest {};

TEST_F(MouseTest, PressOnTitleDragOntoItemAndReleaseChoosesIt) {
    p().mouseAt(1, 36, kLeft);  // press on "Edit"
    p().idle(1);
    p().shot();
    p().mouseAt(5, 40, kLeft);  // drag onto "Delete Application"
    p().idle(1);
    p().shot();
    p().mouseAt(5, 40, 0);
    Result r = Run(1, 2);
    EXPECT_EQ(r.key, kEnter);
    EXPECT_EQ(r.menu, 3);
    EXPECT_EQ(r.item, 3);
    // While the button is held on the title, the Edit box shows with no
    // item highlighted.
    EXPECT_EQ(shot(0).at(2, 34).ch, 0xDA);
    for (int row = 3; row <= 15; ++row) EXPECT_NE(shot(0).at(row, 45).attr, kHighlight) << row;
    EXPECT_EQ(shot(1).at(5, 45).attr, kHighlight);
}

TEST_F(MouseTest, ReleaseOverSeparatorChoosesTheItemHighlightedBefore) {
    p().mouseAt(6, 40, kLeft);  // press on item 4
    p().idle(1);
    p().mouseAt(7, 40, kLeft);  // onto the separator (item 5)
    p().idle(1);
    p().shot();
    p().mouseAt(7, 40, 0);
    Result r = Run(3, 1);
    EXPECT_EQ(r.key, kEnter);
    EXPECT_EQ(r.item, 4);
    EXPECT_EQ(shot(0).at(6, 45).attr, kHighlight);
}

TEST_F(MouseTest, ReleaseOverSeparatorWithNothingHighlightedChoosesNothing) {
    p().mouseAt(20, 40, kLeft);  // press outside: no highlight
    p().idle(1);
    p().mouseAt(7, 40, kLeft);   // onto the separator
    p().idle(1);
    p().mouseAt(7, 40, 0);
    p().idle(1);
    p().key(27);
    Result r = Run(3, 1);
    EXPECT_EQ(r.key, kEsc);
    EXPECT_EQ(r.item, 0);
}

TEST_F(MouseTest, PressOnLockedItemArmsNothing) {
    LockEditMenu();
    p().mouseAt(4, 40, kLeft);
    p().idle(1);
    p().mouseAt(4, 40, 0);
    p().idle(1);
    p().key(27);
    Result r = Run(3, 0);
    EXPECT_EQ(r.key, kEsc);  // the release chose nothing
    EXPECT_EQ(r.item, 13);
}

TEST_F(MouseTest, ClickOnTitleOpensMenuWithFirstItemHighlighted) {
    p().click(1, 44);  // "Options"
    p().shot();
    p().key(27);
    Result r = Run(3, 4);
    EXPECT_EQ(r.key, kEsc);
    EXPECT_EQ(r.menu, 4);
    EXPECT_EQ(r.item, 1);
    EXPECT_EQ(shot(0).at(3, 45).attr, kHighlight);
}

TEST_F(MouseTest, ClickOnTitleBlanksAndOpenTitleKeepsTheMenu) {
    struct Case {
        int row, col, menu;
    };
    // The blank after "Edit" (39) belongs to it; 60 lies past all titles.
    const Case cases[] = {{1, 39, 3}, {1, 34, 3}, {1, 60, 2}, {1, 33, 2}, {1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        p().click(c.row, c.col);
        p().key(27);
        Result r = Run(2, 3);
        EXPECT_EQ(r.menu, c.menu);
        EXPECT_EQ(r.item, 1);
    }
}

TEST_F(MouseTest, ClickOnTitleOfMenuWithoutItemsChoosesIt) {
    for (int i = 1; i < pulldown::kRows; ++i) tables.texts[i][1] = "";
    p().click(1, 20);
    Result r = Run(3, 2);
    EXPECT_EQ(r.key, kEnter);
    EXPECT_EQ(r.menu, 1);
    EXPECT_EQ(r.item, 0);
}

TEST_F(MouseTest, ClickOutsideBarAndBoxCancels) {
    struct Case {
        int row, col;
    };
    // Below the box, right of it, just left of its frame, and on its shadow
    // (the Edit box's frame is columns 34 to 57, rows 2 to 16).
    const Case cases[] = {{20, 5}, {5, 70}, {5, 33}, {5, 58}, {17, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        p().click(c.row, c.col);
        Result r = Run(3, 2);
        EXPECT_EQ(r.key, kEsc);
        EXPECT_EQ(r.item, 0);
    }
}

TEST_F(MouseTest, ClickOnTheBoxFrameNeitherChoosesNorCancels) {
    struct Case {
        int row, col;
    };
    // Left and right frame, top and bottom line, a corner.
    const Case cases[] = {{5, 34}, {5, 57}, {2, 40}, {16, 40}, {16, 57}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        p().click(c.row, c.col);
        p().shot();
        p().key(27);
        Result r = Run(3, 2);
        EXPECT_EQ(r.key, kEsc);  // the key's, with the highlight still on item 2
        EXPECT_EQ(r.item, 2);
        EXPECT_EQ(p().shots.back().at(4, 45).attr, kHighlight);
    }
}

TEST_F(MouseTest, ItemZoneIsEveryHighlightedCell) {
    // From the blank after the left frame to the blank before the right one.
    for (int col : {35, 55, 56}) {
        SCOPED_TRACE(col);
        p().click(4, col);
        Result r = Run(3, 1);
        EXPECT_EQ(r.key, kEnter);
        EXPECT_EQ(r.item, 2);
    }
}

TEST_F(MouseTest, RightButtonCancelsOnceReleased) {
    p().mouseAt(5, 40, kRight);
    p().mouseAt(5, 40, 0);
    Result r = Run(3, 2);
    EXPECT_EQ(r.key, kEsc);
    EXPECT_EQ(r.item, 2);
    EXPECT_FALSE(p().mouse().hasQueued());  // it waited for the release
    EXPECT_EQ(p().mouse().counter(), 0);    // pointer shown as before
}

TEST_F(MouseTest, RightPressFromBeforeTheCallDoesNotCancel) {
    // A dialog saw the press (or did not look); the button may still be
    // held when the menu comes back, and is let go while it is shown.
    for (const bool releasedBefore : {false, true}) {
        SCOPED_TRACE(releasedBefore);
        p().mouseAt(5, 40, kRight);
        console::InKey();  // the press reaches the driver state before the call
        if (releasedBefore) {
            p().mouseAt(5, 40, 0);
            console::InKey();
        }
        p().idle(2);
        p().mouseAt(5, 40, 0);
        p().idle(2);
        p().key(13);
        Result r = Run(3, 2);
        EXPECT_EQ(r.key, kEnter);
        EXPECT_EQ(r.item, 2);
    }
}

TEST_F(MouseTest, KeysStillWorkWhileTheMouseIsIdle) {
    p().mouseAt(10, 10, 0);  // just a move
    p().idle(2);
    p().extended(80);
    p().key(13);
    Result r = Run(3, 1);
    EXPECT_EQ(r.key, kEnter);
    EXPECT_EQ(r.item, 2);
}

TEST_F(MouseTest, WithoutMouseFlagTheMouseIsNotRead) {
    scheme.mousePresent = false;
    p().click(20, 5);
    p().idle(2);
    p().key(13);
    Result r = Run(3, 2);
    EXPECT_EQ(r.key, kEnter);
    EXPECT_EQ(r.item, 2);
}

}  // namespace
}  // namespace pulldown_test
