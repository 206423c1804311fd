#include "host/renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "host/cp437.h"
#include "host/hosttext.h"
#include "vt_screen.h"

namespace {

using host::Cell;
using host::Display;
using host::PointerOverlay;
using host::RenderMode;
using host::Renderer;

// DOS colours have blue in bit 0 and red in bit 2, terminal colours the reverse, so the table
// swaps the two bits: blue 1 becomes 4, brown 6 (110) becomes 3 (011).
constexpr int kDosToTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The text of a frame without its control sequences.
std::string Printed(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1b') {
            // Steps past the Escape and on to the final byte, which the outer loop then skips. The
            // opening [ lies in the range of final bytes and has to be excluded by name; in ESC
            // [3;5H the scan stops at H.
            ++i;
            while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E && bytes[i] != '[')) ++i;
            continue;
        }
        if (bytes[i] != '\r') out += bytes[i];
    }
    return out;
}

// Writes the bytes as they are, as CP437 codes, with no wrapping or clipping: the text must fit
// between col and column 80.
void Put(Display& d, int row, int col, const std::string& text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size(); ++i)
        d.at(row, col + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), attr};
}

// Checks that the model terminal shows the grid, with the pointer cell's
// colours inverted: characters (blanks where foreground equals background)
// and colours (the foreground only where something shows).
void ExpectShows(const vt::Screen& screen, const Display& d, const PointerOverlay& pointer) {
    // An ASSERT here ends only this function, not the test; a caller that loops has to check
    // HasFatalFailure.
    ASSERT_TRUE(screen.errors().empty()) << screen.errors().front();
    for (int r = 1; r <= d.rows(); ++r) {
        for (int c = 1; c <= Display::kColumns; ++c) {
            Cell cell = d.at(r, c);
            if (pointer.visible && r == pointer.row && c == pointer.col)
                cell.attr = Renderer::PointerAttribute(cell.attr);
            const vt::Cell& got = screen.at(r, c);
            // The low four bits are the foreground, the next three the background, the top one
            // blink: 0x1E is 14 on 1, yellow on blue. With only three background bits, a bright
            // foreground can never be hidden.
            int fg = cell.attr & 15, bg = (cell.attr >> 4) & 7;
            bool hidden = fg == bg;
            char32_t want = hidden ? U' ' : host::Cp437ToUnicode(cell.ch);
            ASSERT_EQ(got.ch, want) << "row " << r << " col " << c;
            ASSERT_EQ(got.bg, kDosToTerminal[bg]) << "row " << r << " col " << c;
            ASSERT_EQ(got.blink, (cell.attr & 0x80) != 0) << "row " << r << " col " << c;
            if (!hidden && want != U' ' && want != U'\u00A0') {
                ASSERT_EQ(screen.shownFg(got), kDosToTerminal[fg & 7] + (fg & 8)) << "row " << r << " col " << c;
            }
        }
    }
}

class RendererTest : public ::testing::Test {
protected:
    std::string frame(const PointerOverlay& p = {}) {
        std::string bytes = renderer.frame(display, p);
        // Each frame goes to the screen at once, which keeps the model in step with what the
        // renderer believes it shows.
        screen.feed(bytes);
        return bytes;
    }

    Display display{25};
    // The flags are Unicode output, colour and the Linux console form, in that order.
    Renderer renderer{RenderMode{true, true, false}};
    vt::Screen screen{25, 80};
};

TEST_F(RendererTest, FirstFrameClearsAndDrawsEverything) {
    Put(display, 1, 1, "\xC9\xCD\xBB Menu", 0x1F);
    std::string bytes = frame();
    // rfind from position 0 tests for a prefix. The attributes are reset before the erase because
    // many terminals clear with the current background colour.
    EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    ExpectShows(screen, display, {});
    EXPECT_EQ(screen.at(1, 1).ch, U'\u2554');
}

TEST_F(RendererTest, SmallChangeSendsOnlyThatCell) {
    frame();
    display.at(3, 5) = Cell{'X', 0x1E};
    std::string bytes = frame();
    EXPECT_EQ(Printed(bytes), "X");
    EXPECT_LT(bytes.size(), 30u);
    ExpectShows(screen, display, {});
    EXPECT_EQ(frame(), "");  // nothing changed since
}

TEST_F(RendererTest, ForegroundEqualToBackgroundIsSentAsBlank) {
    Put(display, 2, 10, "SECRET", 0x77);
    Put(display, 3, 10, "SECRET", 0x11);
    std::string first = frame();
    EXPECT_EQ(first.find('S'), std::string::npos);
    // Forces a second full repaint; without it the next frame would be empty and the search would
    // prove nothing.
    renderer.invalidate();
    EXPECT_EQ(frame().find('S'), std::string::npos);
    ExpectShows(screen, display, {});
}

TEST_F(RendererTest, PointerIsInvertedOverTheGridNotInIt) {
    Put(display, 4, 4, "abc", 0x17);
    frame();
    PointerOverlay p{true, 4, 5};
    frame(p);
    EXPECT_EQ(display.at(4, 5).attr, 0x17);  // the grid is untouched
    EXPECT_EQ(screen.at(4, 5).bg, kDosToTerminal[6]);  // white on blue becomes black on brown
    EXPECT_EQ(screen.at(4, 5).fg, kDosToTerminal[0]);
    ExpectShows(screen, display, p);
    // Moving it away restores the cell.
    p.col = 6;
    frame(p);
    ExpectShows(screen, display, p);
    EXPECT_EQ(screen.at(4, 5).bg, kDosToTerminal[1]);
    // Hiding the pointer must restore its last cell too, although the grid itself has not changed.
    frame(PointerOverlay{});
    ExpectShows(screen, display, {});
}

TEST_F(RendererTest, MovingAMenuHighlightIsCheap) {
    for (int r = 3; r <= 12; ++r) {
        Put(display, r, 20, "\xB3", 0x1F);
        Put(display, r, 21, " Application number " + std::to_string(r) + "   ", 0x1F);
        Put(display, r, 46, "\xB3", 0x1F);
    }
    Put(display, 5, 21, " Application number 5   ", 0x70);
    frame();
    display.at(1, 1).ch = 'x';  // the clock ticking elsewhere
    for (int c = 21; c < 46; ++c) {
        display.at(5, c).attr = 0x1F;
        display.at(6, c).attr = 0x70;
    }
    // The highlight changes 25 cells in each of two rows. A cursor move such as ESC [5;21H takes 7
    // bytes, so one for each of the 50 cells would alone need 350 and break the limit.
    std::string bytes = frame();
    EXPECT_LT(bytes.size(), 300u);
    ExpectShows(screen, display, {});
}

TEST_F(RendererTest, CursorPositionVisibilityAndShape) {
    display.setCursor(10, 20);
    display.setCursorShape(6, 7);
    std::string bytes = frame();
    EXPECT_NE(bytes.find("\x1b[4 q"), std::string::npos);
    EXPECT_EQ(screen.cursorRow(), 10);
    EXPECT_EQ(screen.cursorCol(), 20);
    EXPECT_TRUE(screen.cursorVisible());

    display.setCursorShape(0, 7);
    EXPECT_NE(frame().find("\x1b[2 q"), std::string::npos);
    display.setCursorShape(3, 7);  // five lines: still a block
    EXPECT_EQ(frame(), "");
    display.setCursorVisible(false);
    frame();
    EXPECT_FALSE(screen.cursorVisible());
    display.setCursorVisible(true);
    frame();
    EXPECT_TRUE(screen.cursorVisible());
    EXPECT_EQ(screen.cursorStyle(), "2 q");
}

TEST_F(RendererTest, FullRepaintAfterInvalidate) {
    Put(display, 7, 7, "keep", 0x4E);
    frame();
    renderer.invalidate();
    // A new screen knows nothing of the first frame, so the second must carry the whole grid and
    // the cursor shape by itself.
    vt::Screen fresh(25, 80);
    fresh.feed(renderer.frame(display, {}));
    ExpectShows(fresh, display, {});
    EXPECT_EQ(fresh.cursorStyle(), "4 q");
}

// The repaint forms a terminal may declare: plain cells only; the repeat
// and erase controls (xterm); erase only (the Linux console, rxvt); repeat
// only; erase declared without background-colour erase (never used).
struct Form {
    // Becomes part of the test name, where GoogleTest allows only letters, digits and underscores.
    const char* name;
    RenderMode mode;
};

const Form kForms[] = {
    {"plain", RenderMode{true, true, false}},
    {"repeat_and_erase", RenderMode{true, true, false, true, true, true}},
    {"erase_only", RenderMode{true, true, false, false, true, true}},
    {"repeat_only", RenderMode{true, true, false, true, false, false}},
    {"erase_without_bce", RenderMode{true, true, false, false, true, false}},
    {"monochrome_repeat_and_erase", RenderMode{true, false, false, true, true, true}},
};

class RepaintForms : public ::testing::TestWithParam<Form> {};

// Random changes frame after frame, many of them runs of one character:
// the terminal always shows the grid, whatever moves, fills, repeats and
// erases the renderer chose.
TEST_P(RepaintForms, TerminalFollowsRandomChanges) {
    const RenderMode mode = GetParam().mode;
    Display display(25);
    Renderer renderer(mode);
    vt::Screen screen(25, 80);
    std::mt19937 rng(99);
    screen.feed(renderer.frame(display, {}));
    for (int round = 0; round < 300; ++round) {
        int changes = static_cast<int>(rng() % 40);
        for (int k = 0; k < changes; ++k) {
            int r = static_cast<int>(rng() % 25) + 1, c = static_cast<int>(rng() % 80) + 1;
            int len = static_cast<int>(rng() % 30) + 1;
            auto attr = static_cast<std::uint8_t>(rng() % 256);
            // At least one pick in four is a blank, to give the erase controls runs they can be
            // used on.
            auto ch = static_cast<std::uint8_t>(rng() % 4 == 0 ? ' ' : rng() % 256);
            bool run = rng() % 2 == 0;
            for (int i = 0; i < len && c + i <= 80; ++i) {
                // About two cells in three keep the common attribute, so runs of one character are
                // also broken up by colour.
                auto a = rng() % 3 ? attr : static_cast<std::uint8_t>(rng() % 256);
                display.at(r, c + i) = Cell{run ? ch : static_cast<std::uint8_t>(rng() % 256), a};
            }
        }
        if (round % 50 == 0) renderer.invalidate();
        PointerOverlay p{rng() % 2 == 0, static_cast<int>(rng() % 25) + 1, static_cast<int>(rng() % 80) + 1};
        display.setCursor(static_cast<int>(rng() % 25) + 1, static_cast<int>(rng() % 80) + 1);
        screen.feed(renderer.frame(display, p));
        // ExpectShows compares colours, which a monochrome frame does not carry, so there only the
        // validity of the sequences is checked.
        if (mode.colour) ExpectShows(screen, display, p);
        else ASSERT_TRUE(screen.errors().empty()) << screen.errors().front();
        if (HasFatalFailure()) return;
        EXPECT_EQ(screen.cursorRow(), display.cursorRow());
        EXPECT_EQ(screen.cursorCol(), display.cursorCol());
    }
}

// A desktop of shade characters under a menu bar, a box with its shadow
// and a status line whose blanks run to the last column.
Display Desktop() {
    Display d(25);
    for (int r = 2; r <= 24; ++r) Put(d, r, 1, std::string(80, '\xB0'), 0x17);
    // The text is 47 columns wide and the padding 33, 80 in all; the status line has 10 + 70.
    // Filling the last column matters because terminals delay the wrap there.
    Put(d, 1, 1, " kARVO v4.50  Applications  Page  Edit  Options" + std::string(33, ' '), 0x70);
    Put(d, 3, 14, "\xDA" + std::string(24, '\xC4') + "\xBF", 0x70);
    Put(d, 4, 14, "\xB3 your application here \xB3", 0x70);
    Put(d, 5, 14, "\xC0" + std::string(24, '\xC4') + "\xD9", 0x70);
    for (int r = 4; r <= 6; ++r) d.at(r, 40) = d.at(r, 41) = Cell{0xB0, 0x08};
    Put(d, 25, 1, " Main Menu" + std::string(70, ' '), 0x1F);
    return d;
}

// A full repaint in each form: the same screen as the grid, in no more
// bytes than the plain form.
TEST_P(RepaintForms, FullRepaintShowsTheGrid) {
    const RenderMode mode = GetParam().mode;
    Display d = Desktop();
    Renderer plain(RenderMode{true, mode.colour, false});
    Renderer r(mode);
    vt::Screen s(25, 80);
    std::string bytes = r.frame(d, {});
    s.feed(bytes);
    if (mode.colour) ExpectShows(s, d, {});
    else ASSERT_TRUE(s.errors().empty()) << s.errors().front();
    EXPECT_LE(bytes.size(), plain.frame(d, {}).size());
}

INSTANTIATE_TEST_SUITE_P(Forms, RepaintForms, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<Form>& param) { return std::string(param.param.name); });

// With repeat and erase a whole screen costs about a kilobyte, not six.
TEST(RendererModes, RepeatMakesAFullScreenSmall) {
    Display d = Desktop();
    Renderer plain(RenderMode{true, true, false});
    Renderer short_form(RenderMode{true, true, false, true, true, true});
    const std::size_t full = plain.frame(d, {}).size(), repeated = short_form.frame(d, {}).size();
    // Shade characters take three bytes in UTF-8, so a row of 80 costs 240; one character and the
    // repeat control ESC [79b need 8.
    EXPECT_GT(full, 5000u);
    EXPECT_LT(repeated, 1000u);
}

TEST(RendererModes, AsciiFallbackKeepsFramesReadable) {
    Display d(25);
    Put(d, 1, 1, "\xC9\xCD\xBB", 0x07);
    Renderer r(RenderMode{false, true, false});
    vt::Screen s(25, 80);
    s.feed(r.frame(d, {}));
    EXPECT_EQ(s.at(1, 1).ch, static_cast<char32_t>(host::Cp437ToAscii(0xC9)));
    EXPECT_EQ(s.at(1, 2).ch, static_cast<char32_t>(host::Cp437ToAscii(0xCD)));
    EXPECT_LT(s.at(1, 1).ch, 0x80u);
}

TEST(RendererModes, LinuxConsoleShowsBrightColoursAsBold) {
    Display d(25);
    Put(d, 2, 1, "Hi", 0x1E);  // yellow on blue
    Put(d, 2, 3, "lo", 0x16);  // brown on blue
    Renderer r(RenderMode{true, true, true});
    // The third argument makes the model act as a Linux console, where bold stands for a bright
    // colour.
    vt::Screen s(25, 80, true);
    std::string bytes = r.frame(d, {});
    s.feed(bytes);
    ExpectShows(s, d, {});
    EXPECT_TRUE(s.at(2, 1).bold);  // bright as bold, not as 90-97
    EXPECT_LT(s.at(2, 1).fg, 8);
    EXPECT_FALSE(s.at(2, 3).bold);
    EXPECT_NE(bytes.find("\x1b[?2c"), std::string::npos);  // the console's cursor form
}

TEST(RendererModes, MonochromeUsesBoldUnderlineReverseAndBlink) {
    Display d(25);
    Put(d, 1, 1, "n", 0x07);
    Put(d, 1, 2, "b", 0x0F);
    Put(d, 1, 3, "u", 0x01);
    Put(d, 1, 4, "r", 0x70);
    Put(d, 1, 5, "k", 0x87);
    Put(d, 1, 6, "h", 0x00);
    Renderer r(RenderMode{true, false, false});
    vt::Screen s(25, 80);
    s.feed(r.frame(d, {}));
    ASSERT_TRUE(s.errors().empty());
    // Gives the styles as letters in the fixed order B, U, R, K, so an unwanted extra style shows
    // up as well: bold with reverse would read BR.
    auto style = [&](int col) {
        const vt::Cell& c = s.at(1, col);
        return std::string(c.bold ? "B" : "") + (c.underline ? "U" : "") + (c.reverse ? "R" : "") + (c.blink ? "K" : "");
    };
    EXPECT_EQ(style(1), "");
    EXPECT_EQ(style(2), "B");
    EXPECT_EQ(style(3), "U");
    EXPECT_EQ(style(4), "R");
    EXPECT_EQ(style(5), "K");
    EXPECT_EQ(s.at(1, 6).ch, U' ');  // hidden text stays hidden
    EXPECT_EQ(s.at(1, 1).fg, -1);    // no colours at all
}

}  // namespace

namespace {

// A host file name in characters the grid has no cell for: the terminal
// shows the name itself over the cells that stand for it, as long as the
// grid holds them.
TEST_F(RendererTest, AHostTextShowsInPlaceOfItsCellsWhileTheyStand) {
    Put(display, 25, 1, std::string(80, ' '), 0x70);
    host::HostText text;
    text.row = 25;
    text.col = 62;
    for (char c : std::string("??D?    ")) text.cells.push_back(Cell{static_cast<std::uint8_t>(c), 0x70});
    Put(display, 25, 62, "??D?    ", 0x70);
    text.utf8 = host::FitToColumns("\xC5\x81\xC3\x93" "D\xC5\xB9", 8);  // ŁÓDŹ
    display.setHostText(text);
    frame();
    ASSERT_TRUE(screen.errors().empty());
    const std::u32string want = U"\u0141\u00D3D\u0179    ";
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(screen.at(25, 62 + k).ch, want[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(screen.at(25, 62 + k).bg, kDosToTerminal[7]);
    }
    EXPECT_EQ(frame(), "");  // nothing changed since

    // A change beside it leaves it alone.
    display.at(25, 1) = Cell{'X', 0x70};
    EXPECT_EQ(Printed(frame()), "X");
    EXPECT_EQ(screen.at(25, 62).ch, U'\u0141');

    // Shown again after a repaint.
    renderer.invalidate();
    frame();
    EXPECT_EQ(screen.at(25, 65).ch, U'\u0179');

    // The pointer on it shows the cells, inverted where it is.
    PointerOverlay p{true, 25, 66};
    frame(p);
    ExpectShows(screen, display, p);
    frame();
    EXPECT_EQ(screen.at(25, 62).ch, U'\u0141');

    // A write over one of its cells takes it away: the cells show.
    display.at(25, 69) = Cell{'!', 0x70};
    frame();
    ExpectShows(screen, display, {});
    EXPECT_TRUE(display.hostTexts().empty());
}

TEST(RendererModes, AHostTextNeedsAUtf8Terminal) {
    Display display{25};
    host::HostText text;
    text.row = 3;
    text.col = 1;
    text.cells = {Cell{'?', 0x07}, Cell{'?', 0x07}};
    display.at(3, 1) = display.at(3, 2) = Cell{'?', 0x07};
    text.utf8 = "\xC5\x81\xC5\x81";
    display.setHostText(text);
    Renderer ascii(RenderMode{false, true, false});
    EXPECT_EQ(ascii.frame(display, {}).find("\xC5\x81"), std::string::npos);
    Renderer utf8(RenderMode{true, true, false});
    EXPECT_NE(utf8.frame(display, {}).find("\xC5\x81\xC5\x81"), std::string::npos);
}

// A host name in terminal columns, whatever its bytes.
TEST(HostText, FitsAnyNameToItsColumns) {
    struct Case {
        std::string name;
        std::size_t columns;
        std::string shown;
    };
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    const Case cases[] = {
        {"htop", 6, "htop  "},
        {"caf\xC3\xA9.sh", 8, "caf\xC3\xA9.sh "},
        // Wide characters take two columns each.
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB", 18,
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB      "},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB", 8,
         "\xE6\x97\xA5...\xE3\x83\xAB "},  // 日...ル: 本 does not fit the start's 3 columns
        // Too long: the start and the end around "...".
        {"dbus-update-activation-environment", 18, "dbus-upd...ronment"},
        // No UTF-8, and control characters: one U+FFFD each.
        {"bad\xFF\xC3name", 10, "bad" + r + r + "name "},
        {"a\x1B[2Jb\x7F", 8, "a" + r + "[2Jb" + r + " "},
        {"\xED\xA0\x80x", 4, r + r + r + "x"},  // a surrogate is no character
    };
    for (const Case& c : cases) EXPECT_EQ(host::FitToColumns(c.name, c.columns), c.shown) << c.name;
}

}  // namespace
