// karvo-menu add and list.
#include <filesystem>

#include "karvosh/commandline.h"
#include "menu/menu.h"
#include "menutext_fixture.h"
#include "programs.h"

namespace menutext_test {
namespace {

namespace fs = std::filesystem;

class AddTest : public MenuTextTest {
protected:
    // MakeMenu comes first and gives the menu of two pages that the tests count on, with "Editor"
    // in slot 1 of page 2. The root of the temporary directory is drive C, so APPS under it is
    // C:\APPS.
    AddTest() {
        MakeMenu(code);
        fs::create_directory(dir.root() + "/APPS");
    }

    // An executable file in C:\APPS; its host path.
    std::string Program(const std::string& name) const {
        const std::string path = dir.root() + "/APPS/" + name;
        testing_support::WriteText(path, "#!/bin/sh\n");
        // The import of a program checks for the right to execute; without this the file would be
        // refused just like notes.txt below.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    // The problems are kept in the fixture's errors, so a test can look at them after the call and
    // print them when an assertion fails. An empty result means that the program was refused.
    std::optional<int> Add(menutext::AddRequest request) {
        menutext::Problems problems;
        std::optional<int> slot = menutext::AddProgram(dos(), request, code, problems);
        errors = problems.errors();
        return slot;
    }
};

TEST_F(AddTest, TheProgramGoesInTheFirstFreeSlotAsTheFileLocationServiceHandsItBack) {
    const Files before = Snapshot();
    menutext::AddRequest request;
    request.page = 2;
    request.pause = true;
    request.program = Program("tool");
    // Each argument tests one quoting rule: a blank needs quotes, a percent sign is doubled, -x
    // stays bare, an empty argument becomes "", inner quotes get a backslash, and a backslash
    // before the closing quote is doubled so that it does not escape it.
    request.arguments = {"a b", "100%", "-x", "", "say \"hi\"", "dir\\ x\\"};
    ASSERT_EQ(Add(request), 2) << Errors();

    menu::ApplicationBlock block;
    const Bytes page = Read("KARVO_.2");
    std::copy(page.begin(), page.end(), block.bytes.begin());
    EXPECT_EQ(menu::TrimRight(block.name(2)), "tool");
    // The character } ends each command line within the field. The lines go to the drive and
    // directory of the program, run it, wait because pause was asked for, and return to C:\MENU
    // and page 2. PadTo fills the rest of the 120 bytes with blanks.
    EXPECT_EQ(block.command(2), menu::PadTo("C:}CD \\APPS}TOOL \"a b\" 100%% -x \"\" \"say \\\"hi\\\"\" \"dir\\ x\\\\\"}"
                                            "echo:}pause}C:}CD \\MENU}2}",
                                            120));
    EXPECT_EQ(block.pauseFlag(2), '1');
    EXPECT_TRUE(menu::IsBlank(block.password(2)));
    // Beside the page, the menu's record now says what the entry names.
    Files after = Snapshot();
    EXPECT_EQ(after.count("KARVO.REC"), 1u);
    for (const char* changed : {"KARVO_.2", "KARVO.REC"}) after.erase(changed);
    Files rest = before;
    // Only the page file is taken out of the earlier snapshot. The comparison therefore also shows
    // that KARVO.REC did not exist before and that no other file was touched.
    rest.erase("KARVO_.2");
    EXPECT_EQ(after, rest);
}

TEST_F(AddTest, TheCommandRunsTheProgramByItsDosName) {
    struct Case {
        const char* file;
        const char* command;
    };
    // The link dangles until the first case creates tool, so that case has to stay ahead of ed.
    // The loop does not call Program() for a link, as that would write through it into tool.
    fs::create_symlink("tool", dir.root() + "/APPS/ed");  // a link runs by its own name, as vi does
    // "Long Name Tool" has no 8.3 form of its own and gets the short name LONGNA~1. The batch file
    // goes through %COMSPEC% /C because DOS does not return from a batch file started by its bare
    // name, and the lines that lead back to the menu would never run.
    for (const Case& c : {Case{"tool", "TOOL"}, Case{"ed", "ED"}, Case{"Long Name Tool", "LONGNA~1"},
                          Case{"echo", "C:\\APPS\\ECHO.EXE"},  // not the command processor's ECHO
                          Case{"setup.bat", "%COMSPEC% /C SETUP"}}) {
        std::string problem;
        const std::string file = fs::is_symlink(dir.root() + "/APPS/" + c.file) ? dir.root() + "/APPS/" + c.file : Program(c.file);
        const std::optional<std::vector<std::string>> lines = menutext::ProgramLines(dos(), file, "", false, 1, problem);
        ASSERT_TRUE(lines) << problem;
        EXPECT_EQ(lines->at(2), c.command) << c.file;
    }
}

// The command processor splits the tail back into the very arguments.
TEST(CommandTail, SplitsBackIntoTheArguments) {
    const std::vector<std::vector<std::string>> cases = {
        {"-l", "/tmp"},
        {"two words", "", "a  b"},
        {"say \"hi\"", "\"", "a\\\"b"},
        {"C:\\DIR\\", "dir\\ x\\", "\\\\server\\share"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::string problem;
        const std::optional<std::string> tail = menutext::CommandTail(args, problem);
        ASSERT_TRUE(tail) << problem;
        EXPECT_EQ(karvosh::SplitArguments(*tail), args) << *tail;
    }
}

TEST_F(AddTest, WhatCannotBeAddedIsRefusedAndNothingChanges) {
    // Page 2 has one entry already, so 18 more bring it to the 19 it can hold. The same program
    // may be added again and again here; AddProgram does not look for duplicates as the desktop
    // import does.
    for (int i = 0; i < 18; ++i) {
        menutext::AddRequest fill;
        fill.page = 2;
        fill.program = Program("tool");
        ASSERT_TRUE(Add(fill)) << Errors();
    }
    testing_support::WriteText(dir.root() + "/APPS/notes.txt", "text");
    const Files before = Snapshot();
    struct Case {
        int page;
        std::string program;
        std::vector<std::string> arguments;
        std::string error;
    };
    // The argument a}b is refused because } separates the lines within the field. The hundred x
    // need 138 bytes once the lines for the directory, the program and the way back are added,
    // which is over 120.
    const std::vector<Case> cases = {
        {3, Program("tool"), {}, "page 3 does not exist: the menu has 2 pages"},
        {2, Program("tool"), {}, "page 2 is full: it holds 19 applications"},
        {1, dir.root() + "/APPS/missing", {}, "/APPS/missing does not exist"},
        {1, dir.root() + "/APPS/notes.txt", {}, "notes.txt is not an executable file"},
        {1, "/bin/sh", {}, "is outside every drive (KARVO_DRIVES C=" + dir.root() + ")"},
        {1, Program("tool"), {"a}b"}, "cannot be written in a command line"},
        {1, Program("tool"), {std::string(100, 'x')}, "the field holds 120"},
    };
    for (const Case& c : cases) {
        menutext::AddRequest request;
        request.page = c.page;
        request.program = c.program;
        request.arguments = c.arguments;
        EXPECT_FALSE(Add(request));
        ASSERT_FALSE(errors.empty()) << c.error;
        // A search and not a comparison, since some messages hold the host path of the temporary
        // directory, which changes from run to run.
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << Errors();
    }
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(AddTest, ListShowsThePagesAndTheirEntriesInOneTable) {
    menutext::Problems problems;
    const std::optional<std::string> table = menutext::ListText(dos(), problems);
    ASSERT_TRUE(table);
    // The } between the lines is shown as " ; " and the last one is dropped. The free slots after
    // a page's last entry are left out, and a password shows only as "yes". C2h BDh is the
    // character ½ in UTF-8.
    const std::string expected =
        "PAGE  SLOT  NAME                                 PWD  COMMANDS\n"
        "   1        Main Menu\n"
        "   1     1  List files                                C: ; CD \\USR\\BIN ; LS -L ; echo: ; pause ; C: ; CD \\MENU ; 1\n"
        "   1     2  -\n"
        "   1     3  Guarded \xC2\xBD                            yes  C: ; CD \\ ; GAME ; echo: ; C: ; CD \\MENU ; 1\n"
        "   2        Tools\n"
        "   2     1  Editor                                    C: ; CD \\BIN ; VI ; echo: ; C: ; CD \\MENU ; 2\n";
    EXPECT_EQ(*table, expected);
}

}  // namespace
}  // namespace menutext_test
