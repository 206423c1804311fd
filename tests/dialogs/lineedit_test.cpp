/*
 * Runs the one-line editor on scripted keys and checks the exit code, the edited string and the
 * cells left on screen. The string's length is the field's width and does not change. Edit and
 * EditF queue the keys, call EditLine or EditField, and fail if a key is left unread, so a script
 * has to end exactly where editing does. A plain ending key comes back as its character code, an
 * extended one as its negated scan code. The cursor shape at the call selects insert or overwrite,
 * so it has to be set beforehand.
 */
#include <string>
#include <vector>

#include "dialogs_fixture.h"

namespace dialogs_test {
namespace {

constexpr int kRow = 8;
constexpr int kColumn = 22;
constexpr int kEditAttr = 0x1E;
constexpr int kExitAttr = 0x70;

// Script items: a character, or an extended key (scan code), or Alt+letter.
struct Key {
    enum Kind { kChar, kExtended, kAlt } kind;
    int value;
};
Key Ch(int c) { return {Key::kChar, c}; }
Key Ext(int scan) { return {Key::kExtended, scan}; }
// Alt keys are scripted by letter but reported by scan code: Alt('x') ends an edit with -45.
Key Alt(char c) { return {Key::kAlt, c}; }

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kBackspace = 8;
constexpr int kLeft = 75, kRight = 77, kHome = 71, kEnd = 79, kIns = 82, kDel = 83;

class LineEditTest : public DialogsTest {
protected:
    // This only queues the keys. The editor reads them when it waits for input, so the call has to
    // come before the edit.
    void Script(const std::vector<Key>& keys) {
        for (const Key& k : keys) {
            switch (k.kind) {
                case Key::kChar: platform().key(static_cast<std::uint8_t>(k.value)); break;
                case Key::kExtended: platform().extended(static_cast<std::uint8_t>(k.value)); break;
                case Key::kAlt: platform().alt(static_cast<char>(k.value)); break;
            }
        }
    }
    // Runs EditLine on text with the keys and returns the exit code; every
    // key must have been used.
    int Edit(std::string& text, const std::vector<Key>& keys) {
        // Too few keys show up as well: an editor still waiting when the script is used up throws
        // ScriptExhausted and never returns a code.
        Script(keys);
        const int code = dialogs::EditLine(text, kRow, kColumn, kEditAttr, kExitAttr);
        EXPECT_TRUE(platform().scriptDone()) << "keys left over";
        return code;
    }
    // Differs from Edit in that copy, clear and paste are carried out inside the call, where
    // EditLine would end and return their codes.
    int EditF(std::string& text, const std::vector<Key>& keys) {
        Script(keys);
        const int code = dialogs::EditField(text, kRow, kColumn, kEditAttr, kExitAttr);
        EXPECT_TRUE(platform().scriptDone()) << "keys left over";
        return code;
    }
    // The mode is read from the cursor when the edit starts, so call this before Edit or EditF.
    void UseInsertMode() { console::SetCursorShape(0, 7); }
    // Reads the screen, not the caller's string; the two differ after Esc in EditField.
    std::string field(int length) const { return text(kRow, kColumn, kColumn + length - 1); }
};

TEST_F(LineEditTest, FieldOfLengthOne) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        int code;
        std::string result;
    };
    // The only cell is both first and last, so typing, Backspace and the arrows all end the edit
    // at once. Del does not leave the cell, so it needs Enter to finish.
    const std::vector<Case> cases = {
        {"typed", {Ch('x')}, 'x', "x"},
        {"Backspace", {Ch(kBackspace)}, 8, "a"},
        {"Left", {Ext(kLeft)}, -75, "a"},
        {"Right", {Ext(kRight)}, -77, "a"},
        {"Del blanks it and editing goes on", {Ext(kDel), Ch(kEnter)}, kEnter, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string t = "a";
        EXPECT_EQ(Edit(t, c.keys), c.code);
        EXPECT_EQ(t, c.result);
    }
}

TEST_F(LineEditTest, TypingIntoTheLastCellEnds) {
    std::string t(4, ' ');
    EXPECT_EQ(Edit(t, {Ch('a'), Ch('b'), Ch('c'), Ch('d')}), 'd');
    EXPECT_EQ(t, "abcd");
    EXPECT_EQ(field(4), "abcd");

    t = "wxyz";
    // In a full field End goes to the last cell, not past it. Q therefore replaces the z and ends
    // the edit.
    EXPECT_EQ(Edit(t, {Ext(kEnd), Ch('Q')}), 'Q');
    EXPECT_EQ(t, "wxyQ");
}

TEST_F(LineEditTest, OverwriteAndInsertModes) {
    // The shell's default cursor (lines 6 to 7) means overwrite.
    std::string t = "abcde";
    // Right moves to the b, which X replaces; the rest stays in place.
    EXPECT_EQ(Edit(t, {Ext(kRight), Ch('X'), Ch(kEnter)}), kEnter);
    EXPECT_EQ(t, "aXcde");

    // A tall cursor means insert: the last character is pushed out.
    UseInsertMode();
    t = "abcde";
    // The cursor is on the c when X is typed, so c and d move right and the e is lost.
    EXPECT_EQ(Edit(t, {Ext(kRight), Ext(kRight), Ch('X'), Ch(kEnter)}), kEnter);
    EXPECT_EQ(t, "abXcd");

    // Ins switches between them.
    UseInsertMode();
    t = "abcde";
    // The first Ins leaves insert mode, so X replaces the a. The second returns to it, so Y goes
    // in before the b and pushes out the e.
    EXPECT_EQ(Edit(t, {Ext(kIns), Ch('X'), Ext(kIns), Ch('Y'), Ch(kEnter)}), kEnter);
    EXPECT_EQ(t, "XYbcd");
}

TEST_F(LineEditTest, InsertAtTheLastCellStoresAndEnds) {
    UseInsertMode();
    std::string t = "abc";
    // On the last cell only the character under the cursor can be pushed out, so the result is the
    // same as overwriting: Z takes the place of c.
    EXPECT_EQ(Edit(t, {Ext(kRight), Ext(kRight), Ch('Z')}), 'Z');
    EXPECT_EQ(t, "abZ");
}

TEST_F(LineEditTest, DeleteAndBackspace) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        int code;
        std::string result;
    };
    // Removing a character closes the gap and adds a blank at the end, which keeps the width at
    // five: Right and two Dels take b and c out of "abcde" and leave "ade  ". Backspace on the
    // first cell has nothing to remove and returns 8. In the last case the first Backspace removes
    // the a and the second one ends the edit.
    const std::vector<Case> cases = {
        {"Del on the last cell blanks it", {Ext(kEnd), Ext(kDel), Ch(kEnter)}, kEnter, "abcd "},
        {"Del at the start", {Ext(kDel), Ch(kEnter)}, kEnter, "bcde "},
        {"Del in the middle", {Ext(kRight), Ext(kDel), Ext(kDel), Ch(kEnter)}, kEnter, "ade  "},
        {"Backspace at the first cell ends", {Ch(kBackspace)}, 8, "abcde"},
        {"Backspace in the middle", {Ext(kRight), Ext(kRight), Ch(kBackspace), Ch(kEnter)}, kEnter, "acde "},
        {"Backspace back to the start ends", {Ext(kRight), Ch(kBackspace), Ch(kBackspace)}, 8, "bcde "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string t = "abcde";
        EXPECT_EQ(Edit(t, c.keys), c.code);
        EXPECT_EQ(t, c.result);
    }
}

// End goes after the last non-blank character; typing there shows where.
TEST_F(LineEditTest, EndFindsTheEndOfTheText) {
    struct Case {
        std::string before;
        std::vector<Key> keys;
        int code;
        std::string after;
    };
    // A full field has no cell after its text, so End stops on the last one and the X typed there
    // ends the edit. In a blank field End goes back to the first cell, even after two Rights.
    const std::vector<Case> cases = {
        {"abc  ", {Ext(kEnd), Ch('X'), Ch(kEnter)}, kEnter, "abcX "},
        {"abcde", {Ext(kEnd), Ch('X')}, 'X', "abcdX"},
        {"     ", {Ext(kRight), Ext(kRight), Ext(kEnd), Ch('X'), Ch(kEnter)}, kEnter, "X    "},
        {"a b  ", {Ext(kEnd), Ext(kHome), Ch('X'), Ch(kEnter)}, kEnter, "X b  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        std::string t = c.before;
        EXPECT_EQ(Edit(t, c.keys), c.code);
        EXPECT_EQ(t, c.after);
    }
}

TEST_F(LineEditTest, AltRBringsBackTheTextPassedIn) {
    std::string t = "hello";
    // Overwrite "he", restore: the cursor stays on the third cell.
    EXPECT_EQ(Edit(t, {Ch('X'), Ch('Y'), Alt('r'), Ch('Z'), Ch(kEnter)}), kEnter);
    EXPECT_EQ(t, "heZlo");
}

TEST_F(LineEditTest, AltCClearsTheField) {
    std::string t = "hello";
    // Unlike Alt+R, which leaves the cursor where it was, clearing also sends it to the first
    // cell. Q would otherwise land on the third.
    EXPECT_EQ(Edit(t, {Ext(kRight), Ext(kRight), Alt('c'), Ch('Q'), Ch(kEnter)}), kEnter);
    EXPECT_EQ(t, "Q    ");
}

TEST_F(LineEditTest, UnhandledKeysEndEditing) {
    struct Case {
        const char* name;
        Key key;
        int code;
    };
    // EditLine does not act on Ctrl+C, Ctrl+P or Ctrl+Y itself. It returns 3, 16 or 25, and
    // EditField turns these into copy, paste and clear.
    const std::vector<Case> cases = {
        {"Up", Ext(72), -72},      {"Down", Ext(80), -80},   {"PgUp", Ext(73), -73},
        {"PgDn", Ext(81), -81},    {"F1", Ext(59), -59},     {"F10", Ext(68), -68},
        {"Shift+Tab", Ext(15), -15}, {"Tab", Ch(9), 9},      {"Enter", Ch(kEnter), 13},
        {"Esc", Ch(kEsc), 27},     {"Ctrl+C", Ch(3), 3},     {"Ctrl+P", Ch(16), 16},
        {"Ctrl+Y", Ch(25), 25},    {"Alt+X", Alt('x'), -45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string t = "ab ";
        // Q is typed first to show that the edit made so far is kept in the string whichever of
        // these keys ends it, Esc included.
        EXPECT_EQ(Edit(t, {Ch('Q'), c.key}), c.code);
        EXPECT_EQ(t, "Qb ");
        for (int col = kColumn; col < kColumn + 3; ++col) EXPECT_EQ(cell(kRow, col).attr, kExitAttr);
    }
}

TEST_F(LineEditTest, FieldColoursWhileEditingAndAfter) {
    // The ten marks cover columns 20 to 29 and the field only 22 to 24, so colour painted past
    // either edge would replace a 0x47.
    console::WriteText("##########", kRow, kColumn - 2, 0x47);
    std::string t = "abc";
    // With no key queued the editor stops at its first wait, which leaves the editing colours on
    // screen to be read.
    RunUntilWaiting([&] {
        dialogs::EditLine(t, kRow, kColumn, kEditAttr, kExitAttr);
    });
    for (int c = kColumn; c < kColumn + 3; ++c) EXPECT_EQ(cell(kRow, c).attr, kEditAttr);
    EXPECT_EQ(cell(kRow, kColumn - 1).attr, 0x47);
    EXPECT_EQ(cell(kRow, kColumn + 3).attr, 0x47);
    EXPECT_EQ(field(3), "abc");

    platform().key(kEnter);
    dialogs::EditLine(t, kRow, kColumn, kEditAttr, kExitAttr);
    for (int c = kColumn; c < kColumn + 3; ++c) EXPECT_EQ(cell(kRow, c).attr, kExitAttr);
    EXPECT_EQ(cell(kRow, kColumn + 3).attr, 0x47);
}

TEST_F(LineEditTest, InvisiblePasswordField) {
    std::string t(16, ' ');
    // Attribute 0 is black on black: the characters are stored in the cells but cannot be seen.
    // Edit is not used here because it fixes the position and the colours.
    Script({Ch('s'), Ch('e'), Ch('c'), Ch(kEnter)});
    const int code = dialogs::EditLine(t, 6, 40, 0, 0);
    EXPECT_EQ(code, kEnter);
    EXPECT_EQ(t, "sec" + std::string(13, ' '));
    for (int c = 40; c < 56; ++c) EXPECT_EQ(cell(6, c).attr, 0) << c;
}

TEST_F(LineEditTest, EmptyTextReturnsAtOnce) {
    // This key is there to be left alone. A field without cells has to return 0 before it draws or
    // reads input.
    platform().key('a');
    const std::vector<host::Cell> before = snapshot();
    std::string t;
    const int code = dialogs::EditLine(t, kRow, kColumn, kEditAttr, kExitAttr);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(platform().scriptDone());  // no key was read
}

TEST_F(LineEditTest, CursorShowsTheModeAndComesBack) {
    struct Case {
        const char* name;
        bool colour;
        int entryStart, entryEnd;
        int start, end;  // the shape while editing
    };
    // The entry shape only selects the mode; the editor then shows a shape of its own, which
    // depends on the display. Overwrite is 6 to 7 in colour and 12 to 13 in monochrome, insert 3
    // to 7 and 6 to 13. The shape 1 to 4 counts as overwrite and is shown as 6 to 7.
    const std::vector<Case> cases = {
        {"colour overwrite", true, 6, 7, 6, 7},
        {"colour insert", true, 0, 7, 3, 7},
        {"mono overwrite", false, 12, 13, 12, 13},
        {"mono insert", false, 2, 13, 6, 13},
        {"odd shape, overwrite", true, 1, 4, 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::HeadlessPlatform::Options options;
        options.colour = c.colour;
        // Start destroys the previous platform and its display, so the display reference is taken
        // after it, anew in each round.
        Start(options);
        console::SetCursorShape(c.entryStart, c.entryEnd);
        std::string t = "abc";
        RunUntilWaiting([&] {
            dialogs::EditLine(t, kRow, kColumn, kEditAttr, kExitAttr);
        });
        const host::Display& d = platform().display();
        EXPECT_EQ(d.cursorStart(), c.start);
        EXPECT_EQ(d.cursorEnd(), c.end);
        EXPECT_EQ(d.cursorRow(), kRow);
        EXPECT_EQ(d.cursorCol(), kColumn);

        // The first edit was left by an exception with the editing shape still set. Without this
        // line the second edit would take that shape as the caller's and restore it instead.
        console::SetCursorShape(c.entryStart, c.entryEnd);
        platform().extended(kRight);
        platform().key(kEnter);
        dialogs::EditLine(t, kRow, kColumn, kEditAttr, kExitAttr);
        EXPECT_EQ(d.cursorStart(), c.entryStart);
        EXPECT_EQ(d.cursorEnd(), c.entryEnd);
        EXPECT_EQ(d.cursorRow(), kRow);
        // Only the shape is put back; the cursor stays one column on, where Right moved it.
        EXPECT_EQ(d.cursorCol(), kColumn + 1);
    }
}

TEST_F(LineEditTest, CopyClearPasteInEditField) {
    std::string t = "hello";
    // Copy; clear (the field goes blank); paste it back; each restarts on
    // the first cell, so Z lands on the first character.
    EXPECT_EQ(EditF(t, {Ext(kEnd), Ch(3), Ch(25), Ch('Q'), Ch(16), Ch('Z'), Ch(kEnter)}), kEnter);
    EXPECT_EQ(t, "Zello");
    EXPECT_EQ(dialogs::FieldClipboard(), "hello");

    t = "hello";
    // End had moved the cursor to the last cell, yet Z lands on the first, so a copy alone is
    // enough to restart the edit there.
    EXPECT_EQ(EditF(t, {Ext(kEnd), Ch(3), Ch('Z'), Ch(kEnter)}), kEnter);
    EXPECT_EQ(t, "Zello");

    t = "abc";
    EXPECT_EQ(EditF(t, {Ext(kRight), Ch(25), Ch(kEnter)}), kEnter);
    EXPECT_EQ(t, "   ");
}

// Ins lasts for one EditLine call only: after a copy inside EditField the
// mode comes again from the caller's cursor.
TEST_F(LineEditTest, EditFieldResumesInTheCallersMode) {
    UseInsertMode();
    std::string t = "abcde";
    // Ins switches to overwrite, but the copy starts a new EditLine in insert mode, so X pushes
    // out the e. Had overwrite lasted, the result would be "Xbcde".
    EXPECT_EQ(EditF(t, {Ext(kIns), Ch(3), Ch('X'), Ch(kEnter)}), kEnter);
    EXPECT_EQ(t, "Xabcd");
    EXPECT_EQ(platform().display().cursorStart(), 0);
    EXPECT_EQ(platform().display().cursorEnd(), 7);
}

TEST_F(LineEditTest, PasteFitsTheClipboardToTheField) {
    struct Case {
        std::string clipboard, before, after;
    };
    // Eight characters are cut to a field of three, and two are padded with blanks to a field of
    // five. The clipboard itself is not trimmed, so a wider field can still take all of it later.
    const std::vector<Case> cases = {
        {"abcdefgh", "xyz", "abc"},
        {"ab", "xyz12", "ab   "},
        {"", "xyz", "   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        dialogs::FieldClipboard() = c.clipboard;
        std::string t = c.before;
        EXPECT_EQ(EditF(t, {Ch(16), Ch(kEnter)}), kEnter);
        EXPECT_EQ(t, c.after);
        EXPECT_EQ(dialogs::FieldClipboard(), c.clipboard);
    }
}

TEST_F(LineEditTest, CopyKeepsTrailingBlanks) {
    std::string t = "ab   ";
    // Esc gives up the edit but not the copy, which holds all five characters.
    EXPECT_EQ(EditF(t, {Ch(3), Ch(kEsc)}), kEsc);
    EXPECT_EQ(dialogs::FieldClipboard(), "ab   ");
}

TEST_F(LineEditTest, EscInEditFieldKeepsTheCallersText) {
    std::string t = "hello";
    // Even a clear works only on EditField's own copy of the text: the field reads "W    " when
    // Esc ends the edit, while the caller still has "hello" and has to redraw it.
    EXPECT_EQ(EditF(t, {Ch('X'), Ch('Y'), Ch(25), Ch('W'), Ch(kEsc)}), kEsc);
    EXPECT_EQ(t, "hello");
    EXPECT_EQ(field(5), "W    ");  // the screen shows the edit until redrawn

    // Any other ending key hands the edit over.
    EXPECT_EQ(EditF(t, {Ch('X'), Ext(80)}), -80);
    EXPECT_EQ(t, "Xello");
}

TEST_F(LineEditTest, EditFieldHidesThePointerWhileEditing) {
    ASSERT_TRUE(platform().mouse().pointerVisible());
    std::string t = "abc";
    RunUntilWaiting([&] {
        dialogs::EditField(t, kRow, kColumn, kEditAttr, kExitAttr);
    });
    EXPECT_FALSE(platform().mouse().pointerVisible());
    // The edit above was abandoned with the pointer hidden, and hides are counted, so one show is
    // needed to balance it before the next check.
    console::MouseShow();

    // The copy restarts editing inside the call; the pointer is visible afterwards only if hides
    // and shows still balance.
    EXPECT_EQ(EditF(t, {Ch(3), Ch(kEnter)}), kEnter);
    EXPECT_TRUE(platform().mouse().pointerVisible());
}

}  // namespace
}  // namespace dialogs_test
