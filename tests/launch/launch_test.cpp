// Launching an application through the LaunchBatch, switching pages, the
// exit to DOS, the PageBatch and the hand-over to the File Location
// Service, driven through whole runs of the menu program.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "dialogs/theme.h"
#include "headless_fixture.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/passwords.h"
#include "menu/colours.h"
#include "menu/state.h"

using testing_support::HeadlessMenuDir;
using testing_support::ReadBytes;
using testing_support::ReadText;
using testing_support::WriteBytes;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kEnter = 13, kEsc = 27;
constexpr std::uint8_t kHome = 71, kDown = 80, kRight = 77;
const std::string kIdleBatch = "cd \\\r\n";
// The return to the menu the LaunchBatch adds where a command lacks it.
const std::string kBackToPage1 = "C:\r\nCD \\MENU\r\n1\r\n";
const std::string kNotice = "Type 1 and then press ◄┘ to return to the menu...";

void Put(Bytes& bytes, std::size_t at, const std::string& text) {
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

class LaunchTest : public ::testing::Test {
protected:
    // A menu that has been started once: KARVO.CNF, KARVO_.0, KARVO_.1,
    // 1.BAT and the idle LaunchBatch are on disk.
    LaunchTest() {
        menu::RunMenuProgram(S(), "");
        NextRun();
        ExitKeys();
        EXPECT_EQ(menu::RunMenuProgram(S(), "1"), 0);
        NextRun();
    }

    host::HeadlessPlatform& p() { return dir.platform(); }
    // The state of the last run.
    menu::ProgramState& S() { return state; }
    // A fresh platform and session; the state of the last run goes on in
    // it, its working colours given to the new session's theme.
    void NextRun() {
        dir.restart({});
        menu::UseColours(S(), S().colours);
    }
    void ExitKeys() {
        p().key(kEsc);
        p().key(kEnter);
    }
    void Password(const std::string& text) {
        p().keys(text);
        p().key(kEnter);
    }
    // Page 1's file with slot 1's command field and password set.
    void SetSlot1(const std::string& command, const std::string& password = "") {
        Bytes page = ReadBytes(dir.file("KARVO_.1"));
        Bytes field(120, ' ');
        std::copy(command.begin(), command.end(), field.begin());
        std::copy(field.begin(), field.end(), page.begin() + 665);
        Put(page, 2964, menu::PadTo(password, 16));
        WriteBytes(dir.file("KARVO_.1"), page);
    }
    // Page 2 named "Second" with its own password and one application.
    void AddSecondPage(const std::string& password) {
        Bytes directory = ReadBytes(dir.file("KARVO_.0"));
        Put(directory, 35, menu::PadTo("Second", 35));
        Put(directory, 665 + 16, menu::PadTo(password, 16));
        WriteBytes(dir.file("KARVO_.0"), directory);
        Bytes page = ReadBytes(dir.file("KARVO_.1"));
        Put(page, 0, menu::PadTo("Page two app", 35));
        Put(page, 665, menu::PadTo("P2}", 120));
        WriteBytes(dir.file("KARVO_.2"), page);
    }
    // Every file of the menu directory with its bytes.
    std::map<std::string, Bytes> Files() {
        std::map<std::string, Bytes> files;
        for (const auto& e : std::filesystem::directory_iterator(dir.menuDir()))
            if (e.is_regular_file()) files[e.path().filename().string()] = ReadBytes(e.path().string());
        return files;
    }
    bool ClosingScreenShown() {
        return testing_support::RowUtf8(p(), 13).find(kNotice) != std::string::npos;
    }
    // Types keys (0 makes the next one an extended key's scan code), leaves
    // with Esc and YES, and checks that nothing was launched and the run
    // ended on page 1.
    void ExpectNothingLaunched(const std::vector<std::uint8_t>& keys) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == 0) {
                p().extended(keys[++i]);
            } else {
                p().key(keys[i]);
            }
        }
        ExitKeys();
        EXPECT_EQ(menu::RunMenuProgram(S(), "1"), 0);
        EXPECT_TRUE(p().scriptDone());
        EXPECT_TRUE(ClosingScreenShown());
        EXPECT_EQ(ReadText(dir.file("karvogo.bat")), kIdleBatch);
        EXPECT_EQ(S().currentPage, 1);
        NextRun();
    }

    HeadlessMenuDir dir;
    menu::ProgramState state;
};

TEST_F(LaunchTest, CommandFieldBecomesTheLaunchBatch) {
    struct Case {
        std::string field;
        std::string batch;
    };
    const std::string cut = "X}" + std::string(117, 'Y') + "Z";  // 120 bytes, no closing "}"
    const Case cases[] = {
        {"D:}CD \\APPS\\WP}WP}echo:}C:}CD \\MENU}2}",
         "@echo off\r\nD:\r\nCD \\APPS\\WP\r\nWP\r\necho:\r\nC:\r\nCD \\MENU\r\n2\r\n"},
        // A command that returns to another page, or released to a batch
        // file that never comes back, keeps its lines.
        {"D:}cd \\GAMES}%COMSPEC% /C START}echo:}pause}c:}cd \\MENU}12}",
         "@echo off\r\nD:\r\ncd \\GAMES\r\n%COMSPEC% /C START\r\necho:\r\npause\r\nc:\r\ncd \\MENU\r\n12\r\n"},
        {"D:}CD \\GAMES}START}echo:}C:}CD \\MENU}1}", "@echo off\r\nD:\r\nCD \\GAMES\r\nSTART\r\necho:\r\nC:\r\nCD \\MENU\r\n1\r\n"},
        // Lines without the return get it: the drive and directory that Esc
        // in the File Location Service leaves, lines of any kind, a field
        // cut short, a first entry never located.
        {"C:}CD \\}", "@echo off\r\nC:\r\nCD \\\r\n" + kBackToPage1},
        {"A}}B}", "@echo off\r\nA\r\n\r\nB\r\n" + kBackToPage1},
        {"D:}CD \\BIN}1.EXE}", "@echo off\r\nD:\r\nCD \\BIN\r\n1.EXE\r\n" + kBackToPage1},
        {"D:}CD \\BIN}TOP}echo:}C:}CD \\MENU}", "@echo off\r\nD:\r\nCD \\BIN\r\nTOP\r\necho:\r\nC:\r\nCD \\MENU\r\n" + kBackToPage1},
        {"C:}CD \\MENU}20}", "@echo off\r\nC:\r\nCD \\MENU\r\n20\r\n" + kBackToPage1},
        {cut, "@echo off\r\nX\r\n" + kBackToPage1},
        {std::string(120, '\0'), "@echo off\r\n" + kBackToPage1},
        {"", "@echo off\r\n" + kBackToPage1},
    };
    for (const Case& c : cases) {
        SetSlot1(c.field);
        const Bytes page = ReadBytes(dir.file("KARVO_.1"));
        p().key(kEnter);  // Applications, item 1
        EXPECT_EQ(menu::RunMenuProgram(S(), "1"), 0);
        EXPECT_EQ(ReadText(dir.file("karvogo.bat")), c.batch) << c.field;
        // No closing screen: the screen is reset to the title bar alone.
        EXPECT_FALSE(ClosingScreenShown());
        EXPECT_EQ(p().display().at(2, 1).ch, ' ');
        EXPECT_EQ(p().display().at(2, 1).attr, 7);
        EXPECT_EQ(p().rowText(1).substr(0, 13), " kARVO v4.50 ");
        EXPECT_EQ(p().display().at(1, 20).attr, 112);
        EXPECT_FALSE(p().mouse().pointerVisible());
        EXPECT_EQ(ReadBytes(dir.file("KARVO_.1")), page);
        EXPECT_TRUE(p().failures.empty());
        NextRun();
    }
}

TEST_F(LaunchTest, LaunchUsesTheCommandOnDisk) {
    SetSlot1("OLD}");
    ExitKeys();
    menu::RunMenuProgram(S(), "1");
    NextRun();
    // The page in memory holds another command than its file.
    S().block.setCommand(1, "STALE}");
    SetSlot1("NEW}");
    EXPECT_TRUE(menu::Launch(S(), 1));
    EXPECT_EQ(ReadText(dir.file("karvogo.bat")), "@echo off\r\nNEW\r\n" + kBackToPage1);
}

TEST_F(LaunchTest, AChoiceInAnEmptyApplicationsMenuLaunchesNothing) {
    // Entry 1 lost its name (its command stays), so the menu shows nothing.
    SetSlot1("HIDDEN}");
    Bytes page = ReadBytes(dir.file("KARVO_.1"));
    Put(page, 0, std::string(35, ' '));
    WriteBytes(dir.file("KARVO_.1"), page);
    const std::vector<std::vector<std::uint8_t>> choices = {
        {kEnter},                       // on the item the menus opened with
        {'?'},
        {0, kRight, 0, 75, kEnter},     // reached by Right and Left: item 0
    };
    for (const auto& choice : choices) ExpectNothingLaunched(choice);
}

TEST_F(LaunchTest, ApplicationPasswordGuardsTheLaunch) {
    SetSlot1("RUN}", menu::PasswordText("SECRET"));
    const Bytes page = ReadBytes(dir.file("KARVO_.1"));
    p().key(kEnter);
    Password("WRONG");
    ExitKeys();
    EXPECT_EQ(menu::RunMenuProgram(S(), "1"), 0);
    EXPECT_TRUE(p().scriptDone());
    EXPECT_TRUE(ClosingScreenShown());
    EXPECT_EQ(ReadText(dir.file("karvogo.bat")), kIdleBatch);
    EXPECT_EQ(ReadBytes(dir.file("KARVO_.1")), page);

    NextRun();
    p().key(kEnter);
    Password("secret");
    EXPECT_EQ(menu::RunMenuProgram(S(), "1"), 0);
    EXPECT_EQ(ReadText(dir.file("karvogo.bat")), "@echo off\r\nRUN\r\n" + kBackToPage1);
}

TEST_F(LaunchTest, ARefusedLaunchIsSilentAndLeavesScreenAndFilesAlone) {
    SetSlot1("RUN}", menu::PasswordText("SECRET"));
    ExitKeys();
    menu::RunMenuProgram(S(), "1");
    NextRun();
    menu::DrawDesktop(S());
    menu::DrawStatusLine(S());
    console::MouseReset();
    console::MouseShow();
    // A wrong answer, Esc at the prompt, the right letters after a blank.
    for (const std::string answer : {"WRONG\r", "\x1B", " SECRET\r"}) {
        const auto files = Files();
        const std::vector<host::Cell> screen = p().display().cells();
        p().keys(answer);
        EXPECT_FALSE(menu::Launch(S(), 1)) << answer;
        EXPECT_TRUE(p().scriptDone()) << answer;
        EXPECT_EQ(Files(), files) << answer;
        EXPECT_TRUE(p().display().cells() == screen) << answer;
        EXPECT_TRUE(p().mouse().pointerVisible()) << answer;
        EXPECT_EQ(p().beeps, 0) << answer;
    }
}

TEST_F(LaunchTest, SeparatorEntriesAreNeverLaunchedOrChosen) {
    // Application 1 and page 1 are both named "-"; each menu holds nothing
    // else that can be chosen.
    SetSlot1("SEP}");
    Bytes page = ReadBytes(dir.file("KARVO_.1"));
    Put(page, 0, menu::PadTo("-", 35));
    WriteBytes(dir.file("KARVO_.1"), page);
    Bytes directory = ReadBytes(dir.file("KARVO_.0"));
    Put(directory, 0, menu::PadTo("-", 35));
    WriteBytes(dir.file("KARVO_.0"), directory);
    const std::vector<std::vector<std::uint8_t>> choices = {
        {kEnter},                  // Applications
        {'?'},
        {0, kRight, kEnter},       // Page
    };
    for (const auto& choice : choices) ExpectNothingLaunched(choice);
}

TEST_F(LaunchTest, ALaunchBatchThatCannotBeWrittenEndsThroughTheClosingScreen) {
    SetSlot1("RUN}");
    WriteBytes(dir.file("NUMRO.EXE"), Bytes{});
    // The calculator leaves a directory where the LaunchBatch belongs.
    p().setCommandHandler([this](const std::string&, host::HeadlessPlatform&) {
        std::filesystem::remove(dir.file("karvogo.bat"));
        std::filesystem::create_directories(dir.file("karvogo.bat") + "/inside");
        return host::ChildResult{true, 0, ""};
    });
    p().key('o');            // Options
    p().extended(kDown);     // Calculator
    p().key(kEnter);
    p().extended(kRight);    // the system menu
    p().extended(kRight);    // Applications, item 1
    p().key(kEnter);
    EXPECT_NE(menu::RunMenuProgram(S(), "1"), 0);
    EXPECT_EQ(p().commands, std::vector<std::string>{"NUMRO"});
    EXPECT_TRUE(p().scriptDone());
    EXPECT_TRUE(ClosingScreenShown());
    EXPECT_EQ(console::CursorRow(), 22);
    ASSERT_FALSE(p().failures.empty());
    EXPECT_NE(p().failures.front().find("karvogo.bat"), std::string::npos) << p().failures.front();
}

TEST_F(LaunchTest, StartingOnAPageNeverAsksItsPassword) {
    AddSecondPage(menu::PasswordText("PAGEPW"));
    p().key(kEnter);  // Applications of page 2, item 1
    EXPECT_EQ(menu::RunMenuProgram(S(), "2"), 0);
    EXPECT_TRUE(p().scriptDone());
    EXPECT_EQ(ReadText(dir.file("karvogo.bat")), "@echo off\r\nP2\r\nC:\r\nCD \\MENU\r\n2\r\n");
}

TEST_F(LaunchTest, DosPasswordGuardsTheExit) {
    Bytes cnf = ReadBytes(dir.file("KARVO.CNF"));
    Put(cnf, 123, menu::PadTo(menu::PasswordText("DOSPW"), 45));
    WriteBytes(dir.file("KARVO.CNF"), cnf);
    ExitKeys();
    Password("WRONG");   // refused: back in the menus
    p().key(kEsc);
    p().extended(kRight);  // NO
    p().key(kEnter);
    ExitKeys();
    Password("dospw");
    EXPECT_EQ(menu::RunMenuProgram(S(), "1"), 0);
    EXPECT_TRUE(p().scriptDone());
    EXPECT_TRUE(ClosingScreenShown());
    EXPECT_EQ(console::CursorRow(), 22);
    EXPECT_EQ(ReadText(dir.file("karvogo.bat")), kIdleBatch);
    EXPECT_EQ(ReadBytes(dir.file("KARVO.CNF")), cnf);
}

TEST_F(LaunchTest, ChoosingAPageReopensItsApplicationsMenu) {
    AddSecondPage(menu::PasswordText("PAGEPW"));
    // Pages menu, item 2, the right password, then Enter: the first
    // application of page 2 is launched.
    p().extended(kRight);
    p().extended(kHome);
    p().extended(kDown);
    p().key(kEnter);
    Password("pagepw");
    p().key(kEnter);
    EXPECT_EQ(menu::RunMenuProgram(S(), "1"), 0);
    EXPECT_EQ(ReadText(dir.file("karvogo.bat")), "@echo off\r\nP2\r\nC:\r\nCD \\MENU\r\n2\r\n");
    EXPECT_EQ(S().currentPage, 2);
}

TEST_F(LaunchTest, ChoosePageWithAndWithoutAccess) {
    AddSecondPage(menu::PasswordText("PAGEPW"));
    ExitKeys();
    menu::RunMenuProgram(S(), "1");
    NextRun();
    menu::ProgramState& s = S();
    menu::DrawDesktop(S());
    menu::DrawStatusLine(S());
    const std::string statusBefore = p().rowText(25);
    const auto files = Files();

    s.chosenMenu = pulldown::Menu::Page;
    s.chosenItem = 2;
    Password("WRONG");
    menu::ChoosePage(S(), 2);
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(p().beeps, 0);
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_EQ(s.chosenMenu, pulldown::Menu::Page);
    EXPECT_EQ(s.chosenItem, 2);
    EXPECT_EQ(s.tables.texts[1][1], "your application here");
    EXPECT_EQ(p().rowText(25), statusBefore);

    Password("PAGEPW");
    menu::ChoosePage(S(), 2);
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(s.chosenMenu, pulldown::Menu::Applications);
    EXPECT_EQ(s.chosenItem, 1);
    EXPECT_EQ(s.tables.texts[1][1], "Page two app");
    EXPECT_EQ(p().rowText(25).substr(19, 35), menu::PadTo("Second", 35));
    EXPECT_EQ(p().display().at(25, 54).attr, dialogs::CurrentTheme().colours.box);
    EXPECT_EQ(p().rowText(25).substr(0, 19), statusBefore.substr(0, 19));

    // A page without a password is chosen without a prompt.
    menu::ChoosePage(S(), 1);
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_EQ(p().rowText(25), statusBefore);
    EXPECT_TRUE(p().scriptDone());
}

TEST_F(LaunchTest, PageBatchAtTheRootChangesToTheRoot) {
    ASSERT_TRUE(console::ChangeDirectory("\\"));
    menu::WritePageBatch(7);
    EXPECT_EQ(ReadText(dir.root() + "/7.BAT"), "@echo off\r\nC:\r\ncd \\\r\nKARVO 7\r\nKARVOGO\r\n");
}

class RunLocatorTest : public LaunchTest {
protected:
    RunLocatorTest() {
        AddSecondPage("");
        ExitKeys();
        menu::RunMenuProgram(S(), "2");
        NextRun();
    }
    static constexpr int kSlot = 2;  // the slot the hand-back is for
    // KARVO0 stands in as a handler that leaves text as its hand-back.
    void Locator(const std::string& text, bool write = true) {
        p().setCommandHandler([this, text, write](const std::string&, host::HeadlessPlatform&) {
            if (write) testing_support::WriteText(dir.file("KARVO.$$$"), text);
            return host::ChildResult{true, 0, ""};
        });
    }
};

TEST_F(RunLocatorTest, HandBackBecomesTheCommandFieldOfTheChosenSlot) {
    Locator("D:\r\nCD \\APPS\r\n1\r\necho:\r\npause\r\nC:\r\nCD \\MENU\r\n1\r\n");
    menu::RunLocator(S(), kSlot);
    EXPECT_EQ(p().commands, std::vector<std::string>{"KARVO0"});
    const menu::ApplicationBlock& b = S().block;
    EXPECT_EQ(b.command(2), menu::PadTo("D:}CD \\APPS}1}echo:}pause}C:}CD \\MENU}2}", 120));
    EXPECT_EQ(b.pauseFlag(2), '1');
    const Bytes page = ReadBytes(dir.file("KARVO_.2"));
    EXPECT_EQ(std::string(page.begin() + 665 + 120, page.begin() + 665 + 240), b.command(2));
    EXPECT_EQ(page[2945 + 1], '1');
    EXPECT_EQ(p().display().at(2, 1).ch, 176);
    EXPECT_EQ(p().rowText(25).substr(19, 6), "Second");
}

TEST_F(RunLocatorTest, PauseCountsOnlyOnLineFiveAndLongHandBacksAreCut) {
    S().block.setPauseFlag(2, 'x');
    const std::string dirLine = "CD \\" + std::string(60, 'D');
    Locator("C:\r\n" + dirLine + "\r\npause\r\n" + std::string(70, 'A') + "\r\n");
    menu::RunLocator(S(), kSlot);
    const menu::ApplicationBlock& b = S().block;
    EXPECT_EQ(b.pauseFlag(2), 'x');
    EXPECT_EQ(b.command(2), ("C:}" + dirLine + "}pause}" + std::string(70, 'A')).substr(0, 120));
}

TEST_F(RunLocatorTest, AnEarlierHandBackIsNeverTakenForANewOne) {
    testing_support::WriteText(dir.file("KARVO.$$$"), "Z:\r\nCD \\OLD\r\n");
    const Bytes page = ReadBytes(dir.file("KARVO_.2"));
    const std::string before = S().block.command(2);
    Locator("", false);
    p().key(kEnter);  // closes the box that says no answer came
    EXPECT_FALSE(menu::RunLocator(S(), kSlot));
    EXPECT_FALSE(testing_support::Exists(dir.file("KARVO.$$$")));
    EXPECT_EQ(S().block.command(2), before);
    EXPECT_EQ(ReadBytes(dir.file("KARVO_.2")), page);
}

TEST_F(RunLocatorTest, ALocatorThatCannotBeStartedStoresNothing) {
    p().setCommandHandler([](const std::string&, host::HeadlessPlatform&) {
        return host::ChildResult{false, 0, "no command processor"};
    });
    const auto files = Files();
    p().key(kEnter);  // closes the box that says so
    EXPECT_FALSE(menu::RunLocator(S(), kSlot));
    EXPECT_EQ(Files(), files);
}

TEST_F(RunLocatorTest, OnlyTheRestartLineBecomesThePageNumber) {
    struct Case {
        std::string handBack;
        std::string field;
    };
    const Case cases[] = {
        // A program called 1 keeps its name; the last line restarts page 2.
        {"D:\r\nCD \\BIN\r\n1\r\necho:\r\nC:\r\nCD \\MENU\r\n1\r\n", "D:}CD \\BIN}1}echo:}C:}CD \\MENU}2}"},
        {"D:\r\nCD \\BIN\r\n1 /x\r\necho:\r\nC:\r\nCD \\MENU\r\n1", "D:}CD \\BIN}1 /x}echo:}C:}CD \\MENU}2}"},
        // A hand-back cut short after its command: nothing is replaced.
        {"D:\r\nCD \\BIN\r\n1\r\n", "D:}CD \\BIN}1}"},
        {"D:\r\nCD \\BIN\r\n1\r\necho:\r\n", "D:}CD \\BIN}1}echo:}"},
        // Esc in the File Location Service: the drive and directory only.
        {"C:\r\nCD \\\r\n", "C:}CD \\}"},
    };
    for (const Case& c : cases) {
        const Bytes bytes(c.handBack.begin(), c.handBack.end());
        const menu::HandBack handBack = menu::HandBackField(bytes, 2);
        EXPECT_EQ(handBack.field, menu::PadTo(c.field, 120)) << c.handBack;
        EXPECT_FALSE(handBack.pause);
        // Only Esc's hand-back names no program.
        EXPECT_EQ(c.field != "C:}CD \\}", handBack.program) << c.handBack;
    }
}

}  // namespace
