// Files that are not a valid menu, and menu directories that cannot be
// read or written: a clear error naming the place, and no file changed.
#include <functional>

#include "host/menudir.h"
#include "menutext_fixture.h"

namespace menutext_test {
namespace {

const std::string kPage = "[[page]]\nname = \"P\"\n[[page.application]]\nname = \"A\"\n";

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// One text that import must refuse. The label also becomes the test's name, so its letters and
// digits must differ from those of every other case.
struct Bad {
    const char* what;
    // A std::string rather than a C string, because the binary case holds zero bytes and is built
    // with its length of 8.
    std::string text;
    // Looked for anywhere in the first error, so a case may give the full line and column, a line
    // alone, or only some words of the message.
    std::string error;  // a part of the first error
};

// GoogleTest finds this by its name and argument type, and shows the label for a failing case
// instead of a dump of the object's bytes.
void PrintTo(const Bad& bad, std::ostream* os) { *os << bad.what; }

// Columns count from 1 and point at the value, or at the key when the key itself is refused: in
// "slot = 20" the value starts at column 8. Each command line counts one byte more than its text,
// for the "}" that ends it, so two lines of 60 take 61 + 61 = 122 bytes, over the field's 120.
std::vector<Bad> BadFiles() {
    return {
        {"a name over 35 characters", "[[page]]\nname = \"" + std::string(36, 'n') + "\"\n",
         "menu.toml:2:8: page name is 36 characters long; at most 35 fit"},
        {"20 pages", Repeat(kPage, 20), "menu.toml:77:1: this page would be page 20"},
        {"20 applications", "[[page]]\nname = \"P\"\n" + Repeat("[[page.application]]\nname = \"A\"\n", 20),
         "menu.toml:41:1: this application would take slot 20"},
        {"a slot beyond 19", kPage + "slot = 20\n", "menu.toml:5:8: slot is 20; it must be 1 to 19"},
        {"command lines over 120 bytes",
         "[[page]]\nname = \"P\"\n[[page.application]]\nname = \"A\"\ncommands = [\"" + std::string(60, 'x') +
             "\", \"" + std::string(60, 'y') + "\"]\n",
         "menu.toml:5:12: the command lines take 122 bytes"},
        {"a } in a command line", kPage + "commands = [\"C:\", \"A}B\"]\n", "menu.toml:5:19: a command line cannot hold \"}\""},
        {"a character without a CP437 form", kPage + "commands = [\"\xE2\x98\x83\"]\n",
         "menu.toml:5:13: a command line: the character U+2603"},
        {"a wrong type", "[[page]]\nnumber = \"1\"\nname = \"P\"\n", "menu.toml:2:10: page number must be a whole number"},
        {"an unknown key", kPage + "pasword = \"x\"\n", "menu.toml:5:1: unknown key \"pasword\""},
        {"a duplicate key", "[[page]]\nname = \"P\"\nname = \"Q\"\n", "menu.toml:3:"},
        {"invalid UTF-8", "[[page]]\nname = \"\xC3\x28\"\n", "invalid utf-8"},
        {"deep nesting", "a = " + std::string(300, '[') + std::string(300, ']') + "\n", "nested value depth"},
        {"a very long line", "# " + std::string(5000, 'x') + "\n" + kPage, "menu.toml:1:4097: the line is longer"},
        {"a huge file", std::string(2 << 20, '\n'), "a menu file is at most"},
        {"a truncated file", "[[page]]\nname = \"P", "menu.toml:2:"},
        {"binary bytes", std::string("\x7F" "ELF\x02\x01\x00\x00", 8), "menu.toml:1:"},
        {"no page", "[settings]\nlines = 25\n", "the file lists no page"},
        {"a page without entries", "[[page]]\nname = \"P\"\n", "page 1 lists no application"},
        {"a slot listed twice", kPage + "slot = 1\n[[page.application]]\nslot = 1\nname = \"B\"\n",
         "menu.toml:7:8: slot 1 of page 1 is listed twice (first at line 5)"},
        {"a password and its digest", kPage + "password = \"a\"\npassword_digest = \"b\"\n",
         "give password or password_digest, not both"},
        {"a digest of the wrong length", kPage + "password_digest = \"aXY\"\n", "a stored digest here has 16"},
        {"a readable password given as a digest", kPage + "password_digest = \"SECRET          \"\n",
         "menu.toml:5:19: this is not a stored password digest"},
        {"a colour out of range", "[settings]\ncolours = { desktop = 300 }\n" + kPage,
         "menu.toml:2:23: colour desktop is 300; it must be 0 to 255"},
        {"commands and a program", kPage + "commands = []\nprogram = \"ls\"\n", "give commands or program, not both"},
        {"a program that is nowhere", kPage + "program = \"no-such-program-here\"\n",
         "menu.toml:5:11: no-such-program-here is not found on PATH"},
    };
}

class BadFile : public MenuTextTest, public ::testing::WithParamInterface<Bad> {};

// A real menu is in place first, so that an import which wrote or removed anything before refusing
// would show in the second snapshot.
TEST_P(BadFile, IsRefusedWithItsPlaceAndNothingWritten) {
    MakeMenu(code);
    const Files before = Snapshot();
    EXPECT_FALSE(Import(GetParam().text));
    // Stops here when no error was reported, since the next check reads the first one.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(GetParam().error), std::string::npos) << Errors();
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, BadFile, ::testing::ValuesIn(BadFiles()), [](const ::testing::TestParamInfo<Bad>& p) {
    std::string name;
    // Test names may not hold spaces or punctuation, so only letters and digits are kept: "20
    // pages" becomes "20pages". The cast in the test below is needed because isalnum is undefined
    // for negative char values, which bytes above 127 can be.
    for (const char* c = p.param.what; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
});

using DirectoryTest = MenuTextTest;

TEST_F(DirectoryTest, DamagedFilesAndDirectoriesWithoutAMenuAreRefused) {
    menutext::Problems problems;
    // Runs before MakeMenu, while the directory holds no menu yet.
    EXPECT_FALSE(menutext::ExportText(dos(), code, problems));
    EXPECT_NE(problems.errors().at(0).find("C:\\MENU is not a menu directory"), std::string::npos);

    MakeMenu(code);
    Bytes page = Read("KARVO_.2");
    // Cuts the page file short of its 3686 bytes. The import below lists one page only, yet it too
    // must refuse because of the damaged page 2.
    page.resize(100);
    Write("KARVO_.2", page);
    const Files before = Snapshot();
    // Run 0 exports, run 1 imports and run 2 lists, each with its own Problems, so that the first
    // error is that command's own.
    for (int run = 0; run < 3; ++run) {
        menutext::Problems p;
        const bool done = run == 0   ? menutext::ExportText(dos(), code, p).has_value()
                          : run == 1 ? menutext::ImportText(dos(), "[[page]]\nname = \"P\"\n[[page.application]]\nname = \"A\"\n", code, p)
                                     : menutext::ListText(dos(), p).has_value();
        EXPECT_FALSE(done);
        EXPECT_NE(p.errors().at(0).find("KARVO_.2 is damaged: it holds 100 bytes, not 3686"), std::string::npos)
            << p.errors().at(0);
    }
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(DirectoryTest, ADirectoryUnderAMenuFileNameStopsTheImportBeforeAnyWrite) {
    MakeMenu(code);
    // MakeMenu uses pages 1 and 2 only, so this name is free until the import of three pages needs
    // it for page 3. Snapshot takes regular files only, so the directory itself is not part of the
    // comparison.
    std::filesystem::create_directory(dir.file("KARVO_.3"));
    const Files before = Snapshot();
    EXPECT_FALSE(Import(kPage + kPage + kPage));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("KARVO_.3 in C:\\MENU is a directory, not a menu file"), std::string::npos) << Errors();
    EXPECT_EQ(Snapshot(), before);
}

// A page file that cannot be read is one line, never an empty page: for
// list and export as for import.
TEST_F(DirectoryTest, APageFileThatIsALinkOutOfTheDriveIsOneLineNotAnEmptyPage) {
    MakeMenu(code);
    const testing_support::TempDir outside;
    // The file is moved away first, because a symbolic link cannot be created under a name that is
    // taken.
    std::filesystem::rename(dir.file("KARVO_.1"), outside.path() + "/KARVO_.1");
    std::filesystem::create_symlink(outside.path() + "/KARVO_.1", dir.file("KARVO_.1"));
    // The snapshot follows the link, so it holds the bytes of the moved file and the last
    // comparison covers them as well.
    const Files before = Snapshot();
    for (const char* command : {"list", "export", "import"}) {
        menutext::Problems p;
        const std::string which = command;
        const bool done = which == "list"     ? menutext::ListText(dos(), p).has_value()
                          : which == "export" ? menutext::ExportText(dos(), code, p).has_value()
                                              : menutext::ImportText(dos(), kPage, code, p);
        EXPECT_FALSE(done) << command;
        ASSERT_EQ(p.errors().size(), 1u) << command;
        EXPECT_EQ(p.errors()[0], "cannot read KARVO_.1: it is a symbolic link leading outside the drive") << command;
    }
    EXPECT_EQ(Snapshot(), before);
}

// An import that rewrites KARVO_.1, KARVO_.0, 2.BAT and makes page 3, where
// 2.BAT cannot be replaced: every target is checked, and every new file
// written, before the first menu file is replaced; so nothing changes.
TEST_F(DirectoryTest, AMenuFileThatCannotBeReplacedStopsTheImportBeforeAnyWrite) {
    const testing_support::TempDir outside;
    const std::string elsewhere = outside.path() + "/2.BAT";
    const struct {
        const char* what;
        // Called once the menu exists and 2.BAT has its old text. The lambdas capture by
        // reference, so they work on this test's directories.
        std::function<void()> make;
        const char* error;
    } cases[] = {
        {"2.BAT is read-only", [&] { std::filesystem::permissions(dir.file("2.BAT"), std::filesystem::perms::owner_read); },
         "cannot write 2.BAT in C:\\MENU: Permission denied; no menu file was changed"},
        {"2.BAT is a link out of the drive",
         [&] {
             std::filesystem::rename(dir.file("2.BAT"), elsewhere);
             std::filesystem::create_symlink(elsewhere, dir.file("2.BAT"));
         },
         "2.BAT: it is a symbolic link leading outside the drive"},
        {"2.BAT is a link in the drive",
         [&] {
             // The target stays on the drive here, and the link is refused all the same, with a
             // different message.
             std::filesystem::rename(dir.file("2.BAT"), dir.root() + "/2.BAT");
             std::filesystem::create_symlink(dir.root() + "/2.BAT", dir.file("2.BAT"));
         },
         "2.BAT: not a regular file but a symbolic link"},
    };
    // Each case starts from an empty menu directory. Removing a link leaves its target, so both
    // places a case may have moved 2.BAT to are cleared by name; removing a file that is not there
    // is no error.
    for (const auto& c : cases) {
        std::filesystem::remove(elsewhere);
        std::filesystem::remove(dir.root() + "/2.BAT");
        for (const auto& entry : std::filesystem::directory_iterator(dir.menuDir()))
            std::filesystem::remove(entry.path());
        MakeMenu(code);
        // Differs from the batch that the import makes for page 2, so the import has to replace
        // it. It must come before make, which locks or moves the file.
        Write("2.BAT", Bytes{'@', 'e', 'c', 'h', 'o', ' ', 'o', 'f', 'f', '\r', '\n'});  // to be rewritten
        c.make();
        const Files before = Snapshot();
        // Filled only in the case that moves 2.BAT outside the drive; otherwise it stays empty and
        // the check at the end is skipped.
        const Bytes target = std::filesystem::exists(elsewhere) ? testing_support::ReadBytes(elsewhere) : Bytes{};
        EXPECT_FALSE(Import(R"(
[[page]]
name = "Renamed"
[[page.application]]
name = "Changed"
[[page]]
name = "Two"
[[page.application]]
name = "B"
[[page]]
name = "Three"
[[page.application]]
name = "C"
)")) << c.what;
        ASSERT_EQ(errors.size(), 1u) << c.what << ": " << Errors();
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << c.what << ": " << errors[0];
        EXPECT_EQ(Snapshot(), before) << c.what;  // no menu file, no temporary file left
        if (!target.empty()) {
            EXPECT_EQ(testing_support::ReadBytes(elsewhere), target) << c.what;
        }
    }
}

TEST_F(DirectoryTest, ADirectoryAMenuProgramHoldsIsNotWritten) {
    MakeMenu(code);
    const Files before = Snapshot();
    // Held until the end of the test, so the export in the last line also runs under the lock.
    const host::DirectoryLock running = host::DirectoryLock::Take(dir.menuDir());  // as karvo holds it
    // Without the lock in hand, the refusal checked below would have no cause.
    ASSERT_EQ(running.state(), host::DirectoryLock::State::Held);
    EXPECT_FALSE(Import("[[page]]\nname = \"P\"\n[[page.application]]\nname = \"A\"\n"));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("C:\\MENU is in use by a menu program"), std::string::npos) << Errors();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(Export().empty());  // reading it is fine
}

}  // namespace
}  // namespace menutext_test
