/*
 * Opens message boxes and title bars on an in-memory screen and compares the cells they leave,
 * both character and colour, with the expected ones. A MessageBox call with text opens a box and
 * returns the width of its text area; a call with empty text closes it and puts the saved rows
 * back. The open box is state that lasts between calls, so a test that opens one also closes it.
 * Expected columns follow one layout: border, blank, text area, blank, border, then a shadow to
 * the right and below.
 */
#include <string>
#include <vector>

#include "dialogs/boxes.h"
#include "dialogs_fixture.h"

namespace dialogs_test {
namespace {

using console::Cp437;

class MessageBoxTest : public DialogsTest {
protected:
    // Checks the frame of a box with text area width and n lines whose top
    // border is on row, and returns its left column.
    void ExpectFrame(int row, int width, int n, int left) {
        // Two borders and two inner blanks add four columns, so a width of 32 at column 22 ends at
        // 22 + 32 + 3 = 57.
        const int right = left + width + 3;
        const std::string horizontal(static_cast<std::size_t>(width + 2), '\xC4');
        EXPECT_EQ(text(row, left, right), "\xDA" + horizontal + "\xBF");
        for (int r = row + 1; r <= row + n; ++r) {
            EXPECT_EQ(cell(r, left).ch, 0xB3) << "row " << r;
            EXPECT_EQ(cell(r, right).ch, 0xB3) << "row " << r;
            EXPECT_EQ(text(r, left + 1, left + 1), " ") << "row " << r;
            EXPECT_EQ(text(r, right - 1, right - 1), " ") << "row " << r;
        }
        EXPECT_EQ(text(row + n + 1, left, right), "\xC0" + horizontal + "\xD9");
        // The colour must hold over the whole rectangle, text included; the shadow lies outside it
        // and has its own attribute.
        for (int r = row; r <= row + n + 1; ++r)
            for (int c = left; c <= right; ++c) EXPECT_EQ(cell(r, c).attr, kBoxColour) << r << "," << c;
    }
};

TEST_F(MessageBoxTest, PasswordBoxGeometryAndShadow) {
    FillPattern();
    const std::vector<host::Cell> before = snapshot();

    // The label and the blanks have 16 characters each, so the prompt fills the 32 columns exactly
    // and needs no second line.
    const std::string prompt = "Enter Password: " + std::string(16, ' ');
    EXPECT_EQ(dialogs::MessageBox(prompt, 5, 32, kBoxColour), 32);

    ExpectFrame(5, 32, 1, 22);
    EXPECT_EQ(text(6, 24, 39), "Enter Password: ");
    EXPECT_EQ(text(6, 40, 55), std::string(16, ' '));

    // Screen positions count from 1 but the snapshot is a flat array counted from 0, row after
    // row: row 8, column 24 is 7 * 80 + 23 = 583.
    auto idx = [](int r, int c) { return (r - 1) * 80 + (c - 1); };
    // The shadow recolours and keeps the characters underneath.
    for (int r = 6; r <= 7; ++r)
        for (int c = 58; c <= 59; ++c) {
            EXPECT_EQ(cell(r, c).attr, 8) << r << "," << c;
            EXPECT_EQ(cell(r, c).ch, before[idx(r, c)].ch);
        }
    // The lower shadow starts two columns right of the box's left edge and ends two columns past
    // its right edge, 57, hence 24 to 59.
    for (int c = 24; c <= 59; ++c) {
        EXPECT_EQ(cell(8, c).attr, 8) << "8," << c;
        EXPECT_EQ(cell(8, c).ch, before[idx(8, c)].ch);
    }
    // Just outside the box and its shadow nothing changed.
    for (auto [r, c] : std::vector<std::pair<int, int>>{{5, 58}, {5, 59}, {6, 60}, {8, 22}, {8, 23}, {8, 60}, {9, 24}, {4, 22}, {6, 21}})
        EXPECT_EQ(cell(r, c), before[idx(r, c)]) << r << "," << c;

    dialogs::MessageBox("", 5, 32, kBoxColour);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(MessageBoxTest, BlankPaddedPromptWrapsIntoFourLines) {
    // The prompt has 130 characters. Each full line takes 40 and drops the blank it breaks at, so
    // three lines use up 123 and the last 7 blanks need a fourth.
    const std::string prompt = "NEW application:" + std::string(114, ' ');
    dialogs::MessageBox(prompt, 5, 40, kBoxColour);

    ExpectFrame(5, 40, 4, 18);  // rows 5 to 10, columns 18 to 61
    EXPECT_EQ(text(6, 20, 59), "NEW application:" + std::string(24, ' '));
    EXPECT_EQ(cell(11, 20).attr, 8);  // the shadow row under the bottom border
    EXPECT_EQ(cell(10, 62).attr, 8);
    // The shadow is a single row deep, so row 12 keeps its colour.
    EXPECT_NE(cell(12, 20).attr, 8);

    dialogs::MessageBox("", 5, 40, kBoxColour);
}

// Words move to the next line at the last blank that fits; the blank a line
// breaks at is dropped, other blanks stay.
TEST_F(MessageBoxTest, WrapsAtTheLastBlankThatFits) {
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    // In "abc  " the first blank is the break and disappears, while the second is left over and
    // makes a line of its own.
    const std::vector<Case> cases = {
        {"alpha beta gamma", 10, {"alpha beta", "gamma"}},
        {"one two three", 8, {"one two", "three"}},
        {"ab  cd", 3, {"ab ", "cd"}},
        {"abc  ", 3, {"abc", " "}},
        {" lead", 5, {" lead"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts on a fresh screen, so nothing from the case before can satisfy the
        // checks.
        platform().display() = host::Display(25);
        const int n = static_cast<int>(c.lines.size());
        dialogs::MessageBox(c.text, 5, c.width, kBoxColour);
        // The division drops the remainder: width 10 gives 40 - 7 = 33, and width 3 gives 40 - 3 =
        // 37.
        const int left = 40 - (c.width + 4) / 2;
        ExpectFrame(5, c.width, n, left);
        for (int i = 0; i < n; ++i) {
            std::string expected = c.lines[static_cast<std::size_t>(i)];
            expected.resize(static_cast<std::size_t>(c.width), ' ');
            EXPECT_EQ(text(6 + i, left + 2, left + 1 + c.width), expected) << "line " << i;
        }
        dialogs::MessageBox("", 5, c.width, kBoxColour);
    }
}

TEST_F(MessageBoxTest, WidthZeroTakesTheTextLength) {
    const std::string notice(49, 'n');
    EXPECT_EQ(dialogs::MessageBox(notice, 12, 0, kBoxColour), 49);
    ExpectFrame(12, 49, 1, 14);  // 53 columns wide: 14 to 66
    EXPECT_EQ(text(13, 16, 64), notice);
    dialogs::MessageBox("", 12, 49, kBoxColour);
}

TEST_F(MessageBoxTest, WidthAbove72IsCut) {
    const std::string line(72, 'w');
    // The blank after the 72 characters is the break, so the second line begins with the "t" of
    // "tail" and not with a blank.
    EXPECT_EQ(dialogs::MessageBox(line + " tail", 5, 80, kBoxColour), 72);
    ExpectFrame(5, 72, 2, 2);  // columns 2 to 77
    EXPECT_EQ(text(6, 4, 75), line);
    EXPECT_EQ(text(7, 4, 7), "tail");
    dialogs::MessageBox("", 5, 72, kBoxColour);
}

TEST_F(MessageBoxTest, CloseRestoresEverythingDrawnInsideTheSavedRows) {
    FillPattern();
    const std::vector<host::Cell> before = snapshot();

    // These 205 characters make four lines, because three lines of 67 plus their dropped blanks
    // use 204 and one blank remains.
    dialogs::MessageBox("About" + std::string(200, ' '), 4, 67, kBoxColour);
    // Whatever a caller draws inside the box's rows goes with it.
    console::WriteText("field", 8, 1, 0x4E);
    // The box begins at column 5, yet these changes start at column 1, so closing has to restore
    // full rows and not just the box's columns.
    console::FillAttribute(4, 1, 10, 80, 0x30);  // rows 4 to 9 and the shadow row
    dialogs::MessageBox("", 4, 67, kBoxColour);

    EXPECT_EQ(snapshot(), before);
}

TEST_F(MessageBoxTest, ClosingWithNoBoxOpenChangesNothing) {
    FillPattern();
    const std::vector<host::Cell> before = snapshot();
    dialogs::MessageBox("", 5, 32, kBoxColour);
    EXPECT_EQ(snapshot(), before);

    // A second close after a real one is just as harmless.
    dialogs::MessageBox("x", 5, 32, kBoxColour);
    dialogs::MessageBox("", 5, 32, kBoxColour);
    // This text stands on a row the box had covered. If the second close put the saved rows back
    // again, it would be lost.
    console::WriteText("after", 6, 30, 0x1E);
    const std::vector<host::Cell> drawn = snapshot();
    dialogs::MessageBox("", 5, 32, kBoxColour);
    EXPECT_EQ(snapshot(), drawn);
}

TEST_F(MessageBoxTest, TitleBarShowsTitleThenMessage) {
    dialogs::CurrentTheme().colours.title = 0x4F;
    dialogs::TitleBarMessage("Choose application to move...");

    EXPECT_EQ(text(1, 1, 13), " kARVO v4.50 ");
    for (int c = 1; c <= 13; ++c) EXPECT_EQ(cell(1, c).attr, 0x4F) << c;
    const std::string message = "Choose application to move...";
    EXPECT_EQ(text(1, 14, 14 + static_cast<int>(message.size())), " " + message);
    for (int c = 14; c <= 80; ++c) EXPECT_EQ(cell(1, c).attr, 112) << c;
    // The message has 29 characters and ends at column 43; the rest of the row must be blanked, or
    // the tail of a longer message would stay.
    EXPECT_EQ(text(1, 44, 80), std::string(37, ' '));
    EXPECT_EQ(platform().display().cursorRow(), 3);
    EXPECT_EQ(platform().display().cursorCol(), 1);
}

TEST_F(MessageBoxTest, TitleBarDefaultsToTheNoticeLineAndARedTitle) {
    // A title colour of 0 counts as not set. The call stores 79 in the theme itself, so later
    // users of the colour see it too.
    dialogs::CurrentTheme().colours.title = 0;
    dialogs::TitleBarMessage("");

    const std::string notice = dialogs::CurrentTheme().noticeLine;
    // The column checks below depend on this length: 65 characters from column 15 end at column
    // 79.
    ASSERT_EQ(notice.size(), 65u);
    EXPECT_NE(notice.find("KARVO"), std::string::npos);
    EXPECT_EQ(text(1, 15, 79), notice);
    EXPECT_EQ(text(1, 80, 80), " ");
    EXPECT_EQ(dialogs::CurrentTheme().colours.title, 79);
    EXPECT_EQ(cell(1, 2).attr, 79);
    EXPECT_EQ(cell(1, 15).attr, 112);
}

}  // namespace
}  // namespace dialogs_test
