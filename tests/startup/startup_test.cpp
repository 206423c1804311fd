#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "console/console.h"
#include "headless_fixture.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/passwords.h"
#include "menu/state.h"

using testing_support::HeadlessMenuDir;
using testing_support::ReadBytes;
using testing_support::ReadText;

namespace {

// The new KARVO.CNF, field by field.
std::vector<std::uint8_t> NewSettings(const std::vector<int>& colours) {
    std::vector<std::uint8_t> b(288, 0);
    std::string title = "kARVO v4.50   ";
    std::copy(title.begin(), title.end(), b.begin());
    auto word = [&](std::size_t at, int v) {
        b[at] = static_cast<std::uint8_t>(v & 0xFF);
        b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    };
    for (std::size_t i = 0; i < 6; ++i) word(14 + 2 * i, colours[i]);
    word(26, 25);
    word(28, 1);
    std::string ed = "ED" + std::string(38, ' ');
    std::copy(ed.begin(), ed.end(), b.begin() + 30);
    word(70, 1);
    word(72, 1);
    std::fill(b.begin() + 78, b.begin() + 168, ' ');
    return b;
}

const std::vector<int> kColourPreset{23, 112, 27, 79, 48, 15};
const std::vector<int> kMonoPreset{7, 112, 15, 120, 112, 2};

TEST(StartupTest, FirstRunWritesPageBatchAndSettingsAndLeavesLaunchBatchAlone) {
    HeadlessMenuDir dir;
    EXPECT_EQ(menu::RunMenuProgram(""), 0);
    EXPECT_EQ(ReadText(dir.file("1.BAT")), "@echo off\r\nC:\r\ncd \\MENU\r\nKARVO 1\r\nKARVOGO\r\n");
    EXPECT_EQ(ReadBytes(dir.file("KARVO.CNF")), NewSettings(kColourPreset));
    EXPECT_FALSE(testing_support::Exists(dir.file("karvogo.bat")));
    EXPECT_FALSE(testing_support::Exists(dir.file("KARVO_.0")));
    // The closing screen: the notice box, and the cursor on row 22.
    EXPECT_NE(testing_support::RowUtf8(dir.platform(), 13).find("Type 1 and then press ◄┘ to return to the menu..."),
              std::string::npos);
    EXPECT_EQ(console::CursorRow(), 22);
    EXPECT_TRUE(dir.platform().failures.empty());
}

TEST(StartupTest, FirstRunOnAMonochromeDisplayStoresTheMonochromePreset) {
    HeadlessMenuDir dir({.colour = false, .mouse = false, .rows = 25});
    EXPECT_EQ(menu::RunMenuProgram(""), 0);
    EXPECT_EQ(ReadBytes(dir.file("KARVO.CNF")), NewSettings(kMonoPreset));
}

TEST(StartupTest, StartOnAPageCreatesItsFilesAndTheIdleLaunchBatch) {
    HeadlessMenuDir dir;
    menu::RunMenuProgram("");
    dir.restart({});
    dir.platform().key(27);   // Esc: Exit to DOS?
    dir.platform().key(13);   // YES
    EXPECT_EQ(menu::RunMenuProgram("1"), 0);
    std::vector<std::uint8_t> directory = ReadBytes(dir.file("KARVO_.0"));
    ASSERT_EQ(directory.size(), 969u);
    EXPECT_EQ(std::string(directory.begin(), directory.begin() + 35), "Main Menu" + std::string(26, ' '));
    std::vector<std::uint8_t> page = ReadBytes(dir.file("KARVO_.1"));
    ASSERT_EQ(page.size(), 3686u);
    EXPECT_EQ(std::string(page.begin(), page.begin() + 35), "your application here" + std::string(14, ' '));
    EXPECT_EQ(ReadText(dir.file("karvogo.bat")), "cd \\\r\n");
}

// Pages are numbered without gaps, and only Add Page makes one: a start on
// a page that is not in use would make a page that no list shows, so it is
// refused in one line, with nothing written but the idle launch batch.
TEST(StartupTest, AStartOnAPageNotInUseIsRefused) {
    HeadlessMenuDir dir;
    menu::RunMenuProgram("");
    dir.restart({});
    dir.platform().key(27);
    dir.platform().key(13);
    ASSERT_EQ(menu::RunMenuProgram("1"), 0);
    std::filesystem::copy_file(dir.file("KARVO_.1"), dir.file("KARVO_.2"));  // two pages
    const std::vector<std::uint8_t> directory = ReadBytes(dir.file("KARVO_.0"));
    struct Case {
        const char* argument;
        const char* line;
    };
    for (const Case c : {Case{"3", "there is no page 3: the menu has pages 1 to 2 (Edit, Add Page adds one)"},
                         Case{"9 /B", "there is no page 9: the menu has pages 1 to 2 (Edit, Add Page adds one)"}}) {
        dir.restart({});
        EXPECT_NE(menu::RunMenuProgram(c.argument), 0) << c.argument;
        EXPECT_EQ(dir.platform().failures, std::vector<std::string>{c.line});
        EXPECT_FALSE(testing_support::Exists(dir.file("KARVO_.3")));
        EXPECT_FALSE(testing_support::Exists(dir.file("KARVO_.9")));
        EXPECT_EQ(ReadBytes(dir.file("KARVO_.0")), directory);
        EXPECT_EQ(ReadText(dir.file("karvogo.bat")), "cd \\\r\n");

        // From a Linux shell, before the command processor is started.
        dir.restart({});
        EXPECT_EQ(menu::PrepareHandOver(c.argument), 0);
        EXPECT_EQ(dir.platform().failures, std::vector<std::string>{c.line});
        EXPECT_FALSE(testing_support::Exists(dir.file("3.BAT")));
        EXPECT_FALSE(testing_support::Exists(dir.file("9.BAT")));
    }
    // Page 2 is there; numbers out of range are page 1, as ever.
    for (const char* argument : {"2", "20", "0"}) {
        dir.restart({});
        dir.platform().key(27);
        dir.platform().key(13);
        EXPECT_EQ(menu::RunMenuProgram(argument), 0) << argument;
        EXPECT_TRUE(dir.platform().failures.empty()) << argument;
    }
    // A new menu has page 1 only.
    HeadlessMenuDir fresh;
    EXPECT_EQ(menu::PrepareHandOver("2"), 0);
    EXPECT_EQ(fresh.platform().failures,
              std::vector<std::string>{"there is no page 2: the menu has page 1 only (Edit, Add Page adds one)"});
}

// Page files whose names KARVO_.0 has lost get them back at the start; the
// pages other than the one shown get theirs once the first screen is out,
// yet before a key typed ahead can reach the Page menu.
TEST(StartupTest, PagesWithoutANameGetItBackBeforeTheFirstKey) {
    HeadlessMenuDir dir;
    menu::RunMenuProgram("");
    dir.restart({});
    dir.platform().key(27);
    dir.platform().key(13);
    ASSERT_EQ(menu::RunMenuProgram("1"), 0);
    for (const char* name : {"KARVO_.2", "KARVO_.3"})
        std::filesystem::copy_file(dir.file("KARVO_.1"), dir.file(name));
    dir.restart({});
    dir.platform().key('p');      // the Page menu
    dir.platform().extended(79);  // End: its last page
    dir.platform().key(13);
    dir.platform().key(27);
    dir.platform().key(13);
    menu::ProgramState s;
    ASSERT_EQ(menu::RunMenuProgram(s, "1"), 0);
    EXPECT_EQ(s.currentPage, 3);
    EXPECT_EQ(s.tables.texts[2][2], "Menu  2");
    EXPECT_EQ(s.tables.texts[3][2], "Menu  3");
    EXPECT_EQ(menu::FirstFreePage(s), 4);
}

TEST(StartupTest, MainScreenCellsAndColours) {
    HeadlessMenuDir dir;
    menu::RunMenuProgram("");
    dir.restart({});
    // Look at the screen while the menu waits: Esc then NO keeps it running,
    // then Esc, YES ends it.
    host::HeadlessPlatform& p = dir.platform();
    p.key(27);
    p.key('n');
    p.key(27);
    p.key(13);
    menu::ProgramState s;
    EXPECT_EQ(menu::RunMenuProgram(s, "1"), 0);
    // After the run the closing screen is shown; check the main screen by
    // drawing it again from the state the run left.
    menu::DrawDesktop(s);
    menu::DrawStatusLine(s);
    for (int row : {2, 12, 24}) {
        EXPECT_EQ(p.display().at(row, 1).ch, 176);
        EXPECT_EQ(p.display().at(row, 80).attr, 23);
    }
    std::string status = testing_support::RowUtf8(p, 25);
    EXPECT_EQ(status.substr(0, 21), " Esc=Exit to DOS │ ");  // │ is three bytes in UTF-8
    EXPECT_EQ(status.substr(21, 9), "Main Menu");
    EXPECT_EQ(p.display().at(25, 62).ch, 179);
    EXPECT_EQ(p.display().at(25, 40).attr, 112);
}

TEST(StartupTest, EditItemsStartLockedOnlyWhenASystemPasswordIsSet) {
    for (const bool password : {false, true}) {
        HeadlessMenuDir dir;
        menu::RunMenuProgram("");
        if (password) {
            std::vector<std::uint8_t> cnf = ReadBytes(dir.file("KARVO.CNF"));
            const std::string field = menu::PadTo(menu::PasswordText("SYS"), 45);
            std::copy(field.begin(), field.end(), cnf.begin() + 78);
            testing_support::WriteBytes(dir.file("KARVO.CNF"), cnf);
        }
        dir.restart({});
        dir.platform().key(27);
        dir.platform().key(13);
        menu::ProgramState s;
        EXPECT_EQ(menu::RunMenuProgram(s, "1"), 0);
        const auto& states = s.tables.states;
        for (std::size_t item = 1; item <= 12; ++item) EXPECT_EQ(states[item][3], password ? 1 : 0) << item;
        EXPECT_EQ(states[13][3], 0);
        for (std::size_t item = 1; item <= 19; ++item) {
            EXPECT_EQ(states[item][1], 0) << item;
            EXPECT_EQ(states[item][2], 0) << item;
        }
    }
}

// A password field nothing can match (45 "Z", or any bytes that are no
// digest and no readable password) is named in one line above the status
// line at start, with where to read how to clear it.
TEST(StartupTest, ADamagedPasswordFieldIsNamedInOneLineAtStart) {
    const struct {
        const char* file;  // "" for none
        std::size_t offset;
        std::size_t size;
        char fill;
        const char* line;
    } cases[] = {
        {"", 0, 0, 0, ""},
        {"KARVO.CNF", 78, 45, 'Z', "Damaged system password (KARVO.CNF): see Forgotten passwords in karvo(1)"},
        {"KARVO.CNF", 123, 45, 'Z', "Damaged DOS password (KARVO.CNF): see Forgotten passwords in karvo(1)"},
        // 16 "Z" would be a readable password; a control character is none.
        {"KARVO_.0", 665, 16, '\x07', "Damaged password of page 1 (KARVO_.0): see Forgotten passwords in karvo(1)"},
        {"KARVO_.1", 2964, 16, '\x07', "Damaged password of entry 1 (KARVO_.1): see Forgotten passwords in karvo(1)"},
    };
    for (const auto& c : cases) {
        HeadlessMenuDir dir;
        menu::RunMenuProgram("");
        dir.restart({});
        dir.platform().keys("\x1B\r");
        ASSERT_EQ(menu::RunMenuProgram("1"), 0);  // the page's files
        if (*c.file != 0) {
            std::vector<std::uint8_t> bytes = ReadBytes(dir.file(c.file));
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(c.offset), c.size, c.fill);
            testing_support::WriteBytes(dir.file(c.file), bytes);
        }
        dir.restart({});
        EXPECT_THROW(menu::RunMenuProgram("1"), host::ScriptExhausted);  // the first screen, waiting
        const std::string row = testing_support::RowUtf8(dir.platform(), 24);
        if (*c.line == 0) {
            EXPECT_EQ(row.find("Damaged"), std::string::npos) << row;
        } else {
            EXPECT_EQ(row, menu::PadTo(c.line, 80)) << c.file;
        }
    }
}

TEST(StartupTest, PageArgumentTable) {
    struct Case { const char* arg; int page; };
    const Case cases[] = {
        {"3", 3},   {"0", 1},     {"20", 1},  {"-5", 1},   {"PAGE", 1}, {"/B", 1},
        {"2.5", 2}, {"3.5", 4},   {"4 /B", 4}, {"19", 19}, {"19.5", 1}, {"+7", 7},
        {"0.5", 1}, {"1.51", 2},  {"007", 7}, {"", 1},     {"99999999999999999999", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(menu::PageFromArgument(c.arg), c.page) << c.arg;
}

TEST(StartupTest, OptionBAnywhereGivesMonochromeMenuColours) {
    HeadlessMenuDir dir;
    menu::RunMenuProgram("");
    dir.restart({});
    dir.platform().key(27);
    dir.platform().key(13);
    menu::ProgramState s;
    ASSERT_EQ(menu::RunMenuProgram("1"), 0);
    for (const char* name : {"KARVO_.2", "KARVO_.3", "KARVO_.4"})
        std::filesystem::copy_file(dir.file("KARVO_.1"), dir.file(name));
    dir.restart({});
    dir.platform().key(27);
    dir.platform().key(13);
    EXPECT_EQ(menu::RunMenuProgram(s, "4 /b"), 0);
    EXPECT_EQ(s.currentPage, 4);
    EXPECT_EQ(s.scheme.lockedAttribute, 112);
}

TEST(StartupTest, WithoutCalculatorOptionsOffersOnlyVideo) {
    HeadlessMenuDir dir;
    menu::RunMenuProgram("");
    dir.restart({});
    dir.platform().key(27);
    dir.platform().key(13);
    menu::ProgramState s;
    menu::RunMenuProgram(s, "1");
    EXPECT_EQ(s.tables.texts[1][4], "Video");
    EXPECT_EQ(s.tables.texts[2][4], "");
}

TEST(StartupTest, TheScreenHasTheTerminalsRowsWhateverLineCountIsStored) {
    struct Case {
        int stored, rows, screen;
    };
    // A stored count the terminal cannot be switched to, the smallest
    // terminal, a taller one, count 0 (the display's), and a terminal below
    // 80 x 24, which the headless display stands in for as one enlarged at
    // once to the smallest size.
    const Case cases[] = {{25, 25, 25}, {50, 25, 25}, {25, 24, 24}, {25, 40, 40}, {0, 43, 43}, {10, 30, 30},
                          {25, 20, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " lines stored, " << c.rows << " rows");
        HeadlessMenuDir dir({.colour = true, .mouse = true, .rows = c.rows});
        menu::RunMenuProgram("");
        std::vector<std::uint8_t> cnf = ReadBytes(dir.file("KARVO.CNF"));
        cnf[26] = static_cast<std::uint8_t>(c.stored);
        testing_support::WriteBytes(dir.file("KARVO.CNF"), cnf);
        dir.restart({.colour = true, .mouse = true, .rows = c.rows});
        host::HeadlessPlatform& p = dir.platform();
        p.key(27);
        p.key(13);
        menu::ProgramState s;
        EXPECT_EQ(menu::RunMenuProgram(s, "1"), 0);
        EXPECT_TRUE(p.failures.empty());
        EXPECT_EQ(s.screenLines, c.screen);
        EXPECT_EQ(console::QueryVideoState(), c.screen);
        EXPECT_EQ(p.display().rows(), c.screen);
        EXPECT_EQ(ReadBytes(dir.file("KARVO.CNF")), cnf);  // kept as read

        // The desktop reaches the row above the status line, which is the last.
        menu::DrawDesktop(s);
        menu::DrawStatusLine(s);
        EXPECT_EQ(p.display().at(c.screen - 1, 80).ch, 176);
        EXPECT_EQ(testing_support::RowUtf8(p, c.screen).substr(0, 30), " Esc=Exit to DOS │ Main Menu");
    }
}

TEST(StartupTest, TheClosingNoticeNamesTheWayBack) {
    // Under a command processor the user types the page batch 1; where the
    // chain began with a hand-over from a Linux shell, karvo.
    for (const bool endsInShell : {false, true}) {
        HeadlessMenuDir dir;
        menu::RunMenuProgram("");
        dir.restart({});
        dir.platform().key(27);
        dir.platform().key(13);
        EXPECT_EQ(menu::RunMenuProgram("1", endsInShell), 0);
        const std::string notice = testing_support::RowUtf8(dir.platform(), 13);
        const std::string way = endsInShell ? "Type karvo and then press ◄┘" : "Type 1 and then press ◄┘";
        EXPECT_NE(notice.find(way + " to return to the menu..."), std::string::npos) << notice;
    }
}

TEST(StartupTest, OnlyExactInformationOptionsAreAnswered) {
    struct Case {
        std::vector<std::string> args;
        const char* starts;  // nullptr: the menu's own argument
    };
    const Case cases[] = {
        {{"--help"}, "Usage: karvo"}, {{"-h"}, "Usage: karvo"},   {{"3", "--help"}, "Usage: karvo"},
        {{"--version"}, "karvo (KARVO) "}, {{"--"}, nullptr},      {{"-x"}, nullptr},
        {{"--help=x"}, nullptr},         {{"-H"}, nullptr},        {{"/?"}, nullptr}, {{}, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> text = menu::InformationText(c.args);
        SCOPED_TRACE(c.args.empty() ? std::string("no argument") : c.args.back());
        ASSERT_EQ(text.has_value(), c.starts != nullptr);
        if (c.starts) {
            EXPECT_EQ(text->rfind(c.starts, 0), 0u) << *text;
            EXPECT_EQ(text->back(), '\n');
        }
    }
    EXPECT_EQ(menu::PageFromArgument("--HELP=X"), 1);
}

TEST(StartupTest, AHandOverWritesOnlyWhatTheStartNeeds) {
    struct Case {
        const char* argument;
        bool settingsThere;
        int page;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"", false, 1, {"1.BAT", "KARVO.CNF"}},  // the first run
        {"", true, 1, {"1.BAT"}},                // 1.BAT was missing
        {"3", true, 3, {"3.BAT"}},
        {"3", false, 3, {"3.BAT"}},              // the menu makes its own settings
        {"-x", true, 1, {"1.BAT"}},
    };
    const std::vector<std::string> pageFiles = {"KARVO_.2", "KARVO_.3"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.argument << "'" << (c.settingsThere ? " with KARVO.CNF" : ""));
        HeadlessMenuDir dir;
        if (c.settingsThere) testing_support::WriteText(dir.file("KARVO.CNF"), "kept");
        for (const std::string& name : pageFiles) testing_support::WriteText(dir.file(name), "");  // three pages
        EXPECT_EQ(menu::PrepareHandOver(c.argument), c.page);
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.menuDir()))
            if (!(c.settingsThere && e.path().filename() == "KARVO.CNF") &&
                std::count(pageFiles.begin(), pageFiles.end(), e.path().filename()) == 0)
                names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.written);
        const std::string batch = std::to_string(c.page) + ".BAT";
        EXPECT_EQ(ReadText(dir.file(batch)), "@echo off\r\nC:\r\ncd \\MENU\r\nKARVO " + std::to_string(c.page) +
                                                 "\r\nKARVOGO\r\n");
        if (c.settingsThere) {
            EXPECT_EQ(ReadText(dir.file("KARVO.CNF")), "kept");
        }
    }

    // A page batch that is there is left as it is, unless it is the one
    // the menu wrote in the directory this one was copied from.
    HeadlessMenuDir dir;
    testing_support::WriteText(dir.file("KARVO.CNF"), "kept");
    testing_support::WriteText(dir.file("2.BAT"), "mine");
    testing_support::WriteText(dir.file("KARVO_.2"), "");
    EXPECT_EQ(menu::PrepareHandOver("2"), 2);
    EXPECT_EQ(ReadText(dir.file("2.BAT")), "mine");
    testing_support::WriteText(dir.file("2.BAT"), "@echo off\r\nD:\r\ncd \\OLD\\MENU\r\nKARVO 2\r\nKARVOGO\r\n");
    EXPECT_EQ(menu::PrepareHandOver("2"), 2);
    EXPECT_EQ(ReadText(dir.file("2.BAT")), "@echo off\r\nC:\r\ncd \\MENU\r\nKARVO 2\r\nKARVOGO\r\n");
}

// Only a page batch the menu wrote itself lets a start from a shell run
// the menu at once: any other holds lines that must run as written.
TEST(StartupTest, OnlyThePageBatchTheMenuWritesLetsTheMenuRunAtOnce) {
    const std::string standard = "@echo off\r\nC:\r\ncd \\MENU\r\nKARVO 2\r\nKARVOGO\r\n";
    struct Case {
        const char* what;
        std::optional<std::string> batch;  // 2.BAT; none: not there
        bool standard;
    };
    const Case cases[] = {
        {"as the menu writes it", standard, true},
        {"not there", std::nullopt, false},
        {"a line of the user's", "@echo off\r\nC:\r\ncd \\MENU\r\nSET X=1\r\nKARVO 2\r\nKARVOGO\r\n", false},
        {"another directory's", "@echo off\r\nC:\r\ncd \\OLD\r\nKARVO 2\r\nKARVOGO\r\n", false},
        {"another page's", "@echo off\r\nC:\r\ncd \\MENU\r\nKARVO 3\r\nKARVOGO\r\n", false},
        {"a line more at its end", standard + "echo done\r\n", false},
        {"cut short", standard.substr(0, standard.size() - 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessMenuDir dir;
        if (c.batch) testing_support::WriteText(dir.file("2.BAT"), *c.batch);
        EXPECT_EQ(menu::StandardPageBatch(2), c.standard);
    }
    HeadlessMenuDir dir;
    menu::WritePageBatch(2);
    EXPECT_TRUE(menu::StandardPageBatch(2));
}

TEST(StartupTest, AHandOverThatCannotWriteSaysWhy) {
    HeadlessMenuDir dir;
    mkdir(dir.file("1.BAT").c_str(), 0755);  // not writable, not even by root
    EXPECT_EQ(menu::PrepareHandOver(""), 0);
    ASSERT_EQ(dir.platform().failures.size(), 1u);
    EXPECT_NE(dir.platform().failures[0].find("1.BAT"), std::string::npos) << dir.platform().failures[0];
}

TEST(StartupTest, AFileThatCannotBeWrittenEndsWithItsNameAndReason) {
    HeadlessMenuDir dir;
    menu::RunMenuProgram("");
    // A directory where the page file belongs cannot be written, not even
    // by root.
    mkdir(dir.file("KARVO_.1").c_str(), 0755);
    dir.restart({});
    EXPECT_NE(menu::RunMenuProgram("1"), 0);
    ASSERT_EQ(dir.platform().failures.size(), 1u);
    EXPECT_NE(dir.platform().failures[0].find("KARVO_.1"), std::string::npos) << dir.platform().failures[0];
}

}  // namespace
