// The bar, the drop-down boxes and their shadows, and what the driver
// leaves behind.
#include "pulldown_fixture.h"

namespace pulldown_test {
namespace {

using console::Cp437;

class DrawingTest : public PullDownTest {};

TEST_F(DrawingTest, BarPlacesTitlesTwoBlanksApartWithTitleBlockAndHotLetters) {
    FillPattern();
    console::Locate(9, 33);
    pulldown::DrawMenuBar(tables, kBar);

    EXPECT_EQ(p().rowText(1).substr(0, 48), " kARVO v4.50  Applications  Page  Edit  Options ");
    EXPECT_EQ(p().rowText(1).substr(48), std::string(32, ' '));
    for (int c = 1; c <= 80; ++c) {
        int expected = c <= 13 ? kTitleColour : kBar;
        if (c == 29 || c == 35 || c == 41) expected = 112 + kHotKey;  // P, E, O
        EXPECT_EQ(cell(1, c).attr, expected) << "column " << c;
    }
    EXPECT_EQ(console::CursorRow(), 9);
    EXPECT_EQ(console::CursorColumn(), 33);
    EXPECT_EQ(cell(2, 1), Pattern(2, 1));  // nothing below row 1
}

TEST_F(DrawingTest, BarCutsTitlesAtColumn80) {
    tables.texts[0][4] = std::string(45, 'X');
    FillPattern();
    pulldown::DrawMenuBar(tables, kBar);
    EXPECT_EQ(p().rowText(1).substr(40), std::string(40, 'X'));
    EXPECT_EQ(cell(2, 1), Pattern(2, 1));
}

TEST_F(DrawingTest, EditBoxFramesItemsSeparatorsHighlightAndShadow) {
    FillPattern();
    p().shot();
    p().key(27);
    Run(3, 1);
    const host::Display& d = shot(0);

    // Title "Edit" selected: columns 34 to 39, its E in the hot-key colour.
    for (int c = 34; c <= 39; ++c) EXPECT_EQ(d.at(1, c).attr, c == 35 ? kHotKey : kHighlight) << c;
    EXPECT_EQ(d.at(1, 33).attr, kBar);
    EXPECT_EQ(d.at(1, 40).attr, kBar);
    EXPECT_EQ(d.at(1, 29).attr, 112 + kHotKey);

    // Frame: columns 34 to 57, rows 2 to 16.
    std::string rule(22, '\xC4');
    EXPECT_EQ(Text(d, 2, 34, 57), Cp437("┌") + rule + Cp437("┐"));
    EXPECT_EQ(Text(d, 16, 34, 57), Cp437("└") + rule + Cp437("┘"));
    EXPECT_EQ(Text(d, 7, 34, 57), Cp437("├") + rule + Cp437("┤"));   // item 5, "-"
    EXPECT_EQ(Text(d, 11, 34, 57), Cp437("├") + rule + Cp437("┤"));  // item 9, "-"
    EXPECT_EQ(Text(d, 3, 34, 57), Cp437("│ ") + "Add Application     " + Cp437(" │"));
    EXPECT_EQ(Text(d, 15, 34, 57), Cp437("│ ") + "System Security     " + Cp437(" │"));
    for (int c = 34; c <= 57; ++c) {
        EXPECT_EQ(d.at(2, c).attr, kBar);
        EXPECT_EQ(d.at(7, c).attr, kBar);
    }

    // Item 1 highlighted from column 35 to 56, its A in the hot-key colour.
    for (int c = 35; c <= 56; ++c) EXPECT_EQ(d.at(3, c).attr, c == 36 ? kHotKey : kHighlight) << c;
    EXPECT_EQ(d.at(3, 34).attr, kBar);
    EXPECT_EQ(d.at(3, 57).attr, kBar);
    // Other items in the item attribute; hot letters i (position 3), D, r.
    EXPECT_EQ(d.at(4, 37).attr, kBar);
    EXPECT_EQ(d.at(4, 38).attr, 112 + kHotKey);
    EXPECT_EQ(d.at(5, 36).attr, 112 + kHotKey);
    EXPECT_EQ(d.at(6, 37).attr, 112 + kHotKey);
    EXPECT_EQ(d.at(6, 36).attr, kBar);

    // Shadow: columns 58-59 from row 3 to 17, row 17 from column 36 to 57,
    // the characters underneath kept; the cells around it untouched.
    for (int r = 3; r <= 17; ++r)
        for (int c : {58, 59}) EXPECT_EQ(d.at(r, c), (host::Cell{Pattern(r, c).ch, kShadow})) << r << "," << c;
    for (int c = 36; c <= 57; ++c) EXPECT_EQ(d.at(17, c), (host::Cell{Pattern(17, c).ch, kShadow})) << c;
    for (int r = 2; r <= 18; ++r) EXPECT_EQ(d.at(r, 60), Pattern(r, 60)) << r;
    for (int c = 33; c <= 59; ++c) EXPECT_EQ(d.at(18, c), Pattern(18, c)) << c;
    for (int c : {34, 35}) EXPECT_EQ(d.at(17, c), Pattern(17, c));
    for (int c : {58, 59}) EXPECT_EQ(d.at(2, c), Pattern(2, c));
    for (int r = 2; r <= 17; ++r) EXPECT_EQ(d.at(r, 33), Pattern(r, 33)) << r;
}

TEST_F(DrawingTest, LockedItemsUseLockedAttributeButKeepHotLetters) {
    LockEditMenu();
    FillPattern();
    p().shot();
    p().key(27);
    Run(3, 0);
    const host::Display& d = shot(0);

    EXPECT_EQ(d.at(3, 37).attr, kLocked);  // "Add Application"
    EXPECT_EQ(d.at(3, 36).attr, 112 + kHotKey);
    EXPECT_EQ(d.at(4, 38).attr, 112 + kHotKey);
    EXPECT_EQ(d.at(8, 36).attr, kLocked);  // "Add Page"
    EXPECT_EQ(d.at(7, 40).attr, kBar);     // separator in the box attribute
    for (int c = 35; c <= 56; ++c) EXPECT_EQ(d.at(15, c).attr, kHighlight) << c;  // System Security
}

TEST_F(DrawingTest, BoxAtRightEdgeMovesLeftAndDropsItsRightShadow) {
    tables.texts[3][4] = "Print the whole list of applications now";  // 40 characters
    ASSERT_EQ(tables.texts[3][4].size(), 40u);
    std::vector<host::Cell> bar = PlainBar();
    std::vector<host::Cell> before = p().display().cells();
    p().shot();
    p().key(27);
    Run(4, 1);
    const host::Display& d = shot(0);

    // Right frame in column 80, left frame in 77 - 40 = 37; rows 2 to 6.
    std::string rule(42, '\xC4');
    EXPECT_EQ(Text(d, 2, 37, 80), Cp437("┌") + rule + Cp437("┐"));
    EXPECT_EQ(Text(d, 5, 37, 80), Cp437("│ ") + tables.texts[3][4] + Cp437(" │"));
    EXPECT_EQ(Text(d, 6, 37, 80), Cp437("└") + rule + Cp437("┘"));
    EXPECT_NE(d.at(3, 36).ch, 0xB3);
    // The title keeps its own highlight, columns 40 to 48.
    EXPECT_EQ(d.at(1, 39).attr, kBar);
    EXPECT_EQ(d.at(1, 40).attr, kHighlight);
    EXPECT_EQ(d.at(1, 48).attr, kHighlight);
    EXPECT_EQ(d.at(1, 49).attr, kBar);
    // No right shadow; the bottom one on row 7 from column 39 to 80.
    for (int r = 3; r <= 6; ++r) EXPECT_NE(d.at(r, 80).attr, kShadow) << r;
    for (int c = 37; c <= 80; ++c) EXPECT_EQ(d.at(7, c).attr, c >= 39 ? kShadow : Pattern(7, c).attr) << c;
    EXPECT_EQ(d.at(8, 50), Pattern(8, 50));

    // Afterwards the screen is as it was, with the plain bar on row 1.
    EXPECT_EQ(Row(1), bar);
    for (std::size_t i = 80; i < before.size(); ++i) ASSERT_EQ(p().display().cells()[i], before[i]) << i;
}

TEST_F(DrawingTest, BoxWhoseShadowWouldPassTheEdgeStaysButLosesItsRightShadow) {
    tables.texts[3][4] = std::string(36, 'W');  // right frame in 79, shadow would need 80-81
    FillPattern();
    p().shot();
    p().key(27);
    Run(4, 1);
    const host::Display& d = shot(0);
    EXPECT_EQ(d.at(2, 40).ch, 0xDA);
    EXPECT_EQ(d.at(2, 79).ch, 0xBF);
    for (int r = 2; r <= 7; ++r) EXPECT_EQ(d.at(r, 80), Pattern(r, 80)) << r;
    for (int c = 42; c <= 79; ++c) EXPECT_EQ(d.at(7, c).attr, kShadow) << c;
}

TEST_F(DrawingTest, SelectedTitleHighlightFollowsTheBarAttribute) {
    scheme.barAttribute = 0x30;  // black on cyan: titles selected in 3 + 8
    p().shot();
    p().key(27);
    Run(2, 1);
    EXPECT_EQ(shot(0).at(1, 28).attr, 11);
    EXPECT_EQ(shot(0).at(1, 33).attr, 11);
    EXPECT_EQ(shot(0).at(1, 34).attr, 0x30);
}

TEST_F(DrawingTest, ListEndsAtFirstEmptyText) {
    tables.texts[2][4] = "";  // no calculator: Options shows "Video" alone
    FillPattern();
    p().shot();
    p().key(27);
    Run(4, 1);
    const host::Display& d = shot(0);
    EXPECT_EQ(Text(d, 2, 40, 48), Cp437("┌───────┐"));
    EXPECT_EQ(Text(d, 3, 40, 48), Cp437("│ Video │"));
    EXPECT_EQ(Text(d, 4, 40, 48), Cp437("└───────┘"));
    EXPECT_EQ(d.at(5, 45).attr, kShadow);
    EXPECT_EQ(d.at(6, 45), Pattern(6, 45));
}

TEST_F(DrawingTest, GapInTheListEndsTheBoxEvenWithNamesAfterIt) {
    tables.texts[3][1] = "";         // Word Processor, Spreadsheet, gap, ...
    tables.texts[4][1] = "Hidden";  // ... a name the box never shows
    FillPattern();
    std::vector<host::Cell> before = p().display().cells();
    p().shot();
    p().extended(79);  // End: the last item before the gap
    p().key(13);
    // Item 4 lies behind the gap: it gives way to the first item instead
    // of being highlighted below the box.
    Result r = Run(1, 4);
    EXPECT_EQ(r.item, 2);
    const host::Display& d = shot(0);
    EXPECT_EQ(Text(d, 5, 14, 31), Cp437("└────────────────┘"));
    EXPECT_EQ(d.at(3, 20).attr, kHighlight);
    EXPECT_EQ(d.at(6, 20).attr, kShadow);
    for (int r2 = 7; r2 <= 8; ++r2)
        for (int c = 10; c <= 40; ++c) EXPECT_EQ(d.at(r2, c), Pattern(r2, c)) << r2 << "," << c;
    for (std::size_t i = 80; i < before.size(); ++i) ASSERT_EQ(p().display().cells()[i], before[i]) << i;
}

TEST_F(DrawingTest, FullListOfNineteenReachesRow22WithShadowOn23) {
    for (int i = 1; i < pulldown::kRows; ++i) tables.texts[i][1] = "App " + std::to_string(i);
    FillPattern();
    std::vector<host::Cell> before = p().display().cells();
    p().extended(79);
    p().shot();
    p().key(13);
    Result r = Run(1, 1);
    EXPECT_EQ(r.item, 19);
    const host::Display& d = shot(0);
    EXPECT_EQ(Text(d, 21, 14, 23), Cp437("│ App 19 │"));
    EXPECT_EQ(d.at(21, 18).attr, kHighlight);
    EXPECT_EQ(Text(d, 22, 14, 23), Cp437("└────────┘"));
    for (int c = 16; c <= 25; ++c) EXPECT_EQ(d.at(23, c).attr, kShadow) << c;
    for (int c = 10; c <= 30; ++c) EXPECT_EQ(d.at(24, c), Pattern(24, c)) << c;
    for (std::size_t i = 80; i < before.size(); ++i) ASSERT_EQ(p().display().cells()[i], before[i]) << i;
}

TEST_F(DrawingTest, PageNamedDashIsASeparatorThatCannotBeChosen) {
    tables.texts[2][2] = "-";
    p().shot();
    p().extended(80);  // Down from Main Menu steps over the dash
    p().key(13);
    Result r = Run(2, 2);
    EXPECT_EQ(r.item, 3);
    const host::Display& d = shot(0);
    EXPECT_EQ(Text(d, 4, 28, 40), Cp437("├───────────┤"));
    EXPECT_EQ(d.at(3, 31).attr, kHighlight);  // item 2 gave way to item 1
}

TEST_F(DrawingTest, DriverLeavesPlainBarAndRestoresScreenAfterEveryWayOut) {
    struct Case {
        const char* name;
        int menu;
        void (*script)(probe::ProbePlatform&);
    };
    const Case cases[] = {
        {"Esc in Edit", 3, [](probe::ProbePlatform& pp) { pp.key(27); }},
        {"Enter after Right to About", 4,
         [](probe::ProbePlatform& pp) { pp.extended(77); pp.key(13); }},
        {"hot key after moving", 1,
         [](probe::ProbePlatform& pp) { pp.extended(80); pp.keys("ei"); }},
        {"F1 in Page", 2, [](probe::ProbePlatform& pp) { pp.idle(3); pp.extended(59); }},
        {"mouse release on an item", 1,
         [](probe::ProbePlatform& pp) { pp.click(4, 20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<host::Cell> bar = PlainBar();
        std::vector<host::Cell> before = p().display().cells();
        c.script(p());
        Run(c.menu, 1);
        EXPECT_EQ(Row(1), bar);
        for (std::size_t i = 80; i < before.size(); ++i) ASSERT_EQ(p().display().cells()[i], before[i]) << i;
        EXPECT_FALSE(p().display().cursorVisible());
    }
}

TEST_F(DrawingTest, ClockRunsOnTheBarWhileWaitingAndIsGoneAfterwards) {
    std::vector<host::Cell> bar = PlainBar();
    p().idle(2);
    p().shot();
    p().idle(1200);  // a little over a minute of timer ticks
    p().shot();
    p().key(27);
    Run(3, 1);
    EXPECT_EQ(Text(shot(0), 1, 64, 79), "12-20-94  9:05a ");
    EXPECT_EQ(Text(shot(1), 1, 64, 79), "12-20-94  9:06a ");
    EXPECT_EQ(shot(1).at(1, 64).attr, kBoxColour);
    EXPECT_EQ(Row(1), bar);
}

TEST_F(DrawingTest, TextCursorHiddenWhileTheMenusAreUp) {
    console::ShowCursor(true);
    p().shot();
    p().key(27);
    Run(1, 1);
    EXPECT_FALSE(shot(0).cursorVisible());
    EXPECT_FALSE(p().display().cursorVisible());
}

}  // namespace
}  // namespace pulldown_test

namespace pulldown_test {
namespace {

// Work handed to the menus for after the first screen runs once, with the
// open menu and the clock already sent, and before a key typed ahead is
// read: a page name it gives back is there for that key.
TEST_F(DrawingTest, WorkForAfterTheFirstScreenRunsBeforeTheFirstKey) {
    p().key('p');                           // the Page menu, typed ahead
    p().extended(79);                       // End: its last page
    p().key('\r');
    const int flushesBefore = p().flushes;
    int runs = 0;
    const pulldown::MenuChoice c = pulldown::PullDownMenu(tables, {pulldown::Menu::Applications, 1, ""}, scheme, [&] {
        ++runs;
        EXPECT_GT(p().flushes, flushesBefore);
        EXPECT_EQ(Text(p().display(), 1, 64, 79), "12-20-94  9:05a ");
        EXPECT_EQ(Text(p().display(), 3, 16, 29), "Word Processor");  // the open menu
        EXPECT_FALSE(p().scriptDone());
        tables.texts[5][2] = "Given back";
    });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(c.menu, pulldown::Menu::Page);
    EXPECT_EQ(c.item, 5);
    EXPECT_EQ(c.key, kEnter);
}

}  // namespace
}  // namespace pulldown_test
