/*
 * Drives menu::Video with a scripted keyboard and checks which six colours it leaves behind. The
 * tests start a MenuBench, queue every key and photograph, and only then call Video, which works
 * through the script before it returns. The script follows the order of the dialogs: the list of
 * video types, the background picker, which opens for Color alone, and the hot-key line. Color
 * therefore needs one answer more than Monochrome. Photographs are read back by number afterwards,
 * in the order they were queued.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "options_fixture.h"

using options_test::Colours;
using options_test::FileColours;
using options_test::kColourPreset;
using options_test::kMonochromePreset;
using options_test::MenuBench;
using options_test::RecordColours;
using options_test::WorkingColours;
using testing_support::ReadBytes;

namespace {

// Scan codes for extended(); characters, Enter (13) and Esc (27) go through key() instead.
constexpr std::uint8_t kUp = 72, kDown = 80, kHome = 71, kF1 = 59;
// Takes 58 cells on the screen but more bytes here, as the two symbols are multi-byte in UTF-8;
// shotText converts the cells before comparing. Drawn from column 10, it puts HOTKEY at column 18
// and the single H at column 43, the cells whose attributes the tests read.
const std::string kHotKeyLine = " Change HOTKEY color by pressing H, or press ◄┘ to accept ";

// The record, the working colours and KARVO.CNF all hold colours.
void ExpectColoursEverywhere(const MenuBench& b, const Colours& colours) {
    // These are three separate copies, so an update that missed one would show only in its own
    // comparison.
    EXPECT_EQ(RecordColours(b.s()), colours);
    EXPECT_EQ(WorkingColours(), colours);
    EXPECT_EQ(FileColours(ReadBytes(b.file("KARVO.CNF"))), colours);
}

TEST(VideoTest, ColorKeepsTheBackgroundAndResetsTheOtherFiveColours) {
    MenuBench b;
    b.StartMenu();
    // The third, fourth and sixth values match neither preset, so a colour that Video failed to
    // reset would be noticed. The 48 in fifth place makes the list open on Color.
    b.StoreColours({30, 113, 1, 2, 48, 9});
    b.p().shot();      // 0: the list
    b.p().key(13);     // Color is highlighted already
    b.p().shot();      // 1: the picker
    b.p().key(13);
    b.p().shot();      // 2: the hot-key line
    b.p().key(13);
    menu::Video(b.s());

    ExpectColoursEverywhere(b, {30, 112, 27, 79, 48, 15});
    // Slot 1 is Monochrome and slot 2 is Color.
    EXPECT_EQ(b.s().chosenSlot, 2);

    // The list: title bar message, the box at row 2, column 41, Color lit.
    std::string title;
    // Raw character codes are enough here, since the message searched for is plain ASCII.
    for (int c = 1; c <= 80; ++c) title += static_cast<char>(b.shot(0, 1, c).ch);
    EXPECT_NE(title.find("Identify your video type..."), std::string::npos) << title;
    EXPECT_EQ(b.shot(0, 2, 41).ch, 0xC9);
    EXPECT_EQ(b.shotText(0, 3, 43, 10), "Monochrome");
    EXPECT_EQ(b.shotText(0, 4, 43, 5), "Color");
    EXPECT_EQ(b.shot(0, 4, 43).attr, 15);
    EXPECT_EQ(b.shot(0, 3, 43).attr, 112);

    // The picker under its prompt, starting on the stored background 30
    // (column 1, row 14 of the grid).
    EXPECT_EQ(b.shotText(1, 3, 8, 56), " Choose your Background color (Press ENTER for default) ");
    EXPECT_EQ(b.shot(1, 3, 8).attr, 7);
    EXPECT_EQ(b.shot(1, 5, 24).ch, 0xC9);
    EXPECT_EQ(b.shot(1, 5, 24).attr, 7);
    // The grid splits the attribute into 16 * column + row, so 30 is 16 * 1 + 14. With the top
    // border on row 5 and grid row 0 on row 6, the marker stands on 6 + 14 = 20.
    EXPECT_EQ(b.shot(1, 20, 32).ch, 0x11);

    // The desktop in the kept background, the hot-key line in the preset.
    EXPECT_EQ(b.shot(2, 2, 1).ch, 176);
    EXPECT_EQ(b.shot(2, 2, 1).attr, 30);
    EXPECT_EQ(b.shotText(2, 10, 10, 58), kHotKeyLine);
    EXPECT_EQ(b.shot(2, 10, 10).attr, 112);
    EXPECT_EQ(b.shot(2, 10, 19).attr, 15);
    EXPECT_EQ(b.shot(2, 10, 18).attr, 15);
    // The single H shows the hot-key colour on the background of the line: 112 is 7 * 16, so
    // adding 15 changes only the foreground.
    EXPECT_EQ(b.shot(2, 10, 43).attr, 15 + 112);
    EXPECT_EQ(b.shotText(2, 10, 69, 4), "  15");
    EXPECT_EQ(b.shot(2, 10, 69).attr, 15);

    // Afterwards the main screen is whole again.
    EXPECT_EQ(b.cell(10, 18).ch, 176);
    EXPECT_EQ(b.cell(10, 18).attr, 30);
    EXPECT_EQ(b.text(25, 20, 9), "Main Menu");
}

TEST(VideoTest, PickerAnswerBecomesTheBackground) {
    struct Case {
        const char* what;
        std::function<void(probe::ProbePlatform&)> keys;
        int background;
    };
    // Down moves one attribute on, from 30 to 31; End goes to the last one, 7 * 16 + 15 = 127. Esc
    // drops the move and gives back the stored 30.
    const Case cases[] = {
        {"Enter keeps", [](probe::ProbePlatform& p) { p.key(13); }, 30},
        {"Down, Enter", [](probe::ProbePlatform& p) { p.extended(kDown); p.key(13); }, 31},
        {"Esc cancels", [](probe::ProbePlatform& p) { p.extended(kDown); p.key(27); }, 30},
        {"End, Enter", [](probe::ProbePlatform& p) { p.extended(79); p.key(13); }, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuBench b;
        b.StartMenu();
        b.StoreColours({30, 113, 1, 2, 48, 9});
        b.p().key(13);
        c.keys(b.p());
        // Accepts the hot-key line unchanged, which leaves the preset's 15.
        b.p().key(13);
        menu::Video(b.s());
        ExpectColoursEverywhere(b, {c.background, 112, 27, 79, 48, 15});
    }
}

TEST(VideoTest, MonochromeTakesTheMonochromePresetAndKeepsTheRestOfTheFile) {
    MenuBench b;
    b.StartMenu();
    b.s().settings.setSystemPassword(std::string("SECRET") + std::string(39, ' '));
    b.s().settings.setScreenLines(0);
    // The password and screen lines must reach the file before the snapshot is taken, or Video's
    // own save would add them and the comparison would fail.
    menu::SaveSettings(b.s(), "KARVO.CNF");
    std::vector<std::uint8_t> before = ReadBytes(b.file("KARVO.CNF"));

    b.p().extended(kUp);  // from Color to Monochrome
    b.p().key(13);
    b.p().shot();
    // Three steps from the preset's 2 give 5. The photograph is queued before them, so it still
    // shows 2.
    b.p().keys("HHH");
    b.p().key(13);
    menu::Video(b.s());

    ExpectColoursEverywhere(b, {7, 112, 15, 120, 112, 5});
    EXPECT_EQ(b.s().chosenSlot, 1);
    EXPECT_EQ(b.shot(0, 2, 1).attr, 7);
    EXPECT_EQ(b.shotText(0, 10, 69, 4), "  2 ");
    EXPECT_EQ(b.shot(0, 10, 18).attr, 2);
    EXPECT_EQ(b.shot(0, 10, 43).attr, 2 + 112);
    EXPECT_EQ(b.shot(0, 10, 10).attr, 112);

    std::vector<std::uint8_t> after = ReadBytes(b.file("KARVO.CNF"));
    ASSERT_EQ(after.size(), 288u);
    // Copies the six two-byte colour words, bytes 14 to 25, into the old image, so that the
    // comparison covers all the other bytes.
    for (std::size_t i = 14; i < 26; ++i) before[i] = after[i];
    EXPECT_EQ(after, before);  // only the colour words changed
}

TEST(VideoTest, ListOpensOnThePresetInUse) {
    // NoticeColour 112 highlights Monochrome, 48 Color; anything else keeps
    // the last choice.
    struct Case { int notice; int slotBefore; int expected; };
    const Case cases[] = {{112, 2, 1}, {48, 1, 2}, {31, 1, 1}, {31, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        MenuBench b;
        b.StartMenu();
        // Apart from the notice colour this is the colour preset. Choosing Color keeps background
        // 23, so the record ends equal to kColourPreset whatever notice was stored.
        b.StoreColours({23, 112, 27, 79, c.notice, 15});
        b.s().chosenSlot = c.slotBefore;
        b.p().key(27);  // Esc takes the highlighted line as well
        if (c.expected == 2) b.p().key(13);  // the picker
        b.p().key(13);
        menu::Video(b.s());
        EXPECT_EQ(b.s().chosenSlot, c.expected);
        EXPECT_EQ(RecordColours(b.s()), c.expected == 1 ? kMonochromePreset : kColourPreset);
    }
}

TEST(VideoTest, HotKeyLineKeys) {
    using Script = std::function<void(probe::ProbePlatform&)>;
    struct Case {
        const char* what;
        bool colour;  // Color (hot key from 15) or Monochrome (from 2)
        Script keys;
        int hotKey;
        const char* field;
    };
    // H counts up from 1 to 15 and then returns to 1, never showing 0; Home goes straight to 15.
    // Up arrives as scan code 72, the same number as the character H, and must not count as a
    // step.
    const Case cases[] = {
        {"15 then H wraps to 1", true, [](probe::ProbePlatform& p) { p.key('H'); }, 1, "  1 "},
        {"H three times from 2", false, [](probe::ProbePlatform& p) { p.keys("HHH"); }, 5, "  5 "},
        {"lower-case h", false, [](probe::ProbePlatform& p) { p.keys("hh"); }, 4, "  4 "},
        {"Home from 2", false, [](probe::ProbePlatform& p) { p.extended(kHome); }, 15, "  15"},
        {"H then Home", true, [](probe::ProbePlatform& p) { p.key('H'); p.extended(kHome); }, 15, "  15"},
        {"8 steps from 2 reach 10", false, [](probe::ProbePlatform& p) { p.keys("HHHHHHHH"); }, 10, "  10"},
        {"Up has the scan code of H", false, [](probe::ProbePlatform& p) { p.extended(kUp); }, 2, "  2 "},
        {"other keys", false,
         [](probe::ProbePlatform& p) {
             p.keys("x ");
             p.key(27);
             p.extended(kF1);
         },
         2, "  2 "},
        {"clicks", false,
         [](probe::ProbePlatform& p) {
             p.click(10, 43);
             p.click(10, 43, host::MouseDriver::kRight);
         },
         2, "  2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuBench b;
        b.StartMenu();
        if (c.colour) {
            // The first Enter takes Color and the second keeps the picker's background; Monochrome
            // goes from the list straight to the hot-key line.
            b.p().key(13);
            b.p().key(13);
        } else {
            b.p().extended(kUp);
            b.p().key(13);
        }
        c.keys(b.p());
        b.p().shot();
        b.p().key(13);
        menu::Video(b.s());
        EXPECT_EQ(b.shotText(0, 10, 69, 4), c.field);
        EXPECT_EQ(b.shot(0, 10, 18).attr, c.hotKey);
        EXPECT_EQ(b.shot(0, 10, 43).attr, c.hotKey + 112);
        EXPECT_EQ(WorkingColours()[5], c.hotKey);
        EXPECT_EQ(FileColours(ReadBytes(b.file("KARVO.CNF")))[5], c.hotKey);
    }
}

TEST(VideoTest, BackgroundZeroMakesTheSavedRecordTakeThePresetForTheDisplay) {
    for (bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour display" : "monochrome display");
        MenuBench b(colour);
        b.StartMenu();
        if (!colour) b.p().extended(kDown);  // the mono preset highlights Monochrome
        b.p().key(13);        // Color
        b.p().extended(kHome);  // attribute 0
        b.p().key(13);
        // Moves the hot key from 15 to 1. Neither expected preset holds 1 there, so the check
        // proves that the whole record is replaced and not just the zero background.
        b.p().key('H');
        b.p().key(13);
        menu::Video(b.s());
        // The display decides the preset, not the line chosen: Color was taken in both rounds, yet
        // the monochrome display ends with the monochrome colours.
        ExpectColoursEverywhere(b, colour ? kColourPreset : kMonochromePreset);
    }
}

}  // namespace
