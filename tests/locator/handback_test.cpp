// Whole runs of KARVO0: browse, answer the questions, and the KARVO.$$$
// that it leaves in the directory it started in.
#include "locator_fixture.h"

namespace locator_test {
namespace {

// Runs the whole service on scripted keys and compares the KARVO.$$$ it leaves in C:\MENU line by
// line. SetUp builds the directories and starts in C:\MENU; a test then queues the browsing keys,
// then the answers, and only then calls Run, which plays them all. The file names the drive and
// directory where browsing ended; if a program was chosen, its command, "echo:", an optional
// "pause" and the way back to the start directory follow.
class HandBackTest : public LocatorTest {
protected:
    // C:\MENU is the menu directory; C:\APPS lists [-C-], ., .., 1.EXE,
    // START.BAT, WP.EXE as entries 1 to 6.
    void SetUp() override {
        Dir("MENU");
        File("APPS/1.EXE");
        File("APPS/START.BAT");
        File("APPS/WP.EXE");
        Start("MENU");
    }

    // From the first listing (the root: [-C-], APPS, MENU) into C:\APPS and
    // onto its entry n.
    void ChooseInApps(int n) {
        // Only queues keys, so it must come before Run. The highlight starts on entry 1, so one
        // Down reaches APPS.
        Down();
        Enter();
        // The new listing starts at entry 1 again: for WP.EXE, entry 6, this is five Downs.
        Down(n - 1);
        Enter();
    }

    int Run() { return locator::RunFileLocationService(); }

    std::string HandBack() const { return testing_support::ReadText(root / "MENU/KARVO.$$$"); }

    static std::string Lines(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        return text;
    }
};

TEST_F(HandBackTest, EscAtTheFirstListingHandsBackTheRootOnly) {
    Esc();
    EXPECT_EQ(0, Run());
    // Browsing opens at the root although the run started in C:\MENU, so the root is handed back,
    // while the current directory must still end up as C:\MENU.
    EXPECT_EQ(Lines({"C:", "CD \\"}), HandBack());
    EXPECT_EQ("C:\\MENU", console::CurrentDirectoryText());
    EXPECT_TRUE(platform->display().cursorVisible());
}

TEST_F(HandBackTest, EscElsewhereHandsBackWhereBrowsingEnded) {
    Down();
    Enter();
    Esc();
    EXPECT_EQ(0, Run());
    EXPECT_EQ(Lines({"C:", "CD \\APPS"}), HandBack());
}

TEST_F(HandBackTest, ChosenProgramsAndTheirAnswers) {
    // The batch file, entry 5, gets one question more than the others, hence its third Enter. An
    // answer of 3 gives the same command as 1, and only y or Y adds the pause. In "-X  Y" the
    // inner blanks stay, while those filling up the 40-cell field are dropped.
    struct Case {
        int entry;
        std::string answers;  // the typed answers, each ended by Enter
        std::string command;
        bool pause;
    } cases[] = {
        {6, "\r\r", "WP", false},
        {5, "\r\r\r", "%COMSPEC% /C START", false},
        {5, "1\r\r\r", "%COMSPEC% /C START", false},
        {5, "2\r\r\r", "START", false},
        {5, "3\r\r\r", "%COMSPEC% /C START", false},
        {6, "/N\r\r", "WP /N", false},
        {5, "2\r-X  Y\r\r", "START -X  Y", false},
        {6, "\rY\r", "WP", true},
        {6, "\ry\r", "WP", true},
        {6, "\rN\r", "WP", false},
        {6, "\rx\r", "WP", false},
        {6, "\r\x1b", "WP", false},  // Esc accepts the default answer too
        {4, "\r\r", "1", false},
    };
    // One session serves all cases: each run must end in C:\MENU with its script used up, or
    // leftover keys would steer the next case.
    for (const Case& c : cases) {
        ChooseInApps(c.entry);
        platform->keys(c.answers);
        EXPECT_EQ(0, Run()) << c.command;
        std::vector<std::string> want{"C:", "CD \\APPS", c.command, "echo:"};
        if (c.pause) want.push_back("pause");
        for (const char* l : {"C:", "CD \\MENU", "1"}) want.push_back(l);
        EXPECT_EQ(Lines(want), HandBack()) << c.command;
        EXPECT_EQ("C:\\MENU", console::CurrentDirectoryText());
        EXPECT_TRUE(platform->scriptDone());
    }
}

TEST_F(HandBackTest, QuestionsOnTheTopRow) {
    struct Case {
        int entry;
        std::string answered;  // answers given before the question shown
        const char* question;
        std::string field;
        int column;
    } cases[] = {
        {5, "", " After running this BATCH FILE, 1=RETURN to menu  2=RELEASE control to batch?   ", "1 ", 79},
        {6, "", " Optional command line (\x11\xD9=none):", std::string(40, ' '), 35},
        {6, "\r", " Pause after running (before returning to menu) [y/n]", "n ", 55},
    };
    for (const Case& c : cases) {
        ChooseInApps(c.entry);
        platform->keys(c.answered);
        // The script ends at the question under test, so the run is cut off there with the
        // question still on screen.
        EXPECT_THROW(Run(), host::ScriptExhausted);
        std::string line = c.question;
        // This cuts as well as pads: the batch question has 80 characters and loses its last two
        // blanks to the field at column 79, while the pause question is filled with blanks up to
        // column 54.
        line.resize(static_cast<std::size_t>(c.column - 1), ' ');
        line += c.field;
        line.resize(80, ' ');
        EXPECT_EQ(line, Row(1)) << c.question;
        // Columns count from 1 and the end is inclusive: 40 cells from column 35 end at 74.
        int fieldEnd = c.column + static_cast<int>(c.field.size()) - 1;
        for (int col = 1; col <= 80; ++col) {
            int want = col >= c.column && col <= fieldEnd ? 78 : 79;
            ASSERT_EQ(want, platform->display().at(1, col).attr) << c.question << " col " << col;
        }
        EXPECT_EQ(c.column, platform->display().cursorCol());
        EXPECT_TRUE(platform->display().cursorVisible());
    }
}

TEST_F(HandBackTest, EarlierHandBackIsReplacedWhole) {
    // The old file is far longer than the 10 bytes that replace it, so writing over it without
    // truncating would leave Zs behind.
    testing_support::WriteText(root / "MENU/KARVO.$$$", std::string(500, 'Z'));
    Esc();
    EXPECT_EQ(0, Run());
    EXPECT_EQ(Lines({"C:", "CD \\"}), HandBack());
}

TEST_F(HandBackTest, OtherDriveIsHandedBackAndTheStartDriveRestored) {
    testing_support::TempDir d;
    fs::create_directories(d / "TOOLS");
    testing_support::WriteText(d / "TOOLS/CALC.COM", "");
    // Replaces the session from SetUp with one that also maps drive D.
    Start("MENU", {{'D', d.path()}});
    // Root of C: [-C-], [-D-], APPS, MENU; root of D: [-C-], [-D-], TOOLS.
    Down();
    Enter();
    Down(2);
    Enter();
    // D:\TOOLS lists [-C-], [-D-], ., .. and CALC.COM, so four Downs reach entry 5.
    Down(4);
    Enter();
    platform->keys("\rY\r");
    EXPECT_EQ(0, Run());
    EXPECT_EQ(Lines({"D:", "CD \\TOOLS", "CALC", "echo:", "pause", "C:", "CD \\MENU", "1"}), HandBack());
    EXPECT_EQ('C', console::CurrentDrive());
    EXPECT_EQ("C:\\MENU", console::CurrentDirectoryText());
}

TEST_F(HandBackTest, StartDirectoryGoneMeansNoHandBackAnywhere) {
    // Removed after Start, so the session still has it as its start directory. The hand-back must
    // not land in the root instead, where browsing was when Esc came.
    fs::remove_all(root / "MENU");
    Esc();
    EXPECT_EQ(1, Run());
    EXPECT_FALSE(testing_support::Exists(root / "MENU/KARVO.$$$"));
    EXPECT_FALSE(testing_support::Exists(root / "KARVO.$$$"));
}

TEST(HandBackLines, StartAtARootEndsWithCdBackslash) {
    locator::BrowseState s;
    s.startDrive = 'D';
    s.startDirectory = "D:\\";
    s.driveLine = "C:";
    s.directoryLine = "CD \\X";
    // "D:\" must come out as "CD \" with its backslash kept. Without a program choice the list
    // stops after the first two lines, with no way back added.
    EXPECT_EQ((std::vector<std::string>{"C:", "CD \\X", "P", "echo:", "D:", "CD \\", "1"}),
              locator::HandBackLines(s, locator::ProgramChoice{"P", false}));
    EXPECT_EQ((std::vector<std::string>{"C:", "CD \\X"}), locator::HandBackLines(s, std::nullopt));
}

}  // namespace
}  // namespace locator_test
