#include <string>
#include <vector>

#include "dialogs/boxes.h"
#include "dialogs_fixture.h"

namespace dialogs_test {
namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr std::uint8_t kScanLeft = 75;
constexpr std::uint8_t kScanRight = 77;

class ConfirmBoxTest : public DialogsTest {
protected:
    // Opens the box and stops while it waits, so the screen can be read;
    // the box is closed again by CloseLeftOpenBox.
    void OpenAndWait(const std::string& left = "", const std::string& right = "") {
        RunUntilWaiting([&] { dialogs::ConfirmBox("Exit to DOS?", left, right); });
    }
    void CloseLeftOpenBox() { dialogs::MessageBox("", 6, 32, 112); }

    // A label field on row 15: its text, attribute fieldAttr everywhere but
    // at the hot letter's column, which has hotAttr.
    void ExpectField(int first, const std::string& field, int hotColumn, int fieldAttr, int hotAttr) {
        EXPECT_EQ(text(15, first, first + 9), field);
        for (int c = first; c <= first + 9; ++c)
            EXPECT_EQ(cell(15, c).attr, c == hotColumn ? hotAttr : fieldAttr) << "column " << c;
    }
};

TEST_F(ConfirmBoxTest, DefaultLabelsAndLayout) {
    OpenAndWait();

    // Box rows 6 to 17, columns 22 to 57, black on light grey.
    EXPECT_EQ(cell(6, 22).ch, 0xDA);
    EXPECT_EQ(cell(17, 57).ch, 0xD9);
    EXPECT_EQ(cell(10, 22).attr, 112);
    EXPECT_EQ(text(7, 24, 55), std::string(32, ' '));
    EXPECT_EQ(text(8, 24, 35), "Exit to DOS?");

    const std::string frame = "\xDA" + std::string(10, '\xC4') + "\xBF";
    const std::string bottom = "\xC0" + std::string(10, '\xC4') + "\xD9";
    EXPECT_EQ(text(14, 26, 53), frame + "    " + frame);
    EXPECT_EQ(text(16, 26, 53), bottom + "    " + bottom);
    EXPECT_EQ(cell(15, 26).ch, 0xB3);
    EXPECT_EQ(cell(15, 53).ch, 0xB3);

    ExpectField(27, "   YES    ", 30, 15, kHotKey);
    ExpectField(43, "    NO    ", 47, 112, kHotKey + 112);
    CloseLeftOpenBox();
}

TEST_F(ConfirmBoxTest, RightArrowMovesTheSelection) {
    platform().extended(kScanRight);
    OpenAndWait();
    ExpectField(27, "   YES    ", 30, 112, kHotKey + 112);
    ExpectField(43, "    NO    ", 47, 15, kHotKey);
    CloseLeftOpenBox();
}

TEST_F(ConfirmBoxTest, KeysGiveTheAnswerAndTheScreenComesBack) {
    struct Case {
        const char* name;
        std::vector<int> keys;  // negative: extended key with that scan code
        int answer;
    };
    const std::vector<Case> cases = {
        {"Enter", {kEnter}, 1},
        {"n", {'n'}, 0},
        {"N", {'N'}, 0},
        {"y", {'y'}, 1},
        {"Right Enter", {-kScanRight, kEnter}, 0},
        {"Right Left Enter", {-kScanRight, -kScanLeft, kEnter}, 1},
        {"Right y", {-kScanRight, 'y'}, 1},
        {"Esc", {kEsc}, 27},
        {"Right Esc", {-kScanRight, kEsc}, 27},
        {"other keys ignored", {'x', ' ', -72, kEnter}, 1},
    };
    FillPattern();
    const std::vector<host::Cell> before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k : c.keys) {
            if (k < 0) platform().extended(static_cast<std::uint8_t>(-k));
            else platform().key(static_cast<std::uint8_t>(k));
        }
        EXPECT_EQ(dialogs::ConfirmBox("Exit to DOS?"), c.answer);
        EXPECT_TRUE(platform().scriptDone());
        // The box is closed: only the clock on the status line is new.
        for (int r = 1; r <= 24; ++r)
            for (int col = 1; col <= 80; ++col)
                ASSERT_EQ(cell(r, col), before[static_cast<std::size_t>((r - 1) * 80 + col - 1)]) << r << "," << col;
    }
}

TEST_F(ConfirmBoxTest, ClickOnTheUpperButtonRowsTakesTheButton) {
    struct Case {
        int row, col, answer;
    };
    for (const Case& c : std::vector<Case>{{14, 27, 1}, {15, 37, 1}, {15, 30, 1}, {14, 43, 0}, {15, 53, 0}, {15, 47, 0}}) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        platform().click(c.row, c.col);
        EXPECT_EQ(dialogs::ConfirmBox("Exit to DOS?"), c.answer);
    }
}

// Each ignored click is tried with either button selected, then Enter: a
// click that was taken would change one of the two answers.
TEST_F(ConfirmBoxTest, OtherClicksAreIgnored) {
    struct Case {
        int row, col, button;
    };
    const std::vector<Case> cases = {
        {16, 30, host::MouseDriver::kLeft},   // lower frame line
        {16, 47, host::MouseDriver::kLeft},
        {13, 30, host::MouseDriver::kLeft},   // above the buttons
        {15, 26, host::MouseDriver::kLeft},   // left of the left button
        {15, 40, host::MouseDriver::kLeft},   // between the buttons
        {15, 54, host::MouseDriver::kLeft},   // right of the right button
        {15, 30, host::MouseDriver::kRight},  // right button on YES
        {15, 47, host::MouseDriver::kRight},  // right button on NO
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " button " << c.button);
        platform().click(c.row, c.col, c.button);
        platform().key(kEnter);
        EXPECT_EQ(dialogs::ConfirmBox("Exit to DOS?"), 1);

        platform().extended(kScanRight);
        platform().click(c.row, c.col, c.button);
        platform().key(kEnter);
        EXPECT_EQ(dialogs::ConfirmBox("Exit to DOS?"), 0);
    }
}

TEST_F(ConfirmBoxTest, NoAsTheDefaultAnswer) {
    OpenAndWait("NO", "YES");
    ExpectField(27, "    NO    ", 31, 15, kHotKey);
    ExpectField(43, "   YES    ", 46, 112, kHotKey + 112);
    CloseLeftOpenBox();

    platform().key(kEnter);
    EXPECT_EQ(dialogs::ConfirmBox("Grant access?", "NO", "YES"), 1);
    platform().key('y');
    EXPECT_EQ(dialogs::ConfirmBox("Grant access?", "NO", "YES"), 0);
    platform().key('n');
    EXPECT_EQ(dialogs::ConfirmBox("Grant access?", "NO", "YES"), 1);
}

TEST_F(ConfirmBoxTest, SameFirstLetterMovesTheRightHotKeyToItsSecondLetter) {
    OpenAndWait("SAVE", "SKIP");
    ExpectField(27, "   SAVE   ", 30, 15, kHotKey);
    ExpectField(43, "   SKIP   ", 47, 112, kHotKey + 112);  // the K
    CloseLeftOpenBox();

    platform().key('k');
    EXPECT_EQ(dialogs::ConfirmBox("Save changes?", "SAVE", "SKIP"), 0);
    platform().extended(kScanRight);
    platform().key('s');
    EXPECT_EQ(dialogs::ConfirmBox("Save changes?", "SAVE", "SKIP"), 1);
}

TEST_F(ConfirmBoxTest, LongLabelIsCutToItsField) {
    OpenAndWait("ABCDEFGHIJKL", "NO");
    ExpectField(27, "ABCDEFGHIJ", 27, 15, kHotKey);
    EXPECT_EQ(cell(15, 37).ch, 0xB3);  // the frame is not overwritten
    CloseLeftOpenBox();
}

TEST_F(ConfirmBoxTest, LongQuestionWrapsInsideTheBox) {
    const std::string question =
        "This question is long enough to wrap onto a second and a third line of the box";
    RunUntilWaiting([&] { dialogs::ConfirmBox(question); });
    EXPECT_EQ(text(8, 24, 55), "This question is long enough to ");
    EXPECT_EQ(text(9, 24, 55), "wrap onto a second and a third  ");
    EXPECT_EQ(text(10, 24, 55), "line of the box                 ");
    EXPECT_EQ(cell(17, 22).ch, 0xC0);  // still ten lines: the buttons stay inside
    CloseLeftOpenBox();
}

}  // namespace
}  // namespace dialogs_test
