// The list box's keys: the endings, Up and Down with and without a scroll
// bar, Page Up/Down, Home/End, the first-letter search and separators.
#include "listbox_fixture.h"

namespace {

// Each test queues its whole key script, including the key that ends the choice, before it opens
// the box, because the opening call returns only when the choice has ended. A shot queued between
// two keys photographs the screen as it stands at that point, so scrolling and highlight can be
// checked after the box has gone. The fixture carries the returned selection in current, so a
// second opening in the same test starts where the first one stopped unless the test sets it
// again. The parameterized suites run one key or letter per case from a given start.
struct Ending {
    const char* name;
    bool extended;
    std::uint8_t code;
    std::string expected;
};

class ListBoxEnding : public ListBoxTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(ListBoxEnding, KeyEndsTheChoice) {
    Names(5);
    current = 3;
    // Keys that do not end the choice come first and change nothing.
    p().key(' ');
    p().key('{');
    p().extended(scan::Ins);
    // The flag matters because the codes overlap: scan code 59 is F1, but 59 sent as a plain key
    // is the character ';'.
    if (GetParam().extended) p().extended(GetParam().code);
    else p().key(GetParam().code);
    OpenNames();
    EXPECT_EQ(key, GetParam().expected);
    EXPECT_EQ(current, 3);
    // The script being used up shows that the box read the three ignored keys and went on to the
    // ending key.
    EXPECT_TRUE(p().scriptDone());
    EXPECT_EQ(bench.platform->display().cells(), before);
}

// F1 comes back as "?", the same as the question mark key. F2 and F10 come back as two characters,
// a zero byte and then the scan code.
INSTANTIATE_TEST_SUITE_P(Keys, ListBoxEnding,
                         ::testing::Values(Ending{"Enter", false, 13, "\r"}, Ending{"Esc", false, 27, "\x1B"},
                                           Ending{"Tab", false, 9, "\t"}, Ending{"Question", false, '?', "?"},
                                           Ending{"F1", true, scan::F1, "?"}, Ending{"F2", true, scan::F2, Ext(60)},
                                           Ending{"F10", true, scan::F10, Ext(68)}),
                         [](const auto& entry) { return std::string(entry.param.name); });

TEST_F(ListBoxTest, UpAndDownWrapWithoutAScrollBar) {
    VideoList();
    current = 2;
    p().extended(scan::Down);
    p().shot();
    p().key(13);
    OpenVideo();
    EXPECT_EQ(current, 1);
    EXPECT_EQ(highlightedRow(3, 4, 45), 3);

    // Starts from entry 1, where the first opening ended, so Up has to wrap to entry 2.
    p().extended(scan::Up);
    p().key(13);
    OpenVideo();
    EXPECT_EQ(current, 2);
}

TEST_F(ListBoxTest, UpAndDownStopAtTheEndsWithAScrollBar) {
    // The window from row 6 to row 19 holds 14 names, so 19 names bring up the scroll bar.
    Names(19);
    current = 19;
    p().extended(scan::Down);
    p().key(13);
    OpenNames();
    EXPECT_EQ(current, 19);

    current = 1;
    p().extended(scan::Up);
    p().key(13);
    OpenNames();
    EXPECT_EQ(current, 1);
}

TEST_F(ListBoxTest, DownScrollsOneLineAtTheBottomOfTheWindow) {
    Names(19);
    // Entry 14 is on row 19, the last line, so Down has to move the window to entries 2 to 15.
    current = 14;
    p().extended(scan::Down);
    p().shot();
    p().extended(scan::Up);
    p().extended(scan::Up);
    p().shot();
    p().key(27);
    OpenNames();

    EXPECT_EQ(shotText(6, 22, 8, 0), "Name 2  ");
    EXPECT_EQ(shotText(19, 22, 8, 0), "Name 15 ");
    EXPECT_EQ(highlightedRow(6, 19, 30, 0), 19);
    // Moving up inside the window does not scroll.
    EXPECT_EQ(shotText(6, 22, 8, 1), "Name 2  ");
    // The two Ups go from entry 15 to 13; with entry 2 on row 6, entry 13 is on row 6 + 11 = 17.
    EXPECT_EQ(highlightedRow(6, 19, 30, 1), 17);
    // Esc hands back the entry the highlight had reached, not the one the box opened with.
    EXPECT_EQ(current, 13);
}

TEST_F(ListBoxTest, PageDownAndUpKeepTheHighlightRow) {
    Names(19);
    p().extended(scan::PgDn);
    p().shot();
    p().extended(scan::PgDn);
    p().extended(scan::PgUp);
    p().shot();
    p().key(13);
    OpenNames();

    // The last window starts at entry 19 - 14 + 1 = 6, so row and entry number happen to agree.
    // The blanks are added and cut so that one-digit and two-digit names both give eight
    // characters.
    for (int r = 6; r <= 19; ++r) EXPECT_EQ(shotText(r, 22, 8, 0), ("Name " + std::to_string(r) + "   ").substr(0, 8));
    EXPECT_EQ(highlightedRow(6, 19, 30, 0), 6);
    EXPECT_EQ(shotText(6, 22, 8, 1), "Name 1  ");
    EXPECT_EQ(highlightedRow(6, 19, 30, 1), 6);
    EXPECT_EQ(current, 1);
}

TEST_F(ListBoxTest, PageUpFromTheEndAndPageKeysWithoutScrolling) {
    Names(19);
    p().extended(scan::End);
    p().extended(scan::PgUp);
    p().key(13);
    OpenNames();
    // End shows entries 6 to 19 with the highlight on row 19. Page Up brings back entries 1 to 14
    // and keeps that row, which now holds entry 14.
    EXPECT_EQ(current, 14);  // the last line of the first window

    VideoList();
    current = 2;
    p().extended(scan::PgUp);
    p().extended(scan::PgDn);
    p().key(13);
    OpenVideo();
    EXPECT_EQ(current, 2);
}

TEST_F(ListBoxTest, HomeAndEnd) {
    Names(19);
    current = 9;
    p().extended(scan::End);
    p().shot();
    p().extended(scan::Home);
    p().shot();
    p().key(13);
    OpenNames();
    EXPECT_EQ(shotText(19, 22, 8, 0), "Name 19 ");
    EXPECT_EQ(shotText(6, 22, 8, 1), "Name 1  ");
    EXPECT_EQ(highlightedRow(6, 19, 30, 1), 6);
    EXPECT_EQ(current, 1);
}

struct Search {
    int start;
    char letter;
    int found;
};

class ListBoxSearch : public ListBoxTest, public ::testing::WithParamInterface<Search> {};

TEST_P(ListBoxSearch, FirstLetterFindsTheNextEntry) {
    entries = {"", "Alpha", "bravo", "Charlie", "Bob", "delta", "Baker"};
    current = GetParam().start;
    p().key(static_cast<std::uint8_t>(GetParam().letter));
    p().key(13);
    Open(5, 20, 10, 20);
    EXPECT_EQ(current, GetParam().found);
}

// The search begins behind the current entry and ignores case: from 2, 'B' passes over "bravo"
// itself and "Charlie" and stops at "Bob", entry 4.
INSTANTIATE_TEST_SUITE_P(Letters, ListBoxSearch,
                         ::testing::Values(Search{1, 'b', 2}, Search{2, 'B', 4}, Search{4, 'b', 6},
                                           Search{6, 'b', 2},   // wraps to the top once
                                           Search{5, 'a', 1},   // wraps to the first entry
                                           Search{1, 'a', 1},   // the only one
                                           Search{3, 'c', 3},   // only itself
                                           Search{3, 'z', 3},   // none
                                           Search{1, 'D', 5}));

TEST_F(ListBoxTest, SearchScrollsTheFoundEntryIntoView) {
    entries.assign(1, "");
    for (char c = 'A'; c < 'A' + 19; ++c) entries.push_back(std::string(1, c) + "-entry");
    p().key('s');  // the 19th: shown on the last line
    p().shot();
    // The window shows entries 6 to 19 by now, so entry 2 is out of view and the window has to
    // move up.
    p().key('b');  // above the window: shown on the first line
    p().shot();
    p().key(13);
    OpenNames();

    EXPECT_EQ(shotText(19, 22, 7, 0), "S-entry");
    EXPECT_EQ(highlightedRow(6, 19, 30, 0), 19);
    EXPECT_EQ(shotText(6, 22, 7, 1), "B-entry");
    EXPECT_EQ(highlightedRow(6, 19, 30, 1), 6);
    EXPECT_EQ(current, 2);
}

struct Skip {
    int start;
    std::uint8_t scan;
    int expected;
};

class ListBoxSeparators : public ListBoxTest, public ::testing::WithParamInterface<Skip> {};

// Up and Down step over lines; Home and End land on them.
TEST_P(ListBoxSeparators, OnlyUpAndDownSkipLines) {
    entries = {"", "-", "Alpha", "-", "-", "Beta", "Gamma", "-"};
    current = GetParam().start;
    p().extended(GetParam().scan);
    p().key(13);
    Open(5, 20, 10, 20);
    EXPECT_EQ(current, GetParam().expected);
}

// From 5, Up passes the lines at 4 and 3 and stops at 2. The seven entries need no scroll bar, yet
// Up from 2 does not wrap round to "Gamma" when only a line lies above.
INSTANTIATE_TEST_SUITE_P(Moves, ListBoxSeparators,
                         ::testing::Values(Skip{5, scan::Up, 2}, Skip{2, scan::Down, 5}, Skip{5, scan::Down, 6},
                                           Skip{2, scan::Up, 2},    // only lines above: stays
                                           Skip{6, scan::Down, 6},  // only lines below: stays
                                           Skip{5, scan::Home, 1}, Skip{2, scan::End, 7}));

TEST_F(ListBoxTest, PageDownLandsOnASeparator) {
    Names(19);
    entries[6] = "-";
    p().extended(scan::PgDn);
    p().key(13);
    OpenNames();
    EXPECT_EQ(current, 6);
    // The box rewrites "-" in the caller's own list as a line as wide as the field, here 35
    // characters.
    EXPECT_EQ(entries[6], std::string(35, '\xC4'));
}

}  // namespace
