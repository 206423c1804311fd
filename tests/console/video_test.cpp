/*
 * Checks what the console's video calls leave in the headless display's grid, where each cell
 * holds a character and an attribute. Rows and columns count from 1, but strings from rowText are
 * indexed from 0, so column 75 is index 74. The VideoTest cases each start on a new screen, while
 * the adapter case builds a colour and a monochrome platform and compares what detection answers.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "headless_fixture.h"

using testing_support::HeadlessMenuDir;

namespace {

struct VideoTest : ::testing::Test {
    HeadlessMenuDir dir;
    host::Display& screen() { return dir.platform().display(); }
};

TEST_F(VideoTest, WriteTextWrapsPastColumn80IntoTheNextRow) {
    console::WriteText("ABCDEFGHIJ", 3, 75, 0x1E);
    // Columns 75 to 80 take six characters, and the other four go on from column 1 of row 4.
    EXPECT_EQ(dir.platform().rowText(3).substr(74), "ABCDEF");
    EXPECT_EQ(dir.platform().rowText(4).substr(0, 5), "GHIJ ");
    EXPECT_EQ(screen().at(4, 4).attr, 0x1E);
    EXPECT_EQ(screen().at(4, 5).attr, 7);
}

TEST_F(VideoTest, AttributeMinusOneOr255WritesCharactersOnly) {
    // The row is coloured first, so a write that touched attributes would replace 0x4F and be
    // noticed.
    console::FillAttribute(2, 1, 2, 80, 0x4F);
    console::WriteText("abc", 2, 10, 255);
    console::WriteText("xyz", 2, 20, -1);
    EXPECT_EQ(screen().at(2, 10).ch, 'a');
    EXPECT_EQ(screen().at(2, 10).attr, 0x4F);
    EXPECT_EQ(screen().at(2, 22).ch, 'z');
    EXPECT_EQ(screen().at(2, 22).attr, 0x4F);
}

TEST_F(VideoTest, FillAttributeOnOneCellChangesExactlyThatCell) {
    // The whole grid is compared, so a stray change in another cell would raise the count above 1.
    std::vector<host::Cell> before = screen().cells();
    console::FillAttribute(5, 7, 5, 7, 0x70);
    std::vector<host::Cell> after = screen().cells();
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] == after[i] ? 0 : 1;
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(screen().at(5, 7).attr, 0x70);
}

TEST_F(VideoTest, SaveAndRestoreRoundTripWithAVisiblePointer) {
    console::MouseReset();
    console::MouseShow();
    dir.platform().mouseAt(6, 12, 0);
    dir.platform().idle(1);
    std::string k = console::InKey();  // applies the pointer move
    EXPECT_TRUE(k.empty());
    console::WriteText("original text", 6, 10, 0x17);
    std::vector<host::Cell> before = screen().cells();
    console::SaveArea area;
    console::SaveScreenRect(5, 5, 8, 40, area);
    // Both ends are included: rows 5 to 8 are 4 and columns 5 to 40 are 36, so 144 cells are
    // saved.
    ASSERT_EQ(area.size(), 4u * 36u);
    console::WriteText("changed over it", 6, 10, 0x4E);
    console::FillAttribute(5, 5, 8, 40, 0x22);
    console::RestoreScreenRect(5, 5, 8, 40, area);
    EXPECT_EQ(screen().cells(), before);
    // The pointer is drawn by the platform over the grid, never into it, and
    // the rectangle operations leave its visibility as it was.
    EXPECT_TRUE(dir.platform().mouse().pointerVisible());
}

TEST_F(VideoTest, DrawListWindowPadsAndCutsEntriesToTheWidth) {
    std::vector<std::string> entries{"unused", "", "a much longer entry than fits", "xy"};
    console::FillAttribute(10, 1, 12, 80, 0x30);
    console::Locate(10, 3);
    // Entries 1 to 3 go to rows 10 to 12, starting at the cursor's column 3. They keep the colour
    // already there, and the cursor stays on row 10.
    console::DrawListWindow(entries, 1, 3, 8);
    EXPECT_EQ(dir.platform().rowText(10).substr(2, 9), "         ");
    EXPECT_EQ(dir.platform().rowText(11).substr(2, 8), "a much l");
    EXPECT_EQ(dir.platform().rowText(11)[10], ' ');
    EXPECT_EQ(dir.platform().rowText(12).substr(2, 8), "xy      ");
    EXPECT_EQ(screen().at(11, 3).attr, 0x30);
    EXPECT_EQ(console::CursorRow(), 10);
}

TEST(AdapterTest, ColourAndMonochromeDisplaysAnswerAsVgaAndMda) {
    HeadlessMenuDir colour;
    EXPECT_EQ(console::DetectAdapter(), 7);
    EXPECT_NE(console::CrtPortByte(), 0xB4);
    // The colour fixture still exists here, but the newer one takes over, so the calls below
    // answer for the monochrome display.
    HeadlessMenuDir mono({.colour = false, .mouse = true, .rows = 50});
    EXPECT_EQ(console::DetectAdapter(), 1);
    EXPECT_EQ(console::DetectAdapter(), 1);
    EXPECT_EQ(console::CrtPortByte(), 0xB4);
    EXPECT_EQ(console::QueryVideoState(), 50);  // the terminal's rows, on a monochrome adapter too
    // The call succeeds on this adapter, yet the reported row count stays at 50.
    ASSERT_TRUE(console::SetLineCount(25));
    EXPECT_EQ(console::QueryVideoState(), 50);
}

}  // namespace
