// What the list box draws: frame, entries, highlight, shadow, scroll bar
// and thumb, and the screen given back on return.
#include "listbox_fixture.h"

namespace {

TEST_F(ListBoxTest, VideoListFrameEntriesAndShadow) {
    VideoList();
    p().shot();
    p().key(27);
    OpenVideo();

    EXPECT_EQ(shotText(2, 41, 14), "\xC9" + std::string(12, '\xCD') + "\xBB");
    EXPECT_EQ(shotText(3, 41, 14), "\xBA Monochrome \xBA");
    EXPECT_EQ(shotText(4, 41, 14), "\xBA Color      \xBA");
    EXPECT_EQ(shotText(5, 41, 14), "\xC8" + std::string(12, '\xCD') + "\xBC");
    for (int r = 2; r <= 5; ++r) {
        EXPECT_EQ(shot(r, 41).attr, 112) << r;
        EXPECT_EQ(shot(r, 54).attr, 112) << r;
    }
    for (int c = 42; c <= 53; ++c) {
        EXPECT_EQ(shot(3, c).attr, 15) << c;
        EXPECT_EQ(shot(4, c).attr, 112) << c;
    }
    // Shadow: two columns at the right from the first entry row down, and
    // the row below the box from its third column; characters stay.
    for (int r = 3; r <= 6; ++r)
        for (int c = 55; c <= 56; ++c) {
            EXPECT_EQ(shot(r, c).attr, 8) << r << "," << c;
            EXPECT_EQ(shot(r, c).ch, pattern(r, c).ch);
        }
    for (int c = 43; c <= 54; ++c) EXPECT_EQ(shot(6, c).attr, 8) << c;
    EXPECT_EQ(shot(6, 42).attr, pattern(6, 42).attr);
    EXPECT_EQ(shot(2, 55).attr, pattern(2, 55).attr);
    EXPECT_EQ(shot(7, 56).attr, pattern(7, 56).attr);
    EXPECT_EQ(shot(3, 57).attr, pattern(3, 57).attr);

    EXPECT_EQ(bench.platform->shots[0].cursorRow(), 3);
    EXPECT_EQ(bench.platform->shots[0].cursorCol(), 43);

    EXPECT_EQ(key, "\x1B");
    EXPECT_EQ(current, 1);
    EXPECT_EQ(maxRow, 22);
    EXPECT_EQ(bench.platform->display().cells(), before);
}

TEST_F(ListBoxTest, MaxRowBelowTheScreenIsLowered) {
    VideoList();
    p().key(27);
    Open(2, 41, 10, 40);
    EXPECT_EQ(maxRow, 22);
}

struct Fit {
    int names;
    bool scrollBar;
};

class ListBoxFit : public ListBoxTest, public ::testing::WithParamInterface<Fit> {};

TEST_P(ListBoxFit, FourteenNamesFitFifteenScroll) {
    Names(GetParam().names);
    p().shot();
    p().key(27);
    OpenNames();

    // T = 6 and B = 19 either way; the bottom frame is on row 20.
    EXPECT_EQ(shot(5, 20).ch, 0xC9);
    EXPECT_EQ(shot(20, 20).ch, 0xC8);
    EXPECT_EQ(shot(20, 58).ch, 0xBC);
    EXPECT_EQ(shotText(19, 22, 8), "Name 14 ");
    if (GetParam().scrollBar) {
        EXPECT_EQ(shot(6, 58).ch, 0x18);
        EXPECT_EQ(shot(19, 58).ch, 0x19);
        EXPECT_EQ(shot(7, 58).ch, 0x08);  // thumb for the first entry
        for (int r = 8; r <= 18; ++r) EXPECT_EQ(shot(r, 58).ch, 0xB2) << r;
    } else {
        for (int r = 6; r <= 19; ++r) EXPECT_EQ(shot(r, 58).ch, 0xBA) << r;
    }
    for (int r = 6; r <= 20; ++r) EXPECT_EQ(shot(r, 58).attr, 112) << r;
    EXPECT_EQ(bench.platform->display().cells(), before);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListBoxFit, ::testing::Values(Fit{14, false}, Fit{15, true}, Fit{19, true}));

TEST_F(ListBoxTest, ThumbFollowsTheSelection) {
    Names(19);
    p().extended(scan::End);
    p().shot();
    p().key(27);
    OpenNames();

    EXPECT_EQ(shot(18, 58).ch, 0x08);
    for (int r = 7; r <= 17; ++r) EXPECT_EQ(shot(r, 58).ch, 0xB2) << r;
    EXPECT_EQ(shotText(6, 22, 8), "Name 6  ");
    EXPECT_EQ(highlightedRow(6, 19, 30), 19);
    EXPECT_EQ(current, 19);
}

TEST_F(ListBoxTest, InitialSelectionBelowTheWindowShowsOnTheLastLine) {
    Names(19);
    current = 17;
    p().shot();
    p().key(27);
    OpenNames();
    EXPECT_EQ(shotText(19, 22, 8), "Name 17 ");
    EXPECT_EQ(highlightedRow(6, 19, 30), 19);
    EXPECT_EQ(current, 17);
}

TEST_F(ListBoxTest, SelectionOutsideTheListStartsAtTheFirst) {
    for (int start : {0, 3, 40}) {
        VideoList();
        current = start;
        p().key(27);
        OpenVideo();
        EXPECT_EQ(current, 1) << start;
    }
}

TEST_F(ListBoxTest, SeparatorsBecomeLinesInTheCallersArray) {
    entries = {"", "Alpha", "-", "Beta", "", "Gamma"};
    p().shot();
    p().key(27);
    Open(5, 20, 10, 20);

    EXPECT_EQ(entries[1], "Alpha");
    EXPECT_EQ(entries[2], std::string(10, '\xC4'));
    EXPECT_EQ(entries[4], "");
    EXPECT_EQ(shotText(7, 22, 11), std::string(10, '\xC4') + " ");
    EXPECT_EQ(shotText(8, 22, 11), "Beta       ");
    EXPECT_EQ(shotText(9, 22, 11), std::string(11, ' '));  // empty entry: a blank line
    EXPECT_EQ(shotText(10, 22, 11), "Gamma      ");
}

TEST_F(ListBoxTest, LongEntriesAreCutToTheField) {
    entries = {"", "A name that is much longer than the field"};
    p().shot();
    p().key(27);
    Open(2, 41, 10, 0);
    EXPECT_EQ(shotText(3, 43, 12), "A name that\xBA");
}

}  // namespace

namespace {

// Opened too low for its list, the box keeps one entry row and a bar with
// no room for a thumb; it still works and gives the screen back.
TEST_F(ListBoxTest, BoxTooLowForItsListStillOpensAndCloses) {
    for (int n : {1, 2}) {
        Names(n);
        current = n;
        p().shot();
        p().key(13);
        Open(22, 10, 10, 0);
        EXPECT_EQ(key, "\r") << n;
        EXPECT_EQ(current, n);
        EXPECT_EQ(shot(22, 10, bench.platform->shots.size() - 1).ch, 0xC9) << n;  // frame over row 23
        EXPECT_EQ(shot(24, 10, bench.platform->shots.size() - 1).ch, 0xC8) << n;  // and under it
        EXPECT_EQ(bench.platform->display().cells(), before);
    }
}

}  // namespace

namespace {

// A box laid out for 40 rows on a screen that shrinks to 24 under it opens
// again for 24 rows: it scrolls, and keeps clear of the last row.
TEST_F(ListBoxTest, ABoxOnAScreenThatShrinksOpensAgainForItsRows) {
    p().setDisplaySize(40, 80);
    console::SetLineCount(40);
    console::WriteText(std::string(80, '='), 40, 1, 0x70);
    Names(19);
    current = 19;
    p().shot();
    p().resizeTo(24, 80);
    p().idle(1);
    p().shot();
    p().key(13);
    Open(5, 20, 35, 0);
    EXPECT_EQ(current, 19);
    EXPECT_EQ(shotText(25, 20, 39), "\xC8" + std::string(37, '\xCD') + "\xBC");  // at 40 rows: no scroll bar
    // At 24 rows: entries down to row 20, the frame on 21, the shadow on 22.
    EXPECT_EQ(shotText(21, 20, 39, 1), "\xC8" + std::string(37, '\xCD') + "\xBC");
    EXPECT_EQ(shotText(20, 22, 7, 1), "Name 19");
    EXPECT_EQ(shot(20, 22, 1).attr, 15);
    EXPECT_EQ(shotText(24, 1, 80, 1), std::string(80, '='));
    EXPECT_EQ(bench.platform->display().rows(), 24);
    EXPECT_EQ(bench.platform->rowText(24), std::string(80, '='));
    EXPECT_EQ(bench.platform->display().at(21, 20), pattern(21, 20));  // closed, the box gives the screen back
}

}  // namespace
