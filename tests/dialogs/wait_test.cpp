/*
 * Checks the clock and the wait for a key or a mouse click, with time and input supplied by the
 * test. Events are queued first; WaitKeyOrClick then works through them and draws the clock
 * meanwhile. A key comes back as its code and a click as 0, with the button and cell in the record
 * behind MouseClick. That record and the theme colours outlive a call, so some tests preset them
 * to show what the call changes.
 */
#include <string>
#include <vector>

#include "dialogs_fixture.h"

namespace dialogs_test {
namespace {

using host::MouseDriver;

class WaitTest : public DialogsTest {};

TEST_F(WaitTest, ClockShowsTwelveHourTime) {
    struct Case {
        int hour, minute;
        std::string clock;
    };
    // The hour after midnight is shown as 0 and not as 12, while noon stays 12; from 13 on, 12 is
    // subtracted. The hour has no leading zero, so the text is 16 or 17 characters long.
    const std::vector<Case> cases = {
        {0, 30, "12-20-94  0:30a "},  {9, 5, "12-20-94  9:05a "},   {11, 59, "12-20-94  11:59a "},
        {12, 0, "12-20-94  12:00p "}, {12, 30, "12-20-94  12:30p "}, {13, 5, "12-20-94  1:05p "},
        {23, 9, "12-20-94  11:09p "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        platform().setTime({1994, 12, 20, c.hour, c.minute, 0});
        // The marks fill the longest clock's columns, so a cell the clock fails to write would
        // show up.
        console::WriteText(std::string(17, '#'), 25, 64, 7);
        dialogs::ShowClock(25, 64);
        const int last = 63 + static_cast<int>(c.clock.size());
        EXPECT_EQ(text(25, 64, last), c.clock);
        for (int col = 64; col <= last; ++col) EXPECT_EQ(cell(25, col).attr, kBoxColour) << col;
    }
}

TEST_F(WaitTest, ClockDateHasTwoDigitFields) {
    platform().setTime({2003, 1, 5, 8, 7, 0});
    dialogs::ShowClock(3, 10);
    EXPECT_EQ(text(3, 10, 25), "01-05-03  8:07a ");
}

TEST_F(WaitTest, ShorterClockLeavesNoCharacterBehind) {
    platform().setTime({1994, 12, 20, 12, 59, 0});
    dialogs::ShowClock(25, 64);
    EXPECT_EQ(text(25, 64, 80), "12-20-94  12:59p ");
    // The old "p" stood in column 79. The new text is one character shorter, and its trailing
    // blank lands on that column and wipes the "p" out.
    platform().setTime({1994, 12, 20, 13, 0, 0});
    dialogs::ShowClock(25, 64);
    EXPECT_EQ(text(25, 64, 80), "12-20-94  1:00p  ");
}

TEST_F(WaitTest, ClockTurnsABlackBoxColourIntoGrey) {
    // The replacement is written back to the theme and not just used for this one drawing.
    dialogs::CurrentTheme().colours.box = 0;
    dialogs::ShowClock(25, 64);
    EXPECT_EQ(dialogs::CurrentTheme().colours.box, 112);
    EXPECT_EQ(cell(25, 64).attr, 112);
}

TEST_F(WaitTest, KeysComeBackAsCodes) {
    struct Case {
        const char* name;
        bool extended;
        std::uint8_t code;
        int result;
    };
    // Extended keys come back negative, which keeps Up (-72) apart from "H" (72). Plain codes
    // above 127 must stay positive: 0xE1 is 225.
    const std::vector<Case> cases = {
        {"Up", true, 72, -72},  {"H", false, 'H', 72},  {"Home", true, 71, -71},
        {"F1", true, 59, -59},  {"Enter", false, 13, 13}, {"Esc", false, 27, 27},
        {"h", false, 'h', 104}, {"CP437 high", false, 0xE1, 0xE1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A button left from an earlier click must be cleared when a key ends the wait, or the
        // caller would take the key for a click.
        dialogs::MouseClick().button = 1;
        platform().idle(3);
        if (c.extended) platform().extended(c.code);
        else platform().key(c.code);
        EXPECT_EQ(dialogs::WaitKeyOrClick(), c.result);
        EXPECT_EQ(dialogs::MouseClick().button, 0);
    }
}

TEST_F(WaitTest, ClockRunsOnTheStatusLineWhileWaiting) {
    platform().key(13);
    dialogs::WaitKeyOrClick();
    EXPECT_EQ(text(25, 64, 79), "12-20-94  9:05a ");
}

TEST_F(WaitTest, ClicksReportButtonAndCell) {
    struct Case {
        const char* name;
        int buttons;
        int button;
    };
    // With both buttons down the right one decides, so the result is 2.
    const std::vector<Case> cases = {
        {"left", MouseDriver::kLeft, 1},
        {"right", MouseDriver::kRight, 2},
        {"both", MouseDriver::kLeft | MouseDriver::kRight, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform().idle(2);
        platform().mouseAt(12, 33, c.buttons);
        platform().idle(1);
        platform().mouseAt(12, 33, 0);
        EXPECT_EQ(dialogs::WaitKeyOrClick(), 0);
        EXPECT_EQ(dialogs::MouseClick().button, c.button);
        EXPECT_EQ(dialogs::MouseClick().row, 12);
        EXPECT_EQ(dialogs::MouseClick().column, 33);
    }
}

// Rows are counted at 8 units each here even where the mouse driver uses a
// shorter row.
TEST_F(WaitTest, ClickRowUsesEightUnitsPerRow) {
    platform().mouse().setRowHeight(7);
    platform().click(21, 5);  // y = 20 * 7 = 140, which is row 18 at 8 units
    EXPECT_EQ(dialogs::WaitKeyOrClick(), 0);
    // The integer division gives 17, and rows count from 1, so the result is row 18 although the
    // pointer was placed on row 21.
    EXPECT_EQ(dialogs::MouseClick().row, 140 / 8 + 1);
    EXPECT_EQ(dialogs::MouseClick().column, 5);
}

// A key seen in the same pass as a click is returned first; the click is
// still counted by the mouse driver and comes with the next wait.
TEST_F(WaitTest, KeyInTheSamePassAsAClickWins) {
    platform().mouseAt(7, 9, MouseDriver::kLeft);
    platform().mouseAt(7, 9, 0);
    platform().key('a');
    // The old record shows that returning a key resets the button even while a click is still
    // pending.
    dialogs::MouseClick() = dialogs::MouseClickRecord{2, 1, 1};
    EXPECT_EQ(dialogs::WaitKeyOrClick(), 'a');
    EXPECT_EQ(dialogs::MouseClick().button, 0);

    // No new event is queued here; this wait ends only because the earlier click was kept.
    EXPECT_EQ(dialogs::WaitKeyOrClick(), 0);
    EXPECT_EQ(dialogs::MouseClick().button, 1);
    EXPECT_EQ(dialogs::MouseClick().row, 7);
    EXPECT_EQ(dialogs::MouseClick().column, 9);
}

TEST_F(WaitTest, WithoutAMouseOnlyKeysEnd) {
    host::HeadlessPlatform::Options options;
    options.mouse = false;
    Start(options);
    // The click is queued ahead of the key, so a wait that still listened to the mouse would
    // return 0 here.
    platform().click(10, 10);
    platform().key('a');
    EXPECT_EQ(dialogs::WaitKeyOrClick(), 'a');
    EXPECT_EQ(dialogs::MouseClick().button, 0);
}

}  // namespace
}  // namespace dialogs_test
