// The colour attribute picker: its box, the keys that move the mark, and
// the mouse that accepts or cancels.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/pickcolour.h"
#include "dialog_probe.h"

namespace {

// These two are sent with key() as characters; the codes below are scan codes sent with
// extended().
constexpr std::uint8_t kEnter = 13, kEsc = 27;
constexpr std::uint8_t kLeft = 75, kRight = 77, kUp = 72, kDown = 80, kHome = 71, kEnd = 79, kPgUp = 73,
                       kPgDn = 81;

// The box at row 5, column 24: rows 5-22, columns 24-57. Attribute v sits
// on row 6 + v % 16 from column 25 + 4 * (v / 16), its marker cell three
// columns further.
int SlotRow(int v) { return 6 + v % 16; }
// Attribute 20 sits on row 10 from column 29 with its marker at 32; the marker of 127 is at column
// 56, next to the right frame.
int SlotCol(int v) { return 25 + 4 * (v / 16); }

// Each test queues its keys, clicks and photographs first and then calls Pick, which consumes them
// until the picker ends. Photographs are numbered from 0 in the order they were queued.
class PickColourTest : public ::testing::Test {
protected:
    explicit PickColourTest(bool mouse = true) : bench(mouse) {}

    // The cursor is set on every call because the box opens at it. The result replaces attribute,
    // so a second Pick in one test starts from the first one's answer.
    void Pick() {
        console::Locate(5, 24);
        attribute = console::PickColour(attribute, 7);
    }
    probe::ProbePlatform& p() { return bench.p(); }
    const host::Cell& shot(int row, int col, std::size_t n = 0) const { return bench.shotCell(n, row, col); }
    std::string shotText(int row, int col, int length, std::size_t n = 0) const {
        std::string s;
        for (int c = col; c < col + length; ++c) s += static_cast<char>(shot(row, c, n).ch);
        return s;
    }
    // Checks slot v in a photograph, marked or not.
    void ExpectSlot(int v, bool marked, std::size_t n = 0) const {
        int r = SlotRow(v), c = SlotCol(v);
        std::string digits = std::to_string(v);
        // Numbers are right-aligned in three cells: 5 appears as two blanks and the digit.
        EXPECT_EQ(shotText(r, c, 3, n), std::string(3 - digits.size(), ' ') + digits) << v;
        // The marked number keeps its own colours and gains the blink bit, 0x80.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(shot(r, c + k, n).attr, marked ? (v | 0x80) : v) << v;
        EXPECT_EQ(shot(r, c + 3, n).ch, marked ? 0x11 : 0xB1) << v;
        EXPECT_EQ(shot(r, c + 3, n).attr, marked ? 0x70 : 7) << v;
    }

    probe::Bench bench;
    int attribute = 0;
};

// The same fixture on a bench built without a mouse, to show that the keys do not depend on one.
class PickColourNoMouse : public PickColourTest {
protected:
    PickColourNoMouse() : PickColourTest(false) {}
};

TEST_F(PickColourTest, BoxShowsAllNumbersAndMarksTheBlinkingChoice) {
    attribute = 0x8F;
    p().shot();
    p().key(kEsc);
    Pick();

    EXPECT_EQ(shotText(5, 24, 34), "\xC9" + std::string(32, '\xCD') + "\xBB");
    EXPECT_EQ(shotText(22, 24, 34), "\xC8" + std::string(32, '\xCD') + "\xBC");
    for (int r = 6; r <= 21; ++r) {
        EXPECT_EQ(shot(r, 24).ch, 0xBA);
        EXPECT_EQ(shot(r, 57).ch, 0xBA);
        EXPECT_EQ(shot(r, 57).attr, 7);
    }
    EXPECT_EQ(shot(5, 24).attr, 7);
    // The mark ignores the blink bit: starting from 0x8F it stands on 15.
    for (int v = 0; v < 128; ++v) ExpectSlot(v, v == 0x0F);
    EXPECT_EQ(attribute, 0x8F);  // Esc: untouched
}

// The first photograph follows one step down, from 0 to 1. Two steps up then pass 0 and wrap to
// 127, which the second one shows.
TEST_F(PickColourTest, MovingTheMarkRestoresTheOldSlot) {
    attribute = 0;
    p().extended(kDown);
    p().shot();
    p().extended(kUp);
    p().extended(kUp);
    p().shot();
    p().key(kEsc);
    Pick();

    ExpectSlot(0, false, 0);
    ExpectSlot(1, true, 0);
    ExpectSlot(1, false, 1);
    // 127 blinking is attribute 255, a real colour here.
    ExpectSlot(127, true, 1);
    EXPECT_EQ(attribute, 0);
}

struct Move {
    int start;
    std::uint8_t scan;
    int expected;
};

class PickColourMove : public PickColourTest, public ::testing::WithParamInterface<Move> {};

// Enter follows the key under test, so the attribute returned is the slot the mark ended on.
TEST_P(PickColourMove, KeyMovesTheSelection) {
    attribute = GetParam().start;
    p().extended(GetParam().scan);
    p().key(kEnter);
    Pick();
    EXPECT_EQ(attribute, GetParam().expected);
}

// Left and Right move by 16 and wrap into the neighbouring row: Left from 1 gives 112, the last
// column one row up, and Right from 112 gives 1 again. PgUp and PgDn go to the ends of the column,
// so 35 leads to 32 or 47. Scan code 82 stands for a key the picker ignores.
INSTANTIATE_TEST_SUITE_P(Keys, PickColourMove,
                         ::testing::Values(Move{0, kUp, 127}, Move{127, kDown, 0}, Move{5, kUp, 4}, Move{5, kDown, 6},
                                           Move{1, kLeft, 112}, Move{0, kLeft, 127}, Move{20, kLeft, 4},
                                           Move{112, kRight, 1}, Move{127, kRight, 0}, Move{20, kRight, 36},
                                           Move{35, kPgDn, 47}, Move{35, kPgUp, 32}, Move{50, kHome, 0},
                                           Move{50, kEnd, 127}, Move{50, 82, 50}));

// 0x128F comes back as 0x120F: the upper byte survives, while the blink bit is dropped although
// the mark never moved.
TEST_F(PickColourTest, EnterStoresOnlyTheLowByte) {
    attribute = 0x1200 | 0x8F;
    p().key('x');  // ignored
    p().key(kEnter);
    Pick();
    EXPECT_EQ(attribute, 0x1200 | 0x0F);
}

TEST_F(PickColourTest, ClickOnANumberAcceptsIt) {
    // Number 20: slot column 1, row 4, on either of its cells.
    for (int col : {29, 31, 32}) {
        attribute = 0x8F;
        p().quickClick(SlotRow(20), col);
        Pick();
        EXPECT_EQ(attribute, 20) << col;
        // The marker stays on the accepted number after the picker returns, and the starting slot
        // 15 has its ordinary cell back.
        EXPECT_EQ(console::ScreenChar(SlotRow(20), 32), 0x11);
        EXPECT_EQ(console::ScreenChar(SlotRow(15), 28), 0xB1);
    }
}

// The grid's outermost cells still count as numbers: the first digit cell of 0 and the marker cell
// of 127.
TEST_F(PickColourTest, ClickAtTheCornersOfTheGrid) {
    attribute = 50;
    p().quickClick(6, 25);
    Pick();
    EXPECT_EQ(attribute, 0);
    p().quickClick(21, 56);
    Pick();
    EXPECT_EQ(attribute, 127);
}

TEST_F(PickColourTest, RightClickOrClickOffTheGridCancels) {
    struct Click {
        int row, col, button;
    };
    // First a right click on a number, then button 1 on the left, right, top and bottom frame, and
    // last two places outside the box.
    for (Click c : {Click{10, 30, host::MouseDriver::kRight}, Click{10, 24, 1}, Click{10, 57, 1},
                    Click{5, 30, 1}, Click{22, 30, 1}, Click{2, 2, 1}, Click{10, 70, 1}}) {
        attribute = 0x8F;
        p().quickClick(c.row, c.col, c.button);
        Pick();
        EXPECT_EQ(attribute, 0x8F) << c.row << "," << c.col;
    }
}

// Idle polls before the key must not end or disturb the choice; Right then moves 10 to 26.
TEST_F(PickColourTest, KeysStillWorkWithAMouse) {
    attribute = 10;
    p().idle(5);
    p().extended(kRight);
    p().key(kEnter);
    Pick();
    EXPECT_EQ(attribute, 26);
}

TEST_F(PickColourNoMouse, KeysWithoutAMouse) {
    attribute = 10;
    p().extended(kDown);
    p().extended(kDown);
    p().key(kEnter);
    Pick();
    EXPECT_EQ(attribute, 12);

    // The mark moves on to 13, but Esc leaves the 12 accepted before.
    p().extended(kDown);
    p().key(kEsc);
    Pick();
    EXPECT_EQ(attribute, 12);
}

}  // namespace
