// The password model: normalisation, the stored form, matching, and the
// prompt that asks for a password without showing it.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "dialogs/boxes.h"
#include "dialogs/theme.h"
#include "host/headless.h"
#include "menu/passwords.h"
#include "menu/state.h"
#include "tempdir.h"

namespace {

const std::string kBlanks16(16, ' ');

TEST(PasswordText, UpperCasesLettersAndFillsTo16) {
    struct Case {
        std::string typed, expected;
    };
    const Case cases[] = {
        {"secret", "SECRET          "},
        {"Mixed Case 9z", "MIXED CASE 9Z   "},
        {" lead", " LEAD           "},
        {"\x84\x94x", "\x84\x94X             "},  // only a to z change
        {"", kBlanks16},
        {"abcdefghijklmnop", "ABCDEFGHIJKLMNOP"},
        {"abcdefghijklmnop   ", "ABCDEFGHIJKLMNOP"},
        {"abcdefghijklmnopq", "ABCDEFGHIJKLMNOPQ"},  // too long: stays too long
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, menu::PasswordText(c.typed)) << c.typed;
}

// A field of blanks and zero bytes alone (a damaged or zero-filled file)
// holds no password; anything else in it does.
TEST(PasswordField, IsSetUnlessOnlyBlanksAndZeroBytes) {
    struct Case {
        std::string field;
        bool set;
    };
    const Case cases[] = {
        {kBlanks16, false},
        {std::string(45, ' '), false},
        {std::string(16, '\0'), false},
        {std::string(45, '\0'), false},
        {std::string("\0 \0 ", 4) + std::string(12, ' '), false},
        {std::string(15, '\0') + "A", true},
        {"A" + std::string(15, ' '), true},
        {std::string("\x01", 1) + std::string(15, '\0'), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.set, menu::IsSet(c.field)) << testing::PrintToString(c.field);
    EXPECT_EQ(kBlanks16, menu::StoredForm(kBlanks16, 16));
    EXPECT_EQ(std::string(45, ' '), menu::StoredForm("", 45));
}

TEST(PasswordField, StoredFormIsASaltedDigestThatFitsTheField) {
    for (std::size_t size : {std::size_t{16}, std::size_t{45}}) {
        const std::string a = menu::StoredForm("SECRET", size);
        const std::string b = menu::StoredForm("SECRET", size);
        ASSERT_EQ(size, a.size());
        EXPECT_TRUE(menu::IsSet(a));
        EXPECT_NE(a, b) << "each store takes a new salt";
        for (const char* clear : {"SECRET", "secret", "SECR", "ECRE"})
            EXPECT_EQ(std::string::npos, a.find(clear)) << "field of " << size;
        EXPECT_TRUE(menu::PasswordMatches("SECRET", b));
        // Printable, and marked by a lower-case letter, which no readable
        // PasswordText holds.
        EXPECT_EQ('a', a[0]);
        for (char c : a) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '/') << a;
    }
}

// Fields written by earlier builds must go on matching: the printable form,
// and the raw form of the first release (byte 1, salt, digest bytes).
TEST(PasswordField, StoredFormsOfEarlierBuildsStillMatch) {
    const std::string fields[] = {
        "aUx.1TKmIWCYetLM",
        "a94LwSSnsxidFvzDo7hHyHXLQA1hYUzQ.Q88DR9OMpiVk",
        std::string("\x01\x30\x37\x3E\x45\x4C\x53\x62\xBC\x93\xE7\x29\xEC\x1A\x49\xDA", 16),
        std::string("\x01\x30\x37\x3E\x45\x4C\x53\x5A\x61\x68\x6F\x76\x7D\x84\x8B\x92\x99\x68\xE0\x84\xFA"
                    "\x67\x9D\xF1\xED\x1A\x1D\x54\xF9\x3A\xD2\x15\xB5\xD1\x83\x21\x69\xEF\xD6\x21\x1B\x4B"
                    "\x71\xC6\xE0",
                    45),
    };
    for (const std::string& field : fields) {
        EXPECT_TRUE(menu::PasswordMatches("secret", field)) << field.size();
        EXPECT_FALSE(menu::PasswordMatches("SECRE", field)) << field.size();
        std::string changed = field;
        changed[field.size() - 1] ^= 1;
        EXPECT_FALSE(menu::PasswordMatches("SECRET", changed)) << field.size();
    }
}

TEST(PasswordField, MatchingFollowsThePasswordText) {
    struct Case {
        std::string entered;
        bool matches;
    };
    const Case cases[] = {
        {"SECRET", true},  {"SeCrEt", true},   {"secret      ", true},
        {" secret", false}, {"secretx", false}, {"secre", false},
        {"", false},        {menu::kCancelMark, false},
    };
    for (std::size_t size : {std::size_t{16}, std::size_t{45}}) {
        const std::string field = menu::StoredForm(menu::PasswordText("secret"), size);
        for (const Case& c : cases)
            EXPECT_EQ(c.matches, menu::PasswordMatches(c.entered, field)) << "'" << c.entered << "' in " << size;
    }

    const std::string full = menu::StoredForm("abcdefghijklmnop", 16);
    EXPECT_TRUE(menu::PasswordMatches("ABCDEFGHIJKLMNOP", full));
    EXPECT_FALSE(menu::PasswordMatches("ABCDEFGHIJKLMNOQ", full));
    EXPECT_FALSE(menu::PasswordMatches("ABCDEFGHIJKLMNOPQ", full));
}

TEST(PasswordField, ReadablePasswordTextIsHonoured) {
    const std::string shortField = "OPEN SESAME     ";
    const std::string longField = "OPEN SESAME" + std::string(34, ' ');
    for (const std::string& field : {shortField, longField}) {
        EXPECT_TRUE(menu::PasswordMatches("open sesame", field)) << field.size();
        EXPECT_FALSE(menu::PasswordMatches("open", field));
        EXPECT_FALSE(menu::PasswordMatches(" open sesame", field));
    }
    // In a 45-byte field the password is the first 16 bytes, blanks after.
    EXPECT_FALSE(menu::PasswordMatches("OPEN SESAME", "OPEN SESAME     " + std::string(28, ' ') + "X"));
    // A field of zero bytes (a page never added) holds no password that
    // anything could match.
    for (const std::string& entered : {std::string(16, '\0'), kBlanks16})
        EXPECT_FALSE(menu::PasswordMatches(entered, std::string(16, '\0')));
}

// A field that is set but neither a digest nor a readable PasswordText (45
// "Z", random bytes, a digest's marker before bytes no digest has, a
// control character among the password's) is
// damaged: nothing the user can type matches it, not even its own bytes.
TEST(PasswordField, ADamagedFieldMatchesNothing) {
    std::vector<std::string> fields = {std::string(45, 'Z'), "ZZZZZZZZZZZZZZZZ" + std::string(28, ' ') + "Z",
                                       "a" + std::string(44, '!'), "a" + std::string(15, '\x01'),
                                       "SECRET\x07" + std::string(38, ' ')};
    std::mt19937 random(25);
    for (const std::size_t size : {16u, 45u, 16u, 45u}) {
        std::string field(size, ' ');
        for (char& c : field) c = static_cast<char>(random() % 256);
        if (field[0] == '\x01') field[0] = 'Z';  // that marker makes any bytes a digest of the first release
        fields.push_back(field);
    }
    for (const std::string& field : fields) {
        EXPECT_EQ(menu::FormOf(field), menu::FieldForm::Other) << ::testing::PrintToString(field);
        for (const std::string& entered : {std::string(), std::string(16, 'Z'), field, field.substr(0, 16),
                                           menu::PasswordText(field.substr(0, 16)), std::string("Z")})
            EXPECT_FALSE(menu::PasswordMatches(entered, field))
                << ::testing::PrintToString(field) << " matched " << ::testing::PrintToString(entered);
    }
}

TEST(PasswordField, CancelMarkNeverMatches) {
    const std::string readableMark = menu::kCancelMark + std::string(15, ' ');
    EXPECT_FALSE(menu::PasswordMatches(menu::kCancelMark, readableMark));
    EXPECT_FALSE(menu::PasswordMatches(menu::kCancelMark, menu::StoredForm(readableMark, 16)));
    EXPECT_FALSE(menu::PasswordMatches(menu::kCancelMark, kBlanks16));
    // The character itself, typed as a password, is an ordinary password.
    EXPECT_TRUE(menu::PasswordMatches(readableMark, menu::StoredForm(readableMark, 16)));
}

// ------------------------------------------------------------ the prompt --

class PasswordPromptTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::unique_ptr<host::HeadlessPlatform> platform;
    std::unique_ptr<console::Session> session;

    void SetUp() override {
        host::HeadlessPlatform::Options options;
        options.hostDir = dir.path();
        options.drives['C'] = dir.path();
        platform = std::make_unique<host::HeadlessPlatform>(options);
        session = std::make_unique<console::Session>(*platform);
        dialogs::CurrentTheme().colours.box = 112;
        console::ClearScreen(23);
        console::MouseReset();
        console::MouseShow();
    }
    void TearDown() override {
        session.reset();
        platform.reset();
    }

    // Runs the prompt until the script runs out, leaving it open on the
    // screen, then closes its box and shows the pointer the prompt hid.
    template <typename Check>
    void WhilePromptOpen(const std::string& typed, Check check) {
        platform->keys(typed);
        EXPECT_THROW(menu::PasswordPrompt(), host::ScriptExhausted);
        check();
        console::MouseShow();
        dialogs::MessageBox("", 5, 32, 112);
    }

    std::string Cells(int row, int from, int to) {
        std::string out;
        for (int c = from; c <= to; ++c) out += static_cast<char>(platform->display().at(row, c).ch);
        return out;
    }
};

TEST_F(PasswordPromptTest, AnswersThePasswordTextOrTheCancelMark) {
    struct Case {
        std::string keys, answer;
    };
    const Case cases[] = {
        {"Secret\r", "SECRET          "},
        {"\r", kBlanks16},
        {"abc\x1B", menu::kCancelMark},
        {"abc\t", "ABC             "},
        {"abcdefghijklmnop", "ABCDEFGHIJKLMNOP"},  // the 16th character ends it
    };
    for (const Case& c : cases) {
        platform->keys(c.keys);
        EXPECT_EQ(c.answer, menu::PasswordPrompt()) << c.keys;
        EXPECT_TRUE(platform->scriptDone());
    }

    platform->keys("abcdefghijklmnopq\r");  // a 17th character is never typed into it
    EXPECT_EQ("ABCDEFGHIJKLMNOP", menu::PasswordPrompt());
    EXPECT_FALSE(platform->scriptDone());
}

TEST_F(PasswordPromptTest, ShowsTheBoxButNothingTyped) {
    const std::string before = platform->rowText(6);
    WhilePromptOpen("secret", [&] {
        // The box: top border on row 5, columns 22 to 57, the text row 6.
        EXPECT_EQ("\xDA", Cells(5, 22, 22));
        EXPECT_EQ("\xBF", Cells(5, 57, 57));
        EXPECT_EQ("\xB3", Cells(6, 22, 22));
        EXPECT_EQ("\xB3", Cells(6, 57, 57));
        EXPECT_EQ("\xC0", Cells(7, 22, 22));
        EXPECT_EQ("Enter Password: ", Cells(6, 24, 39));
        EXPECT_EQ(112, platform->display().at(6, 24).attr);
        for (int c = 40; c <= 55; ++c) {
            const host::Cell& cell = platform->display().at(6, c);
            EXPECT_EQ(cell.attr & 0x0F, (cell.attr >> 4) & 0x07) << "column " << c << " can be read";
            EXPECT_EQ(0, cell.attr) << "column " << c;
        }
        EXPECT_EQ(112, platform->display().at(6, 56).attr);  // the field ends at column 55
        EXPECT_EQ(46, console::CursorColumn());  // only the cursor moved
        EXPECT_FALSE(platform->mouse().pointerVisible());
    });
    EXPECT_EQ(before, platform->rowText(6));

    platform->keys("x\r");
    menu::PasswordPrompt();
    EXPECT_EQ(before, platform->rowText(6));
    EXPECT_TRUE(platform->mouse().pointerVisible());
}

TEST_F(PasswordPromptTest, CheckPasswordAsksOnlyForASetField) {
    for (const std::string& unset : {kBlanks16, std::string(45, ' '), std::string(16, '\0'), std::string(45, '\0')})
        EXPECT_TRUE(menu::CheckPassword(unset));  // no key is read: the script is empty

    const std::string field = menu::StoredForm("Pass", 16);
    struct Case {
        std::string keys;
        bool granted;
    };
    const Case cases[] = {{"PASS\r", true}, {"pass\r", true}, {"pas\r", false}, {"pass\x1B", false}, {"\r", false}};
    for (const Case& c : cases) {
        platform->keys(c.keys);
        EXPECT_EQ(c.granted, menu::CheckPassword(field)) << c.keys;
        EXPECT_TRUE(platform->scriptDone());
    }
    EXPECT_EQ(0, platform->beeps);
}

// A wrong answer holds everything up for about a second (18 ticks of the
// headless clock); Esc, an empty answer and the right one do not. What is
// typed meanwhile is kept for the next try.
TEST_F(PasswordPromptTest, AWrongAnswerCostsASecondAndKeepsWhatIsTypedMeanwhile) {
    const std::string field = menu::StoredForm("Pass", 16);
    struct Case {
        std::string keys;
        bool costs;
    };
    const Case cases[] = {
        {"pas\r", true}, {"x\t", true}, {"PASS\r", false}, {"pass\x1B", false}, {"\r", false},
    };
    for (const Case& c : cases) {
        platform->keys(c.keys);
        const std::uint32_t before = platform->tickCount();
        menu::CheckPassword(field);
        const std::uint32_t ticks = platform->tickCount() - before;
        EXPECT_EQ(c.costs, ticks >= 18) << c.keys << ": " << ticks << " ticks";
        EXPECT_LT(ticks, 40u) << c.keys;
    }

    platform->keys("wrong\rPASS\r");  // the second try typed at once
    EXPECT_FALSE(menu::CheckPassword(field));
    EXPECT_TRUE(menu::CheckPassword(field));
    EXPECT_TRUE(platform->scriptDone());

    // Half a second before midnight: the pause ends on the next day's clock.
    platform->setTime({1994, 12, 20, 23, 59, 59});
    const std::uint32_t before = platform->tickCount();
    platform->idle(10);
    platform->keys("pas\r");
    EXPECT_FALSE(menu::CheckPassword(field));
    const std::uint32_t after = platform->tickCount();
    EXPECT_LT(after, before);
    EXPECT_GE(after + 1573040 - before, 28u);
}

}  // namespace
