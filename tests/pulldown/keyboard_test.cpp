// Moving through the menus with the keyboard: arrows, hot letters,
// Alt+letter and Alt+digit, F1.
#include <functional>

#include "pulldown_fixture.h"

namespace pulldown_test {
namespace {

// Scan codes of the cursor keys and F1, queued with extended(), while Enter (13) and Esc (27) go
// through key(). kLeft and kRight are arrow keys here; the mouse tests give the same names to
// buttons in their own unnamed namespace.
constexpr std::uint8_t kUp = 72, kDown = 80, kHome = 71, kEnd = 79, kLeft = 75, kRight = 77, kF1 = 59;

// The tests queue all their input first and then call Run(menu, item), which works through it and
// returns the menu, item and closing key. A shot() queued between two keys records the screen as
// it stands at that point, so the order of the queue matters.
class KeyboardTest : public PullDownTest {};

TEST_F(KeyboardTest, ArrowsWrapAndSkipSeparatorsAndLockedItems) {
    struct Case {
        int start;
        std::vector<std::uint8_t> scans;
        std::vector<int> locked;  // Edit rows locked for this case
        int expected;
    };
    // Edit has 13 items with separators at 5 and 9. With 11 to 13 locked, End cannot stop at 13,
    // 12 or 11 and settles on 10; with 1 locked, Up from 2 wraps round to 13.
    const Case cases[] = {
        {1, {kUp}, {}, 13},           // first wraps to last
        {13, {kDown}, {}, 1},         // last wraps to first
        {4, {kDown}, {}, 6},          // over the separator at 5
        {6, {kUp}, {}, 4},
        {8, {kDown, kDown}, {}, 11},  // over the separator at 9
        {8, {kHome}, {}, 1},
        {2, {kEnd}, {}, 13},
        {4, {kDown}, {6, 7}, 8},      // over the separator and two locked items
        {8, {kUp}, {6, 7}, 4},
        {3, {kHome}, {1, 2}, 3},
        {3, {kEnd}, {11, 12, 13}, 10},
        {13, {kDown}, {1}, 2},
        {2, {kUp}, {1}, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " locked " << c.locked.size());
        // Fresh tables for each case, or the locks of earlier cases would pile up and change the
        // expected items.
        tables = StandardTables();
        // The first index is the item number, the second the menu; 3 is Edit.
        for (int row : c.locked) tables.states[row][3] = 1;
        for (std::uint8_t scan : c.scans) p().extended(scan);
        p().key(13);
        Result r = Run(3, c.start);
        EXPECT_EQ(r.key, kEnter);
        EXPECT_EQ(r.menu, 3);
        EXPECT_EQ(r.item, c.expected);
    }
}

// Item n stands on row n + 2. The first Down goes from item 3 to 4 (row 6), the second steps over
// the separator at 5 to item 6 (row 8).
TEST_F(KeyboardTest, HighlightFollowsTheArrows) {
    p().extended(kDown);
    p().shot();
    p().extended(kDown);
    p().shot();
    p().key(27);
    Run(3, 3);
    // Item 4 highlighted on row 6, item 3 back in the item attribute.
    EXPECT_EQ(shot(0).at(6, 40).attr, kHighlight);
    // A hot letter is drawn in kHotKey alone on the highlight and in 112 + kHotKey elsewhere in
    // the box, so the letter must be redrawn too when the highlight moves on.
    EXPECT_EQ(shot(0).at(6, 37).attr, kHotKey);  // r of "Arrange"
    EXPECT_EQ(shot(0).at(5, 40).attr, kBar);
    EXPECT_EQ(shot(0).at(5, 36).attr, 112 + kHotKey);
    EXPECT_EQ(shot(1).at(8, 40).attr, kHighlight);
    EXPECT_EQ(shot(1).at(6, 40).attr, kBar);
    EXPECT_EQ(shot(1).at(6, 37).attr, 112 + kHotKey);
}

TEST_F(KeyboardTest, LeftAndRightWrapAroundTheBar) {
    struct Case {
        int menu;
        std::uint8_t scan;
        int expectedMenu;
    };
    const Case cases[] = {{0, kLeft, 4}, {4, kRight, 0}, {2, kRight, 3}, {3, kLeft, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "menu " << c.menu << " scan " << int(c.scan));
        p().extended(c.scan);
        p().key(13);
        Result r = Run(c.menu, 2);
        EXPECT_EQ(r.menu, c.expectedMenu);
        EXPECT_EQ(r.item, 1);  // the first selectable item of the new menu
        EXPECT_EQ(r.key, kEnter);
    }
}

// The Options box starts at column 40, so columns 34 to 39 were covered by the Edit box alone and
// must show the pattern again. Row 17 is included because the Edit shadow reached it.
TEST_F(KeyboardTest, MovingToAnotherMenuRestoresTheFirstBoxAndTitle) {
    FillPattern();
    p().extended(kRight);
    p().shot();
    p().key(27);
    Run(3, 4);
    const host::Display& d = shot(0);
    for (int r = 2; r <= 17; ++r)
        for (int c = 34; c <= 39; ++c) EXPECT_EQ(d.at(r, c), Pattern(r, c)) << r << "," << c;
    for (int c = 34; c <= 39; ++c) EXPECT_EQ(d.at(1, c).attr, c == 35 ? 112 + kHotKey : kBar) << c;
    EXPECT_EQ(d.at(1, 41).attr, kHotKey);  // O of the selected Options
    EXPECT_EQ(d.at(3, 45).attr, kHighlight);
}

// The title block has a colour of its own, so deselecting it must bring back kTitleColour and not
// the bar attribute used for the other titles.
TEST_F(KeyboardTest, LeavingTheProgramTitleMenuRedrawsTheTitleBlock) {
    p().extended(kRight);
    p().shot();
    p().key(27);
    Run(0, 1);
    for (int c = 1; c <= 13; ++c) EXPECT_EQ(shot(0).at(1, c).attr, kTitleColour) << c;
    EXPECT_EQ(shot(0).at(1, 14).attr, kHighlight);
}

TEST_F(KeyboardTest, LettersPEAndOOpenTheirMenusFromAnyMenuWithABox) {
    struct Letter {
        std::function<void(probe::ProbePlatform&)> type;
        const char* name;
        int menu;
    };
    const Letter letters[] = {
        {[](probe::ProbePlatform& pp) { pp.key('p'); }, "p", 2},
        {[](probe::ProbePlatform& pp) { pp.key('E'); }, "E", 3},
        {[](probe::ProbePlatform& pp) { pp.key('o'); }, "o", 4},
        {[](probe::ProbePlatform& pp) { pp.alt('p'); }, "Alt+P", 2},
        {[](probe::ProbePlatform& pp) { pp.alt('e'); }, "Alt+E", 3},
        {[](probe::ProbePlatform& pp) { pp.alt('o'); }, "Alt+O", 4},
    };
    // The starting menus include the target itself, so reopening the menu that is already open is
    // covered as well.
    for (int from : {0, 1, 2, 3, 4}) {
        for (const Letter& l : letters) {
            SCOPED_TRACE(testing::Message() << l.name << " from menu " << from);
            l.type(p());
            p().key(27);
            // Starts on item 2, or on 1 in menu 0, which has a single item. From the other menus,
            // the expected item 1 therefore shows that the letter reset the highlight.
            Result r = Run(from, 2 - (from == 0));
            EXPECT_EQ(r.menu, l.menu);
            EXPECT_EQ(r.item, 1);
            EXPECT_EQ(r.key, kEsc);
        }
    }
}

TEST_F(KeyboardTest, TitleLettersWinOverPageNames) {
    p().key('p');  // "Projects" is item 3, but P reopens Page
    p().key(27);
    // Starting on 4 tells the outcomes apart: choosing "Projects" would return Enter with item 3,
    // while reopening Page leaves item 1 for Esc to report.
    Result r = Run(2, 4);
    EXPECT_EQ(r.key, kEsc);
    EXPECT_EQ(r.item, 1);
}

TEST_F(KeyboardTest, ItemHotLettersChooseOnTheNextPass) {
    struct Case {
        std::function<void(probe::ProbePlatform&)> type;
        const char* name;
        int menu;
        int item;
    };
    const Case cases[] = {
        {[](probe::ProbePlatform& pp) { pp.alt('a'); }, "Alt+A", 3, 1},
        {[](probe::ProbePlatform& pp) { pp.extended(30, true); }, "scan 30 with Alt", 3, 1},
        {[](probe::ProbePlatform& pp) { pp.key('i'); }, "i", 3, 2},
        {[](probe::ProbePlatform& pp) { pp.key('D'); }, "D", 3, 3},
        {[](probe::ProbePlatform& pp) { pp.key('r'); }, "r", 3, 4},
        {[](probe::ProbePlatform& pp) { pp.alt('r'); }, "Alt+R", 3, 4},
        {[](probe::ProbePlatform& pp) { pp.key('v'); }, "v", 4, 1},
        {[](probe::ProbePlatform& pp) { pp.key('c'); }, "c", 4, 2},
        {[](probe::ProbePlatform& pp) { pp.key('u'); }, "u", 2, 4},
        {[](probe::ProbePlatform& pp) { pp.alt('1'); }, "Alt+1", 2, 2},
        {[](probe::ProbePlatform& pp) { pp.extended(120, true); }, "extended 120 with Alt", 2, 2},
        {[](probe::ProbePlatform& pp) { pp.key('1'); }, "1", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.type(p());
        p().key('x');  // typed at once after the hot key
        // Starts on item 2 when item 1 is expected and on item 1 otherwise, so the result can come
        // only from the hot key and not from the starting highlight.
        Result r = Run(c.menu, 1 + (c.item == 1));
        EXPECT_EQ(r.key, kEnter);
        EXPECT_EQ(r.menu, c.menu);
        EXPECT_EQ(r.item, c.item);
        // The pass that returns reads no key: the one typed meanwhile is
        // left for what the choice opens.
        EXPECT_EQ(console::InKey(), "x");
    }
}

// Taken as the letter A, scan 30 would choose item 1 and return Enter. Esc with the starting item
// 2 shows that it was passed over.
TEST_F(KeyboardTest, ExtendedKeysWithoutAltAreNotLetters) {
    p().extended(30);  // scan code of A, but Alt not held
    p().extended(120);
    p().key(27);
    Result r = Run(3, 2);
    EXPECT_EQ(r.key, kEsc);
    EXPECT_EQ(r.item, 2);
}

// The positions named below are the key code less 119: 155 gives 36 and 200 gives 81.
TEST_F(KeyboardTest, AltKeysBeyondTheTableAndUnmatchedLettersDoNothing) {
    p().extended(155, true);  // Alt+Left on an enhanced keyboard: position 36, J
    p().extended(200, true);  // position 81: nothing
    p().alt('0');             // no page starts with 0
    p().key('x');
    p().key('-');
    p().key(27);
    Result r = Run(2, 3);
    EXPECT_EQ(r.key, kEsc);
    EXPECT_EQ(r.menu, 2);
    EXPECT_EQ(r.item, 3);
}

TEST_F(KeyboardTest, LockedEditMenuOffersOnlySystemSecurity) {
    LockEditMenu();
    for (std::uint8_t scan : {kUp, kDown, kHome, kEnd}) {
        SCOPED_TRACE(int(scan));
        p().extended(scan);
        p().key(13);
        // Item 0 means no item is given; the highlight then starts on the first one that can be
        // chosen, here 13, and each of the four keys leads back to it.
        Result r = Run(3, 0);
        EXPECT_EQ(r.item, 13);
    }
    // These belong to items 1 to 4. If one still worked, the call would return that item before
    // Enter was read.
    p().keys("aidr");  // hot letters of locked items
    p().key(13);
    Result r = Run(3, 1);  // a locked item gives way to System Security
    EXPECT_EQ(r.key, kEnter);
    EXPECT_EQ(r.item, 13);
}

// Two Downs reach item 3; the letter then puts the highlight back on item 1, which Enter returns.
// Had the letter been ignored, the result would be 3.
TEST_F(KeyboardTest, LetterOfTheOpenMenuReopensIt) {
    p().extended(kDown);
    p().extended(kDown);
    p().key('e');
    p().key(13);
    Result r = Run(3, 1);
    EXPECT_EQ(r.menu, 3);
    EXPECT_EQ(r.item, 1);
}

TEST_F(KeyboardTest, EmptyApplicationsMenuIgnoresLettersButNotArrows) {
    // Row 0 holds the titles and is left alone, so the menu keeps its place on the bar but has no
    // items. All three calls below use these tables.
    for (int i = 1; i < pulldown::kRows; ++i) tables.texts[i][1] = "";
    FillPattern();
    p().keys("peo");
    p().alt('p');
    p().extended(kDown);
    p().shot();
    p().key(13);
    Result r = Run(1, 2);
    EXPECT_EQ(r.key, kEnter);
    EXPECT_EQ(r.menu, 1);
    EXPECT_EQ(r.item, 2);  // unchanged
    // Only the title is selected; no box.
    for (int c = 14; c <= 27; ++c) EXPECT_EQ(shot(0).at(1, c).attr, kHighlight) << c;
    for (int c = 10; c <= 40; ++c) EXPECT_EQ(shot(0).at(2, c), Pattern(2, c)) << c;

    p().extended(kRight);
    p().key(27);
    r = Run(1, 2);
    EXPECT_EQ(r.menu, 2);
    EXPECT_EQ(r.item, 1);

    // Arriving by arrow looks for a first item and finds none, hence 0, whereas the first call
    // handed back the 2 it was given.
    p().extended(kLeft);
    p().key(13);
    r = Run(2, 3);
    EXPECT_EQ(r.menu, 1);
    EXPECT_EQ(r.item, 0);  // reached by Left: nothing highlighted
}

TEST_F(KeyboardTest, HelpAndCancelReturnWithTheCurrentItem) {
    struct Case {
        std::function<void(probe::ProbePlatform&)> type;
        std::string key;
    };
    const Case cases[] = {
        {[](probe::ProbePlatform& pp) { pp.extended(kF1); }, "?"},
        {[](probe::ProbePlatform& pp) { pp.key('?'); }, "?"},
        {[](probe::ProbePlatform& pp) { pp.key(27); }, kEsc},
        {[](probe::ProbePlatform& pp) { pp.key(13); }, kEnter},
    };
    for (const Case& c : cases) {
        // Moves from item 1 to 2 first, so that the returned item is shown to be the current one
        // and not the one passed in.
        p().extended(kDown);
        c.type(p());
        Result r = Run(4, 1);
        EXPECT_EQ(r.key, c.key);
        EXPECT_EQ(r.menu, 4);
        EXPECT_EQ(r.item, 2);
    }
}

TEST_F(KeyboardTest, ProgramTitleMenuHasAboutAsItsOnlyItem) {
    p().key(13);
    Result r = Run(0, 0);
    EXPECT_EQ(r.menu, 0);
    EXPECT_EQ(r.item, 1);
}

}  // namespace
}  // namespace pulldown_test
