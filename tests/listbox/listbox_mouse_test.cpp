// The list box's mouse: clicks and double clicks, the right button, the
// scroll-bar track, the thumb drag and the arrows.
#include "listbox_fixture.h"

namespace {

constexpr int kRight = host::MouseDriver::kRight;

// 19 names at row 5, column 20: entries on rows 6-19 from column 22, the
// scroll bar in column 58 (arrows on rows 6 and 19, track rows 7-18).

TEST_F(ListBoxTest, ClickHighlightsAnEntry) {
    Names(19);
    p().click(8, 30);
    p().shot();
    p().idle(20);
    p().key(27);
    OpenNames();
    EXPECT_EQ(highlightedRow(6, 19, 30), 8);
    EXPECT_EQ(shot(6, 30).attr, 112);
    EXPECT_EQ(key, "\x1B");
    EXPECT_EQ(current, 3);
}

TEST_F(ListBoxTest, SecondClickSoonAfterChoosesTheEntry) {
    Names(19);
    p().click(8, 30);
    p().click(8, 40);
    OpenNames();
    EXPECT_EQ(key, "\r");
    EXPECT_EQ(current, 3);
    EXPECT_EQ(bench.platform->display().cells(), before);
}

TEST_F(ListBoxTest, DoubleClickChoosesTheEntryOfTheFirstRelease) {
    Names(19);
    p().click(8, 30);
    p().click(11, 30);
    OpenNames();
    EXPECT_EQ(key, "\r");
    EXPECT_EQ(current, 3);
}

TEST_F(ListBoxTest, ClicksFarApartAreTwoClicks) {
    Names(19);
    p().click(8, 30);
    p().idle(15);
    p().click(9, 30);
    p().shot();
    p().key(27);
    OpenNames();
    EXPECT_EQ(highlightedRow(6, 19, 30), 9);
    EXPECT_EQ(key, "\x1B");
    EXPECT_EQ(current, 4);
}

TEST_F(ListBoxTest, DoubleClickReachesAcrossTwoLists) {
    Names(19);
    p().click(8, 30);
    p().key(27);
    OpenNames();
    ASSERT_EQ(current, 3);

    current = 1;
    p().click(12, 30);
    OpenNames();
    EXPECT_EQ(key, "\r");
    EXPECT_EQ(current, 3);
}

// The last release belongs to the session: the next program run (here a
// second session at the same time of day) starts without it.
TEST_F(ListBoxTest, AClickOfAnEarlierSessionIsNotHalfADoubleClick) {
    Names(19);
    p().click(8, 30);
    p().key(27);
    OpenNames();
    ASSERT_EQ(current, 3);

    probe::Bench next;
    current = 1;
    next.p().click(12, 30);
    next.p().key(27);
    OpenNames();
    EXPECT_EQ(key, "\x1B");
    EXPECT_EQ(current, 7);
}

TEST_F(ListBoxTest, RightButtonCancelsAnywhere) {
    for (auto [row, col] : {std::pair{8, 30}, std::pair{23, 5}}) {
        Names(19);
        current = 2;
        p().click(row, col, kRight);
        OpenNames();
        EXPECT_EQ(key, "\x1B") << row;
        EXPECT_EQ(current, 2) << row;
    }
}

TEST_F(ListBoxTest, RightButtonFromBeforeTheBoxOpenedDoesNotCancel) {
    // Held from the dialog before (and let go while the box is shown), or
    // pressed and let go before it opened.
    for (const bool releasedBefore : {false, true}) {
        SCOPED_TRACE(releasedBefore);
        Names(19);
        current = 2;
        p().mouseAt(8, 30, kRight);
        console::InKey();
        if (releasedBefore) {
            p().mouseAt(8, 30, 0);
            console::InKey();
        }
        p().idle(2);
        p().mouseAt(8, 30, 0);
        p().idle(2);
        p().key(13);
        OpenNames();
        EXPECT_EQ(key, "\r");
        EXPECT_EQ(current, 2);
    }
}

TEST_F(ListBoxTest, ClicksOutsideTheFrameAreIgnored) {
    Names(19);
    current = 2;
    p().click(23, 30);
    p().click(8, 70);
    p().click(8, 19);  // left of the frame
    p().idle(20);
    p().key(27);
    OpenNames();
    EXPECT_EQ(key, "\x1B");
    EXPECT_EQ(current, 2);
}

TEST_F(ListBoxTest, SeparatorsCannotBeClicked) {
    Names(19);
    entries[3] = "-";
    current = 2;
    p().click(8, 30);
    p().shot();
    p().idle(20);
    p().key(27);
    OpenNames();
    EXPECT_EQ(highlightedRow(6, 19, 30), 7);
    EXPECT_EQ(key, "\x1B");
    EXPECT_EQ(current, 2);
}

TEST_F(ListBoxTest, DoubleClickNeverChoosesASeparator) {
    // Only Home reaches a separator at the top; a double click there
    // chooses nothing.
    Names(19);
    entries[1] = "-";
    current = 1;
    p().click(6, 30);
    p().click(6, 30);
    p().idle(20);
    p().key(27);
    OpenNames();
    EXPECT_EQ(key, "\x1B");
    EXPECT_EQ(current, 1);
}

struct TrackClick {
    int start;
    int row;
    int expected;
};

class ListBoxTrack : public ListBoxTest, public ::testing::WithParamInterface<TrackClick> {};

TEST_P(ListBoxTrack, TrackClickPagesTowardsIt) {
    Names(19);
    current = GetParam().start;
    p().click(GetParam().row, 58);
    p().idle(20);
    p().key(27);
    OpenNames();
    EXPECT_EQ(current, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Track, ListBoxTrack,
                         ::testing::Values(TrackClick{19, 10, 14},  // above the thumb (row 18): Page Up
                                           TrackClick{1, 12, 6},    // below the thumb (row 7): Page Down
                                           TrackClick{1, 7, 1},     // on the thumb: nothing
                                           TrackClick{19, 18, 19}));

struct Drag {
    int start;
    int from;
    int to;
    int expected;
};

class ListBoxDrag : public ListBoxTest, public ::testing::WithParamInterface<Drag> {};

TEST_P(ListBoxDrag, ThumbDragSelectsByPosition) {
    Names(19);
    current = GetParam().start;
    p().mouseAt(GetParam().from, 58, 1);
    p().idle(1);
    p().mouseAt(GetParam().to, 58, 1);
    p().idle(1);
    p().shot();
    p().mouseAt(GetParam().to, 58, 0);
    p().idle(1);
    p().key(27);
    OpenNames();
    EXPECT_EQ(current, GetParam().expected);
    int expectedRow = GetParam().expected == 1 ? 6 : 19;
    EXPECT_EQ(highlightedRow(6, 19, 30), expectedRow);
}

INSTANTIATE_TEST_SUITE_P(Thumb, ListBoxDrag,
                         ::testing::Values(Drag{19, 18, 7, 1}, Drag{1, 7, 18, 19},
                                           Drag{1, 7, 24, 19},   // the pointer stays on the track
                                           Drag{19, 18, 2, 1}));

TEST_F(ListBoxTest, ArrowClickMovesToTheWindowEdgeThenOnByOne) {
    Names(19);
    p().click(19, 58);
    p().idle(20);
    p().key(27);
    OpenNames();
    EXPECT_EQ(current, 14);

    current = 19;  // window 6-19
    p().click(6, 58);
    p().idle(20);
    p().key(27);
    OpenNames();
    EXPECT_EQ(current, 6);
}

TEST_F(ListBoxTest, HoldingAnArrowKeepsScrolling) {
    Names(19);
    p().mouseAt(19, 58, 1);
    p().idle(100);
    p().shot();
    p().mouseAt(19, 58, 0);
    p().idle(1);
    p().key(27);
    OpenNames();
    EXPECT_EQ(current, 19);
    EXPECT_EQ(shotText(6, 22, 8), "Name 6  ");
}

// Held for a whole minute the arrow keeps stepping, every other tick: a
// held button keeps each wait for input to one tick.
TEST_F(ListBoxTest, HoldingAnArrowForAMinuteKeepsScrolling) {
    Names(900);
    p().mouseAt(19, 58, 1);
    p().idle(1092);
    p().mouseAt(19, 58, 0);
    p().idle(1);
    p().key(27);
    OpenNames();
    EXPECT_GT(current, 500);
    EXPECT_LT(current, 600);
}

TEST_F(ListBoxTest, BottomFrameRowStepsDownWithAScrollBarOnly) {
    Names(19);
    p().click(20, 30);
    p().idle(20);
    p().key(27);
    OpenNames();
    EXPECT_EQ(current, 2);

    VideoList();
    current = 1;
    p().click(5, 45);
    p().idle(20);
    p().key(27);
    OpenVideo();
    EXPECT_EQ(current, 1);
}

TEST_F(ListBoxTest, APressInsideKeepsThePointerInTheFrame) {
    // Dragged far below the box, the pointer stops on the bottom frame row,
    // which steps the selection down.
    Names(19);
    p().mouseAt(10, 30, 1);
    p().idle(1);
    p().mouseAt(24, 30, 1);
    p().idle(1);
    p().mouseAt(24, 30, 0);
    p().idle(1);
    p().key(27);
    OpenNames();
    EXPECT_EQ(current, 6);
}

TEST_F(ListBoxTest, DraggingOverEntriesFollowsThePointer) {
    Names(19);
    p().mouseAt(7, 30, 1);
    p().idle(1);
    p().mouseAt(12, 30, 1);
    p().idle(1);
    p().shot();
    p().mouseAt(12, 30, 0);
    p().idle(20);
    p().key(27);
    OpenNames();
    EXPECT_EQ(highlightedRow(6, 19, 30), 12);
    EXPECT_EQ(current, 7);
}

}  // namespace
