// karvo-menu import-desktop over a fixture of desktop entries
// (tests/menutext/desktop: a user's directory, a data directory and a
// system one below it), with each rule of the Desktop Entry files and of
// the import: what is taken, in which order and where, and why the rest
// is skipped.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "desktopentry.h"
#include "menu/menu.h"
#include "menutext_fixture.h"

namespace menutext_test {
namespace {

namespace fs = std::filesystem;

const std::string kFixture = KARVO_DESKTOP_FIXTURE;

// Sets an environment variable for the life of a test.
class Env {
public:
    Env(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned. An unset variable leaves saved_ empty, which is not the same as one set to the
        // empty string.
        if (const char* old = std::getenv(name)) saved_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again, not left empty. When two Env objects
    // change the same variable, the inner one is destroyed first and hands the outer one's value
    // back.
    ~Env() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> saved_;
};

// Gives each test a menu and four small programs in C:\BIN, and points the search path and the XDG
// variables at known places, so that the result does not depend on what is installed on the
// machine.
class DesktopTest : public MenuTextTest {
protected:
    DesktopTest() {
        MakeMenu(code);
        fs::create_directory(dir.root() + "/BIN");
        // These are the only programs on PATH during a test. Entries that name others, such as
        // kt-nowhere, must be skipped as not installed.
        for (const char* name : {"kt-top", "kt-edit", "kt-echo", "kt-shell"}) {
            const std::string program = dir.root() + "/BIN/" + name;
            testing_support::WriteText(program, "#!/bin/sh\n");
            fs::permissions(program, fs::perms::owner_all);
        }
    }

    // The problems go into the fixture's errors, as in a direct add. The default locale "C"
    // chooses the untranslated names, which keeps the tests that are not about translation
    // independent of the user's language.
    std::optional<menutext::DesktopImportResult> Import(int page, const std::vector<std::string>& dirs,
                                                        const std::string& locale = "C") {
        menutext::Problems problems;
        menutext::DesktopImportRequest request;
        request.page = page;
        request.directories = dirs;
        request.locale = locale;
        auto result = menutext::ImportDesktopEntries(dos(), request, code, problems);
        errors = problems.errors();
        return result;
    }

    // The fixture's directories in the order the XDG variables give them.
    std::vector<std::string> FixtureDirs() {
        // The variables are read at the time of the call, so a test can change them with an Env of
        // its own and ask again.
        return menutext::DesktopApplicationDirectories();
    }

    menu::ApplicationBlock Block(int page) const {
        menu::ApplicationBlock block;
        const Bytes bytes = Read("KARVO_." + std::to_string(page));
        std::copy(bytes.begin(), bytes.end(), block.bytes.begin());
        return block;
    }

    // Members are set up after the base class, whose temporary directory is needed here, and
    // before the constructor body runs. They are destroyed before the base, so the environment is
    // restored while that directory object still exists.
    Env searchPath{"PATH", dir.root() + "/BIN"};
    Env dataHome{"XDG_DATA_HOME", kFixture + "/user"};
    // The slash at the end of data/ and the relative entry are there on purpose: the first must
    // not give a double slash, and the second must be ignored.
    Env dataDirs{"XDG_DATA_DIRS", kFixture + "/data/:relative:" + kFixture + "/system"};
};

TEST_F(DesktopTest, TheDirectoriesComeFromTheXdgVariables) {
    EXPECT_EQ(FixtureDirs(), (std::vector<std::string>{kFixture + "/user/applications", kFixture + "/data/applications",
                                                       kFixture + "/system/applications"}));
    // A relative XDG_DATA_HOME counts as not set, so the directory comes from HOME; an empty
    // XDG_DATA_DIRS gives the two standard system directories. These objects hide the fixture's
    // values only until the end of the test.
    Env noHome{"XDG_DATA_HOME", "relative/share"};
    Env home{"HOME", "/home/alice"};
    Env noDirs{"XDG_DATA_DIRS", ""};
    EXPECT_EQ(FixtureDirs(), (std::vector<std::string>{"/home/alice/.local/share/applications",
                                                       "/usr/local/share/applications", "/usr/share/applications"}));
}

TEST_F(DesktopTest, TerminalProgramsAreAddedInNameOrderAndEveryOtherEntrySaysWhyNot) {
    // The menu runs the login shell already (page 2, slot 2).
    menutext::AddRequest shell;
    shell.page = 2;
    // A bare name, found through PATH. The entry tools-shell.desktop leads to the same program
    // with the same argument, so the import must recognise it although the menu holds it in DOS
    // form.
    shell.program = "kt-shell";
    shell.arguments = {"-l"};
    menutext::Problems addProblems;
    ASSERT_EQ(menutext::AddProgram(dos(), shell, code, addProblems), 2);

    // Japanese names have no CP437 form: the untranslated name stands.
    const auto result = Import(1, FixtureDirs(), "ja_JP.UTF-8");
    ASSERT_TRUE(result) << Errors();
    // Éditeur sorts under E. A comparison of bytes would put it after "System monitor", since its
    // first letter is above the ASCII range in UTF-8 and in CP437 alike.
    EXPECT_EQ(result->added, (std::vector<std::string>{
                                 "page 1, slot 4: Echo the price (echo.desktop)",
                                 "page 1, slot 5: Éditeur (editor.desktop)",
                                 "page 1, slot 6: System monitor (top.desktop)",
                             }));
    // Compared as a set, because the order of the reasons does not matter here. That of the added
    // entries does and is checked above.
    const std::set<std::string> skipped(result->skipped.begin(), result->skipped.end());
    // One reason for each skipped entry, except that entries which are no terminal program are
    // only counted. duplicate.desktop is refused because of slot 6, which this same run has just
    // filled, so the check must also cover what the import itself has added.
    const std::set<std::string> want = {
        "tools-ssh.desktop: it is Hidden",  // the user's entry hides the system's
        "hidden.desktop: it is Hidden",
        "nodisplay.desktop: it is NoDisplay",
        "tryexec-missing.desktop: TryExec kt-not-installed is not installed: kt-not-installed is not found on PATH",
        "exec-missing.desktop: Exec's program kt-nowhere is not installed: kt-nowhere is not found on PATH",
        "no-name.desktop: it has no Name",
        "no-exec.desktop: it has no Exec",
        "no-type.desktop: it has no Type",
        "bad-escape.desktop: Name: the escape \\q is not one of \\s \\n \\t \\r \\\\",
        "unclosed-quote.desktop: Exec has a quote that is not closed",
        "reserved.desktop: Exec has > outside quotes",
        "field-code.desktop: Exec has the unknown field code %z",
        "bad-boolean.desktop: Terminal=yes is neither true nor false",
        "latin1.desktop: line 3 is not UTF-8",
        "not-a-key.desktop: line 4 is not a key, a group header or a comment",
        "twice.desktop: line 4 gives Name a second time",
        "no-group.desktop: line 1 comes before any group",
        "other-group.desktop: it has no [Desktop Entry] group",
        "tools-shell.desktop: the menu has its program and arguments already (page 2, slot 2)",
        "duplicate.desktop: the menu has its program and arguments already (page 1, slot 6)",
        "long.desktop: the command lines for " + dir.root() + "/BIN/kt-echo take 140 bytes with their line ends; "
        "the field holds 120",
        "3 entries that are no terminal program (not Type=Application with Terminal=true)",
    };
    EXPECT_EQ(skipped, want);

    // The entries, as karvo-menu add makes them; the field codes gone,
    // quoting and escapes undone and the arguments quoted again for DOS.
    const menu::ApplicationBlock page = Block(1);
    EXPECT_EQ(menu::TrimRight(page.name(4)), "Echo the price");
    // The dollar sign needs a backslash in the Exec key but none in a DOS command line, so it
    // stands bare here. The percent sign of the argument %done is doubled again.
    EXPECT_EQ(page.command(4), menu::PadTo("C:}CD \\BIN}KT-ECHO \"price $5\" %%done}echo:}C:}CD \\MENU}1}", 120));
    // The page stores names in CP437, where É is a single byte, while this source text is UTF-8.
    // Comparing without the conversion would fail.
    EXPECT_EQ(menu::TrimRight(page.name(5)), console::Cp437("Éditeur"));
    EXPECT_EQ(page.command(5), menu::PadTo("C:}CD \\BIN}KT-EDIT --wait}echo:}C:}CD \\MENU}1}", 120));
    EXPECT_EQ(page.command(6), menu::PadTo("C:}CD \\BIN}KT-TOP}echo:}C:}CD \\MENU}1}", 120));
    EXPECT_EQ(menu::TrimRight(page.name(7)), "");

    // Once more: everything is on the menu already, and nothing is written.
    const Files before = Snapshot();
    const auto again = Import(1, FixtureDirs(), "ja_JP.UTF-8");
    ASSERT_TRUE(again) << Errors();
    EXPECT_TRUE(again->added.empty());
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(DesktopTest, TheLocalesTranslationWithACp437FormNamesTheEntry) {
    struct Case {
        const char* locale;
        const char* top;
    };
    // The encoding in the locale is ignored, and a country or modifier without a translation falls
    // back to the language: fr_FR.UTF-8@euro gets the French name, while fr_CA has one of its own.
    for (const Case c : {Case{"de_DE.UTF-8", "Systemmonitor"}, Case{"fr_CA.UTF-8", "Moniteur (Canada)"},
                         Case{"fr_FR.UTF-8@euro", "Moniteur système"}, Case{"C", "System monitor"}}) {
        std::string problem;
        const auto entry =
            desktop::Entry::Parse(testing_support::ReadText(kFixture + "/data/applications/top.desktop"), problem);
        ASSERT_TRUE(entry) << problem;
        // localized() gives the candidates with the best match first. The import may have to go
        // further down the list, as with the Japanese names above that CP437 cannot hold.
        EXPECT_EQ(entry->localized("Name", c.locale).front(), c.top) << c.locale;
    }
    // Without the shell entry that the earlier test puts on the menu, tools-shell.desktop is taken
    // here. The names are sorted as chosen for the locale, so Systemmonitor comes last.
    const auto result = Import(2, {kFixture + "/data/applications"}, "de_DE.UTF-8");
    ASSERT_TRUE(result) << Errors();
    EXPECT_EQ(result->added, (std::vector<std::string>{
                                 "page 2, slot 2: Echo the price (echo.desktop)",
                                 "page 2, slot 3: Éditeur (editor.desktop)",
                                 "page 2, slot 4: Login shell (tools-shell.desktop)",
                                 "page 2, slot 5: Systemmonitor (top.desktop)",
                             }));
}

TEST_F(DesktopTest, TenThousandEntriesFillThePageThenNewPagesUntilTheMenuIsFull) {
    testing_support::TempDir many;
    fs::create_directory(many / "applications");
    // Counting the names from 10000 gives them all five digits, so the order by name is also the
    // order by number. The argument after -n makes each command different; otherwise the entries
    // would be skipped as duplicates.
    for (int i = 0; i < 10000; ++i) {
        std::ofstream(many / "applications/p" + std::to_string(i) + ".desktop")
            << "[Desktop Entry]\nType=Application\nName=Program " << 10000 + i << "\nExec=kt-top -n " << i
            << "\nTerminal=true\n";
    }
    const auto result = Import(1, {many / "applications"});
    ASSERT_TRUE(result) << Errors();
    // Page 1 had 3 entries, page 2 keeps its one; pages 3 to 19 are new.
    EXPECT_EQ(result->added.size(), 16u + 17u * 19u);
    EXPECT_EQ(result->added.front(), "page 1, slot 4: Program 10000 (p0.desktop)");
    EXPECT_EQ(result->added.back(), "page 19, slot 19: Program 10338 (p338.desktop)");
    EXPECT_EQ(result->skipped, std::vector<std::string>{"9661 entries: the menu is full (19 pages of 19 applications)"});
    // Page 2 has 18 free slots but was not the page asked for. What does not fit on the chosen
    // page goes to new pages, not to others already in use.
    EXPECT_EQ(menu::TrimRight(Block(2).name(2)), "");
    EXPECT_EQ(Block(19).command(19), menu::PadTo("C:}CD \\BIN}KT-TOP -n 338}echo:}C:}CD \\MENU}19}", 120));
    // Every page is listed, as the menu shows them.
    menutext::Problems problems;
    const std::optional<std::string> listing = menutext::ListText(dos(), problems);
    ASSERT_TRUE(listing);
    EXPECT_NE(listing->find("Menu  19"), std::string::npos);
    // The command lines on page 19 end in 19, the name of this batch file, so an import that makes
    // pages has to create it as well.
    EXPECT_TRUE(testing_support::Exists(dir.file("19.BAT")));
}

TEST_F(DesktopTest, APageNotInUseIsRefusedAndNothingIsWritten) {
    const Files before = Snapshot();
    // Page 3 would be the next new page, and an import may create it when page 1 runs full. As the
    // page asked for it must exist already.
    EXPECT_FALSE(Import(3, FixtureDirs()));
    EXPECT_EQ(errors, std::vector<std::string>{"page 3 does not exist: the menu has 2 pages"});
    EXPECT_EQ(Snapshot(), before);
}

TEST(DesktopExec, ArgumentsUnquotedAndFieldCodesRemoved) {
    struct Case {
        std::string exec;
        std::vector<std::string> args;  // empty: refused
        std::string problem;
    };
    // A field code standing alone vanishes with its argument, while --file=%f leaves --file=
    // behind and a quoted "" stays as an empty argument. Doubled percent signs become one.
    // Characters that a shell would act on are refused outside quotes, not passed on as text.
    const Case cases[] = {
        {"vim %F", {"vim"}, ""},
        {"htop", {"htop"}, ""},
        {"  mc  -x\t%u  ", {"mc", "-x"}, ""},
        {"app --file=%f --icon %i %c %k", {"app", "--file=", "--icon"}, ""},
        {"app 100%%", {"app", "100%"}, ""},
        {"\"/opt/my app/run\" \"a b\" \"q\\\"uote\" \"\\$HOME\" \"back\\\\slash\" \"\"",
         {"/opt/my app/run", "a b", "q\"uote", "$HOME", "back\\slash", ""}, ""},
        {"app \"unclosed", {}, "Exec has a quote that is not closed"},
        {"app \"bad \\n escape\"", {}, "Exec has a \\ inside quotes before something other than \" ` $ \\"},
        {"app \"joined\"word", {}, "Exec has a quoted argument that does not end at a blank"},
        {"app | less", {}, "Exec has | outside quotes"},
        {"app $HOME", {}, "Exec has $ outside quotes"},
        {"app ~/x", {}, "Exec has ~ outside quotes"},
        {"app %x", {}, "Exec has the unknown field code %x"},
        {"app 5%", {}, "Exec ends an argument in a lone %"},
        {"%U", {}, "Exec names no program"},
        {"", {}, "Exec names no program"},
        {"VAR=1 app", {}, "Exec's program VAR=1 holds ="},
    };
    for (const Case& c : cases) {
        std::string problem;
        const auto args = desktop::ExecArguments(c.exec, problem);
        // An empty list can stand for a refusal because an accepted command has at least its
        // program: "%U" comes down to nothing and is refused too.
        if (c.args.empty()) {
            EXPECT_FALSE(args) << c.exec;
            EXPECT_EQ(problem, c.problem) << c.exec;
        } else {
            ASSERT_TRUE(args) << c.exec << ": " << problem;
            EXPECT_EQ(*args, c.args) << c.exec;
        }
    }
}

TEST(DesktopFile, StringEscapesBooleansAndIds) {
    std::string problem;
    // Covers a header line ending in CR LF, blanks around the equals sign, and a second group
    // whose Name must not replace the first. The \r at the end of Name is an escape inside the
    // value, not a line end, so it has to survive.
    const auto entry = desktop::Entry::Parse(
        "# a comment\n\n[Desktop Entry]\r\nName = Tab\\there\\nand\\\\more\\r\nGood=true\nBad=TRUE\n"
        "Exec=a\\sb\nLone=x\\\n[Desktop Action New]\nName=Other\n",
        problem);
    ASSERT_TRUE(entry) << problem;
    EXPECT_EQ(entry->string("Name", problem), "Tab\there\nand\\more\r");
    EXPECT_EQ(entry->string("Exec", problem), "a b");
    // Parse accepted the file although this value and Bad are faulty. Escapes and booleans are
    // checked only when a key is read, so a bad value in a key that nobody asks for does no harm.
    EXPECT_FALSE(entry->string("Lone", problem));
    EXPECT_EQ(problem, "Lone: it ends in a lone \\");
    EXPECT_EQ(entry->boolean("Good", problem), true);
    // A missing key reads as false, while a value that is neither true nor false gives no result
    // at all. The comparison tells them apart, because an empty optional is not equal to false.
    EXPECT_EQ(entry->boolean("Missing", problem), false);
    EXPECT_FALSE(entry->boolean("Bad", problem));
    EXPECT_EQ(problem, "Bad=TRUE is neither true nor false");
    // The id is the path below the applications directory with each slash turned into a hyphen.
    EXPECT_EQ(desktop::DesktopFileId("kde/apps/konsole.desktop"), "kde-apps-konsole.desktop");

    // In the first UTF-8 case C3h opens a sequence of two bytes but 28h cannot continue it. The
    // second encodes U+D800, which UTF-8 does not allow. The last text is one byte over the size
    // limit.
    const struct {
        std::string text;
        std::string problem;
    } refused[] = {
        {"[Desktop Entry]\n[Desktop Entry]\n", "line 2 repeats the group [Desktop Entry]"},
        {"[Desktop Entry\n", "line 1 is no group header"},
        {"[Desktop Entry]\nNa me=x\n", "line 2 is not a key, a group header or a comment"},
        {"[Desktop Entry]\nName[de=x\n", "line 2 is not a key, a group header or a comment"},
        {"[Desktop Entry]\nName=\xC3\x28\n", "line 2 is not UTF-8"},
        {"[Desktop Entry]\nName=\xED\xA0\x80\n", "line 2 is not UTF-8"},  // a surrogate
        {std::string(desktop::kMaxFileBytes + 1, '#'), "it is larger than 256 KiB"},
    };
    for (const auto& r : refused) {
        // Only the first 40 characters go into the failure message, as the last text is more than
        // 256 KiB long.
        EXPECT_FALSE(desktop::Entry::Parse(r.text, problem)) << r.text.substr(0, 40);
        EXPECT_EQ(problem, r.problem);
    }
}

}  // namespace
}  // namespace menutext_test
