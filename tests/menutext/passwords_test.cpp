// Passwords in the text form: typed ones are hashed by the menu's own
// password code, digests are taken as stored, none is ever written
// readable.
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

}  // namespace
}  // namespace menutext_test
