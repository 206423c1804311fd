// The two-column chooser: drawing, paging by columns, the arrow keys, the
// keys that end it and the resumed call; and the browser's screen.
#include "locator_fixture.h"

namespace locator_test {
namespace {

// A list of n numbered 39-character entries at positions 1..n.
std::vector<std::string> Entries(int n) {
    // Element 0 is a filler so that entry n sits at index n; the number of entries is therefore
    // size() - 1.
    std::vector<std::string> list(1);
    for (int i = 1; i <= n; ++i) {
        std::string e = " ENTRY " + std::to_string(i);
        // Padded to the full width of a slot, so a line can be compared directly with what Slot
        // reads back.
        e.resize(39, ' ');
        list.push_back(e);
    }
    return list;
}

// Runs the chooser against scripted keys. A test queues its keys first, because Pick and Resume
// return only when a key ends the chooser, and then reads the display through Slot and SlotAttr.
// With 25 rows the list takes rows 2 to 24, which makes 23 entries a column and 46 a page.
class PickListTest : public LocatorTest {
protected:
    void SetUp() override { Start(); }

    // Starts the chooser in the browser's geometry; returns the entry it
    // left highlighted and sets key.
    int Pick(const std::vector<std::string>& list, int current, int& key) {
        // Builds new state, so the page and highlight of an earlier Pick are dropped. The last
        // entry is size() - 1 because of the filler at index 0.
        state = locator::StartPickList(list, 1, static_cast<int>(list.size()) - 1, current, {});
        return Resume(list, key);
    }
    // Carries on with the state of the last call.
    int Resume(const std::vector<std::string>& list, int& key) {
        const locator::PickListResult r = locator::PickList(state, list);
        key = r.key;
        return r.highlighted;
    }

    // The text of the cell block where slot (row, column 1 or 2) is drawn.
    std::string Slot(int row, int column) const {
        // Row's text counts from 0: the left column is 0 to 38, 39 is the gap and the right column
        // is 40 to 78.
        return Row(row).substr(column == 1 ? 0 : 40, 39);
    }
    int SlotAttr(int row, int column) const {
        // The display counts columns from 1, so the same slots start at 1 and 41 here.
        return platform->display().at(row, column == 1 ? 1 : 41).attr;
    }

    // Carries the page and highlight from one call to the next; Pick replaces it and Resume goes
    // on with it.
    locator::PickListState state;
};

TEST_F(PickListTest, FirstPageShowsFortySixEntriesInTwoColumns) {
    // One entry more than a page holds, so a wrong page size would show in the last slot.
    std::vector<std::string> list = Entries(47);
    Enter();
    int key = 0;
    EXPECT_EQ(1, Pick(list, 1, key));
    EXPECT_EQ(13, key);
    EXPECT_EQ(list[1], Slot(2, 1));
    EXPECT_EQ(list[23], Slot(24, 1));
    EXPECT_EQ(list[24], Slot(2, 2));
    EXPECT_EQ(list[46], Slot(24, 2));
    // The highlighted slot has attribute 112 and the other slots 23, which is how the tests find
    // the highlight.
    EXPECT_EQ(112, SlotAttr(2, 1));
    EXPECT_EQ(23, SlotAttr(3, 1));
    EXPECT_EQ(23, SlotAttr(24, 2));
    EXPECT_EQ(' ', Row(2)[39]);  // the gap column is left alone
}

TEST_F(PickListTest, DownPastThePageMovesItOnByOneColumn) {
    std::vector<std::string> list = Entries(47);
    // From entry 1 this reaches 46, the last slot of the page, without moving the page.
    Down(45);
    Enter();
    int key = 0;
    EXPECT_EQ(46, Pick(list, 1, key));
    EXPECT_EQ(list[1], Slot(2, 1));  // still the first page

    Down();
    Enter();
    EXPECT_EQ(47, Resume(list, key));
    // The page moved by 23 entries and not by 46: what was the right column is now the left one.
    EXPECT_EQ(list[24], Slot(2, 1));
    EXPECT_EQ(list[46], Slot(24, 1));
    EXPECT_EQ(list[47], Slot(2, 2));
    EXPECT_EQ(112, SlotAttr(2, 2));
    // These slots showed entries 25 to 46 a moment ago, so they have to be blanked when the page
    // moves on.
    for (int row = 3; row <= 24; ++row) {
        EXPECT_EQ(std::string(39, ' '), Slot(row, 2)) << row;
        EXPECT_EQ(23, SlotAttr(row, 2)) << row;
    }
}

TEST_F(PickListTest, ArrowKeysMoveTheHighlightAndThePage) {
    // Left and Right move by 23 and stop at the ends: 30 goes to 53, cut to 40, and 10 goes to
    // -13, raised to 1. Moving above the page shifts it back one column, so Up from 24 gives 23 on
    // the page that starts at 1. Entry 47 lies on page 24 when reached by keys, but on page 47
    // when the chooser starts there.
    struct Case {
        int count, start;
        std::vector<std::uint8_t> keys;
        int highlighted, pageFirst;
    } cases[] = {
        {40, 30, {kRight}, 40, 1},
        {40, 40, {kRight}, 40, 1},
        {40, 10, {kLeft}, 1, 1},
        {40, 30, {kLeft}, 7, 1},
        {47, 1, {kRight, kRight, kRight}, 47, 24},
        {47, 46, {kDown, kLeft}, 24, 24},
        {47, 46, {kDown, kLeft, kLeft}, 1, 1},
        {47, 46, {kDown, kLeft, kUp}, 23, 1},
        {47, 47, {}, 47, 47},  // a page starts at a multiple of 46 plus 1
        {5, 1, {kUp}, 1, 1},
        {5, 5, {kDown}, 5, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> list = Entries(c.count);
        // The keys must be queued before Pick, and Enter has to come last to end the call. That
        // uses up the script, so the next case starts with none left over.
        for (std::uint8_t k : c.keys) platform->extended(k);
        Enter();
        int key = 0;
        EXPECT_EQ(c.highlighted, Pick(list, c.start, key)) << c.count << " from " << c.start;
        // The top left slot holds the first entry of the page, so it shows which page was drawn.
        EXPECT_EQ(list[static_cast<std::size_t>(c.pageFirst)], Slot(2, 1)) << c.count << " from " << c.start;
    }
}

TEST_F(PickListTest, OtherKeysEndItWithTheirCode) {
    // An extended key comes back as its negated code, which keeps it apart from a plain character
    // with the same number: 71 is "G", while -71 is an extended key.
    struct Case { bool extended; std::uint8_t code; int key; } cases[] = {
        {false, 'a', 'a'}, {false, 27, 27}, {false, '7', '7'}, {false, 9, 9},
        {true, kF1, -59}, {true, 71, -71}, {true, 81, -81}};
    for (const Case& c : cases) {
        std::vector<std::string> list = Entries(10);
        Down(2);
        if (c.extended) platform->extended(c.code);
        else platform->key(c.code);
        int key = 0;
        // The two Downs move 1 to 3, and the key that ends the call must leave the highlight
        // there.
        EXPECT_EQ(3, Pick(list, 1, key)) << int(c.code);
        EXPECT_EQ(c.key, key) << int(c.code);
    }
}

TEST_F(PickListTest, ResumedCallKeepsPageAndHighlight) {
    std::vector<std::string> list = Entries(47);
    Down(46);
    platform->keys("x");
    int key = 0;
    EXPECT_EQ(47, Pick(list, 1, key));
    Enter();
    EXPECT_EQ(47, Resume(list, key));
    // Had the page been worked out again from the highlight, it would start at 47, and this slot
    // would show entry 47 instead of 24.
    EXPECT_EQ(list[24], Slot(2, 1));
    EXPECT_EQ(112, SlotAttr(2, 2));
}

TEST_F(PickListTest, BrowserIgnoresLettersAndFunctionKeys) {
    locator::BrowseState s;
    for (const char* name : {"ENTRY1", "ENTRY2", "ENTRY3"}) {
        host::FindResult match;
        match.name = name;
        s.browseList.add(locator::EntryOf(match), name);
    }
    // Keys to be ignored stand before, between and after the Downs. If one of them ended the call
    // or moved the highlight, the result would not be entry 3 with key 13.
    platform->keys("x");
    platform->extended(kF1);
    Down();
    platform->keys("Q");
    platform->extended(81);
    Down();
    Enter();
    const locator::PickListResult r = locator::ChooseEntry(s, 25);
    EXPECT_EQ(3, r.highlighted);
    EXPECT_EQ(13, r.key);
    // Proves that the ignored keys were read and not left in the queue.
    EXPECT_TRUE(platform->scriptDone());
}

// Uses the plain fixture because the directories must exist before Start, and Start has to begin
// in MENU to show that the browser opens at the root all the same.
TEST_F(LocatorTest, BrowserScreenStartsAtTheRootWithTitleListAndHint) {
    Dir("MENU");
    Dir("APPS");
    // The exception marks the point where the browser asks for a key. The platform belongs to the
    // fixture, so the screen can still be read afterwards.
    Start("MENU");
    // Nothing scripted: the first listing waits for a key.
    EXPECT_THROW(locator::RunFileLocationService(), host::ScriptExhausted);

    std::string title = console::Cp437(" kARVO v4.50 │ File Location Service... │");
    // Cp437 has already turned the bar into one byte, so resizing counts cells. The path starts in
    // column 43, and 42 + 3 + 35 fills the 80 columns.
    title.resize(42, ' ');
    EXPECT_EQ(title + "C:\\" + std::string(35, ' '), Row(1));
    std::string hint = console::Cp437(" Esc=Exit │ Point to the executable for this menu entry...");
    hint.resize(80, ' ');
    EXPECT_EQ(hint, Row(25));
    for (int col = 1; col <= 80; ++col) {
        EXPECT_EQ(112, platform->display().at(1, col).attr) << col;
        EXPECT_EQ(112, platform->display().at(25, col).attr) << col;
    }
    EXPECT_EQ(" [-C-]", Row(2).substr(0, 6));
    EXPECT_EQ(112, platform->display().at(2, 1).attr);
    // Stops after column 25, before the date, which depends on when the directory was made.
    EXPECT_EQ(" APPS" + std::string(13, ' ') + "<dir>  ", Row(3).substr(0, 25));
    EXPECT_EQ(" MENU" + std::string(13, ' ') + "<dir>  ", Row(4).substr(0, 25));
    EXPECT_EQ(std::string(80, ' '), Row(5));
    // Starts at row 3 because row 2 holds the highlight. The gap and the empty rows must have the
    // list's attribute too.
    for (int row = 3; row <= 24; ++row)
        for (int col = 1; col <= 80; ++col)
            ASSERT_EQ(23, platform->display().at(row, col).attr) << row << "," << col;
    EXPECT_FALSE(platform->display().cursorVisible());
}

}  // namespace
}  // namespace locator_test
