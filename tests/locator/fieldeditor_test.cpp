// The overwrite field of the questions.
#include "locator_fixture.h"

namespace locator_test {
namespace {

// Plays scripted keys into locator::FieldEditor and checks the text it leaves and the cells it
// draws. Each test queues its keys first and then calls Edit, which puts the cursor where the
// field is to start and returns the edited text. The field keeps the length of its starting text,
// and Enter or Esc ends it; a script with neither runs out and throws.
class FieldEditorTest : public LocatorTest {
protected:
    void SetUp() override { Start(); }

    std::string Edit(std::string text, int row = 1, int column = 79) {
        console::Locate(row, column);
        locator::FieldEditor(text, 78);
        return text;
    }
};

TEST_F(FieldEditorTest, TypingPastTheEndKeepsOverwritingTheLastCharacter) {
    // In two cells, a and b fill the field and c lands on the second cell again, giving "ac".
    platform->keys("abc\r");
    EXPECT_EQ("ac", Edit("1 "));
    platform->keys("2yes\x1b");
    EXPECT_EQ("2s", Edit("n "));
}

TEST_F(FieldEditorTest, ArrowsAndBackspaceMoveWithoutDeleting) {
    // A two-byte key is a NUL and a scan code; its length is given because a plain literal would
    // end at the NUL.
    struct Case { const char* start; std::vector<std::string> keys; const char* result; } cases[] = {
        {"abcd", {"X", "\x08", "Y"}, "Ybcd"},             // backspace only moves back
        {"abcd", {"\x08", "\x08", "Z"}, "Zbcd"},           // and stops at the start
        {"abcd", {std::string("\0M", 2), std::string("\0M", 2), "Q"}, "abQd"},
        {"abcd", {"1", "2", "3", std::string("\0K", 2), "9"}, "129d"},
        {"ab", {std::string("\0M", 2), std::string("\0M", 2), "Z"}, "aZ"},  // Right stops at the end
        {"ab", {std::string("\0;", 2), std::string("\0G", 2), "Z"}, "Zb"},  // F1, Home ignored
        {"ab", {"\t"}, "\tb"},                             // control characters are typed
    };
    for (const Case& c : cases) {
        for (const std::string& k : c.keys) {
            if (k.size() == 2 && k[0] == '\0') platform->extended(static_cast<std::uint8_t>(k[1]));
            else platform->keys(k);
        }
        Esc();
        EXPECT_EQ(c.result, Edit(c.start, 5, 10)) << c.start << " -> " << c.result;
    }
}

TEST_F(FieldEditorTest, DrawsTheFieldAtTheCursorWithTheCursorOnThePosition) {
    console::ShowCursor(false);
    platform->keys("/");
    // No Enter follows the slash, so the next read throws and leaves the unfinished field on
    // screen, in columns 35 to 74.
    EXPECT_THROW(Edit(std::string(40, ' '), 1, 35), host::ScriptExhausted);
    EXPECT_EQ("/" + std::string(39, ' '), Row(1).substr(34, 40));
    EXPECT_EQ(78, platform->display().at(1, 35).attr);
    EXPECT_EQ(78, platform->display().at(1, 74).attr);
    EXPECT_NE(78, platform->display().at(1, 75).attr);
    EXPECT_EQ(1, platform->display().cursorRow());
    EXPECT_EQ(36, platform->display().cursorCol());
    EXPECT_TRUE(platform->display().cursorVisible());
}

TEST_F(FieldEditorTest, EmptyTextReturnsAtOnce) {
    // With no key queued, a read would throw.
    EXPECT_EQ("", Edit(""));
    EXPECT_TRUE(platform->scriptDone());
}

}  // namespace
}  // namespace locator_test
