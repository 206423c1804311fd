// Passwords in the text form: typed ones are hashed by the menu's own
// password code, digests are taken as stored, none is ever written
// readable.
#include "host/headless.h"
#include "host/menudir.h"
#include "menu/menu.h"
#include "menu/passwords.h"
#include "menutext_fixture.h"

namespace menutext_test {
namespace {

constexpr std::size_t kPageDirectoryPasswords = 665;

std::string PagePassword(const Bytes& directory, int page) {
    const std::size_t at = kPageDirectoryPasswords + 16 * static_cast<std::size_t>(page - 1);
    return std::string(directory.begin() + static_cast<std::ptrdiff_t>(at),
                       directory.begin() + static_cast<std::ptrdiff_t>(at + 16));
}

const char* const kTyped = R"(
[[page]]
name = "Main Menu"
password = "Sesame"

[[page.application]]
name = "One"
)";

using PasswordsTest = MenuTextTest;

TEST_F(PasswordsTest, ATypedPasswordIsStoredAsItsDigestAndKeptWhileItIsTheSame) {
    ASSERT_TRUE(Import(kTyped)) << Errors();
    const std::string field = PagePassword(Read("KARVO_.0"), 1);
    EXPECT_EQ(menu::FormOf(field), menu::FieldForm::Digest);
    EXPECT_TRUE(menu::PasswordMatches("SESAME", field));

    const Files before = Snapshot();
    const std::optional<menutext::FilePlan> again = Import(kTyped);
    ASSERT_TRUE(again) << Errors();
    EXPECT_TRUE(again->writes.empty());
    EXPECT_EQ(Snapshot(), before);

    // The export names the digest, which another import stores as it is.
    const std::string text = Export();
    EXPECT_EQ(text.find("Sesame"), std::string::npos);
    testing_support::HeadlessMenuDir other;
    ASSERT_TRUE(Import(text)) << Errors();
    EXPECT_EQ(PagePassword(testing_support::ReadBytes(other.file("KARVO_.0")), 1), field);
}

TEST_F(PasswordsTest, AReadablePasswordIsExportedAsADigestWithANoteAndTheFilesStayAsTheyAre) {
    ASSERT_TRUE(Import(kTyped)) << Errors();
    Bytes directory = Read("KARVO_.0");
    const std::string readable = "SESAME          ";  // as the first release kept it
    std::copy(readable.begin(), readable.end(), directory.begin() + kPageDirectoryPasswords);
    Write("KARVO_.0", directory);
    const Files before = Snapshot();

    const std::string text = Export();
    EXPECT_EQ(text.find("SESAME"), std::string::npos);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("password of page 1"), std::string::npos) << notes[0];
    EXPECT_EQ(Snapshot(), before);

    ASSERT_TRUE(Import(text)) << Errors();
    const std::string field = PagePassword(Read("KARVO_.0"), 1);
    EXPECT_EQ(menu::FormOf(field), menu::FieldForm::Digest);
    EXPECT_TRUE(menu::PasswordMatches("sesame", field));
}

// --- karvo-menu passwords --clear ---

// Where each field lies: the file and the offset of its bytes.
struct FieldPlace {
    const char* what;
    menutext::PasswordField field;
    const char* file;
    std::size_t offset;
    std::size_t size;
};

const FieldPlace kFields[] = {
    {"system", {menutext::PasswordField::Kind::System}, "KARVO.CNF", 78, 45},
    {"dos", {menutext::PasswordField::Kind::Dos}, "KARVO.CNF", 123, 45},
    {"page 2", {menutext::PasswordField::Kind::Page, 2}, "KARVO_.0", kPageDirectoryPasswords + 16, 16},
    {"application 1 3", {menutext::PasswordField::Kind::Application, 1, 3}, "KARVO_.1", 2964 + 32, 16},
};

// A password nobody can match, forgotten or damaged (45 "Z"), cleared in
// its field alone: every other byte of every file stays.
TEST_F(PasswordsTest, ClearEmptiesTheOneFieldAndLeavesEveryOtherByte) {
    MakeMenu(code);
    for (const FieldPlace& f : kFields) {
        Bytes file = Read(f.file);
        std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(f.offset), f.size, 'Z');
        Write(f.file, file);
        Files expected = Snapshot();
        std::fill_n(expected[f.file].begin() + static_cast<std::ptrdiff_t>(f.offset), f.size, ' ');

        menutext::Problems problems;
        const std::optional<std::string> done = menutext::ClearPassword(dos(), f.field, problems);
        ASSERT_TRUE(done) << f.what << ": " << ::testing::PrintToString(problems.errors());
        EXPECT_NE(done->find("is cleared (" + std::string(f.file) + ")"), std::string::npos) << *done;
        EXPECT_EQ(Snapshot(), expected) << f.what;

        // A field that is not set is left alone, and said so.
        menutext::Problems again;
        const std::optional<std::string> twice = menutext::ClearPassword(dos(), f.field, again);
        ASSERT_TRUE(twice) << f.what;
        EXPECT_NE(twice->find("is not set; nothing was written"), std::string::npos) << *twice;
        EXPECT_EQ(Snapshot(), expected) << f.what;
    }
}

TEST_F(PasswordsTest, ClearIsRefusedWhileAMenuRunsAndForWhatIsNotThere) {
    MakeMenu(code);
    const Files before = Snapshot();
    using Kind = menutext::PasswordField::Kind;
    const struct {
        const char* what;
        menutext::PasswordField field;
        bool running;
        const char* error;
    } cases[] = {
        {"a menu runs", {Kind::System}, true, "C:\\MENU is in use by a menu program; nothing was written"},
        {"a page not in use", {Kind::Page, 3}, false, "page 3 is not in use in C:\\MENU; nothing was written"},
        {"an empty slot", {Kind::Application, 2, 4}, false, "page 2 of C:\\MENU has no application 4; nothing was written"},
        {"a page without entries", {Kind::Application, 5, 1}, false, "page 5 of C:\\MENU has no application 1"},
    };
    for (const auto& c : cases) {
        std::optional<host::DirectoryLock> menuRuns;
        if (c.running) menuRuns = host::DirectoryLock::Take(dir.menuDir());  // as karvo holds it
        menutext::Problems problems;
        EXPECT_FALSE(menutext::ClearPassword(dos(), c.field, problems)) << c.what;
        ASSERT_EQ(problems.errors().size(), 1u) << c.what;
        EXPECT_NE(problems.errors()[0].find(c.error), std::string::npos) << problems.errors()[0];
        EXPECT_EQ(Snapshot(), before) << c.what;
    }
}

// The recovery: a damaged DOS password keeps the menu from being left (no
// answer matches, its own bytes not either); cleared with the menu ended,
// Esc and YES leave without a prompt.
TEST_F(PasswordsTest, ADamagedDosPasswordClearedLetsTheMenuBeLeftAgain) {
    MakeMenu(code);
    Bytes cnf = Read("KARVO.CNF");
    std::fill_n(cnf.begin() + 123, 45, 'Z');
    Write("KARVO.CNF", cnf);
    auto& platform = dynamic_cast<host::HeadlessPlatform&>(console::Platform());
    platform.key(27);
    platform.key(13);
    platform.keys(std::string(16, 'Z'));  // the field's own bytes, as a password (the full field ends it)
    platform.key(27);
    platform.key(13);
    platform.key(27);  // Esc at the prompt
    menu::ProgramState s;
    EXPECT_THROW(menu::RunMenuProgram(s, "1"), host::ScriptExhausted);  // still running
    menutext::Problems problems;
    ASSERT_TRUE(menutext::ClearPassword(dos(), {menutext::PasswordField::Kind::Dos}, problems));
    platform.key(27);
    platform.key(13);
    EXPECT_EQ(menu::RunMenuProgram(s, "1"), 0);
    EXPECT_TRUE(platform.scriptDone());
}

}  // namespace
}  // namespace menutext_test
