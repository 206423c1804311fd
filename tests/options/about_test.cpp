/*
 * Checks the About box in three ways: its look while it waits, read from a photograph; the return
 * of the screen after one key or click; and the shorter box that AboutBox leaves standing. Input
 * must be scripted before About is called, because About waits for it and the test gets no turn
 * until the call returns. Screen rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialogs/boxes.h"
#include "options_fixture.h"

using options_test::MenuBench;

namespace {

// The text between the box's frames on a photographed row, trailing blanks
// removed.
std::string BoxLine(const MenuBench& b, std::size_t shot, int row) {
    std::string s = b.shotText(shot, row, 7, 67);
    // On a row of blanks the search gives npos, and npos + 1 wraps to 0, so the result is an empty
    // string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Built by appending because the rule character takes three bytes in UTF-8, the form shotText
// returns; 67 columns make 201 bytes.
const std::string kRule = [] {
    std::string r;
    for (int i = 0; i < 67; ++i) r += "─";
    return r;
}();

TEST(AboutTest, BoxHoldsElevenLinesOnRows4To16) {
    MenuBench b;
    b.StartMenu();
    // Queued ahead of the key, so the picture is taken while the box is still open; it becomes
    // shot 0.
    b.p().shot();
    b.p().key('x');
    menu::About(b.s());

    // The frame from row 4 to 16, columns 5 to 75, in BoxColour.
    EXPECT_EQ(b.shot(0, 4, 5).ch, 0xDA);
    EXPECT_EQ(b.shot(0, 4, 75).ch, 0xBF);
    EXPECT_EQ(b.shot(0, 16, 5).ch, 0xC0);
    EXPECT_EQ(b.shot(0, 16, 75).ch, 0xD9);
    for (int row = 5; row <= 15; ++row) {
        EXPECT_EQ(b.shot(0, row, 5).ch, 0xB3) << row;
        EXPECT_EQ(b.shot(0, row, 75).ch, 0xB3) << row;
        EXPECT_EQ(b.shot(0, row, 40).attr, 112) << row;
    }
    // The shadow: two columns on the right from row 5, the row below from
    // column 7, both reaching column 77 and row 17.
    EXPECT_EQ(b.shot(0, 5, 76).attr, 8);
    EXPECT_EQ(b.shot(0, 17, 77).attr, 8);
    EXPECT_EQ(b.shot(0, 17, 7).attr, 8);
    // These three cells lie just outside the shadow and catch one that starts too early or runs
    // too far.
    EXPECT_NE(b.shot(0, 4, 76).attr, 8);
    EXPECT_NE(b.shot(0, 17, 6).attr, 8);
    EXPECT_NE(b.shot(0, 18, 40).attr, 8);

    // Two lines of description, the rule, three more, the rule, the maker.
    EXPECT_EQ(BoxLine(b, 0, 5) + " " + BoxLine(b, 0, 6),
              "kARVO v4.50 is an Application Menu System designed to make "
              "DOS Application navigation on your Hard Drive simple.");
    EXPECT_EQ(BoxLine(b, 0, 7), kRule);
    // One blank is put back at each line end, so the wording is checked but not where the lines
    // break.
    EXPECT_EQ(BoxLine(b, 0, 8) + " " + BoxLine(b, 0, 9) + " " + BoxLine(b, 0, 10),
              "kARVO does not require any knowledge of DOS. You just point to your applications once.  "
              "kARVO has Optional Password Access to each menu Application, each menu Page, DOS access, "
              "and System functions.");
    EXPECT_EQ(BoxLine(b, 0, 11), kRule);
    for (int i = 0; i < 4; ++i) {
        std::string line = BoxLine(b, 0, 12 + i);
        std::string maker = menu::MakerLines()[i];
        // Stops here if the row is too short, since the unsigned subtraction below would wrap and
        // substr would throw.
        ASSERT_GE(line.size(), maker.size()) << i;
        EXPECT_EQ(line.substr(line.size() - maker.size()), maker) << i;
        // Blanks in front of it, nothing else.
        std::size_t lead = line.size() - maker.size();
        EXPECT_EQ(line.substr(0, lead), std::string(lead, ' ')) << i;
        EXPECT_GT(lead, 0u) << i;
        // Centred in the 67 columns, as in the closing screen's box.
        std::size_t want = (67 - maker.size()) / 2;
        // The division rounds down: a 20-character line gets 23 blanks in front and 24 behind.
        EXPECT_EQ(lead, want) << i;
    }
}

TEST(AboutTest, AnyKeyOrClickClosesTheBoxAndTheStatusLineReturns) {
    struct Case {
        const char* what;
        std::function<void(probe::ProbePlatform&)> input;
    };
    const Case cases[] = {
        {"a letter", [](probe::ProbePlatform& p) { p.key('x'); }},
        {"Enter", [](probe::ProbePlatform& p) { p.key(13); }},
        {"Esc", [](probe::ProbePlatform& p) { p.key(27); }},
        {"F1", [](probe::ProbePlatform& p) { p.extended(59); }},
        {"left click in the box", [](probe::ProbePlatform& p) { p.click(10, 40); }},
        {"right click outside", [](probe::ProbePlatform& p) { p.click(20, 2, host::MouseDriver::kRight); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuBench b;
        b.StartMenu();
        // Something else on the status line, which About must redraw.
        console::WriteText(std::string(80, ' '), 25, 1, 7);
        // A copy, taken after row 25 was blanked; only rows 1 to 24 are compared with it.
        host::Display before = b.p().display();
        c.input(b.p());
        menu::About(b.s());
        for (int row = 1; row <= 24; ++row)
            for (int col = 1; col <= 80; ++col)
                ASSERT_EQ(b.cell(row, col), before.at(row, col)) << row << "," << col;
        EXPECT_EQ(b.text(25, 1, 29), " Esc=Exit to DOS │ Main Menu ");
        // The blanks were written in colour 7, so 112 here shows a real redraw.
        EXPECT_EQ(b.cell(25, 20).attr, 112);
    }
}

TEST(AboutTest, ClosingScreenBoxHoldsTheMakerLinesAlone) {
    MenuBench b;
    b.StartMenu();
    menu::AboutBox(b.s(), "");
    // AboutBox has returned without any input and the box is still up, so the live screen is read.
    EXPECT_EQ(b.cell(4, 5).ch, 0xDA);
    EXPECT_EQ(b.cell(9, 75).ch, 0xD9);
    for (int i = 0; i < 4; ++i) {
        std::string line = b.text(5 + i, 7, 67);
        EXPECT_NE(line.find(menu::MakerLines()[i]), std::string::npos) << line;
    }
    EXPECT_EQ(b.cell(10, 77).attr, 8);
    // Closes the box; row, width and colour match it, 67 text columns plus two on each side
    // spanning 5 to 75.
    dialogs::MessageBox("", 4, 67, 112);
}

}  // namespace
