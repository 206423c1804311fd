// Whole browser runs: long listings, the host name beside the highlight,
// screens of other heights, and directories that cannot be entered.
#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "console/text.h"
#include "locator_fixture.h"

namespace locator_test {
namespace {

using NameList = std::vector<std::string>;

class BrowserTest : public LocatorTest {
protected:
    int Run() { return locator::RunFileLocationService(); }

    std::string HandBack() const { return testing_support::ReadText(root / "MENU/KARVO.$$$"); }

    // The hint row's host-name columns (60 to 80).
    std::string HostNameShown(int row) const { return Row(row).substr(59); }
    static std::string Shown(const std::string& cells) {
        return console::PadTo(console::Cp437("│ ") + cells, 21);
    }
};

TEST_F(BrowserTest, LastOfFifteenHundredProgramsIsReachedAndHandedBack) {
    Dir("MENU");
    for (int i = 0; i < 1500; ++i) File("p" + std::to_string(1000 + i), 0, fs::perms(0755));
    Start("MENU");
    // [-C-], MENU, P1000.EXE ... P2499.EXE: Right past the end stops on the
    // last entry, and the page has moved on to show it.
    Right(70);
    Enter();
    platform->keys("\r\r");
    EXPECT_EQ(0, Run());
    EXPECT_EQ("C:\r\nCD \\\r\nP2499\r\necho:\r\nC:\r\nCD \\MENU\r\n1\r\n", HandBack());
    EXPECT_TRUE(platform->scriptDone());
}

TEST_F(BrowserTest, HintRowShowsTheHighlightedEntrysHostName) {
    File("dbus-update-activation-environment", 0, fs::perms(0755));
    File("dbus-uuidgen", 0, fs::perms(0755));
    File("caf\xC3\xA9.exe");
    Dir("tools");
    Start();
    locator::BrowseState s = List();
    // [-C-], TOOLS, an alias for café.exe, DBUS-U~1.EXE, DBUS-U~2.EXE.
    ASSERT_EQ(5, s.browseList.count());
    EXPECT_EQ("DBUS-U", Names(s)[3].substr(0, 6));
    EXPECT_EQ("DBUS-U", Names(s)[4].substr(0, 6));
    std::vector<std::string> want(6);
    for (int i = 1; i <= 5; ++i) want[static_cast<std::size_t>(i)] = s.browseList.hostName(i);
    EXPECT_EQ("", want[1]);
    EXPECT_EQ("tools", want[2]);
    EXPECT_EQ("caf\xC3\xA9.exe", want[3]);
    EXPECT_NE(want[4], want[5]);  // the two aliases are told apart

    const std::string shown[] = {std::string(21, ' '), Shown("tools"), Shown("caf\x82.exe"),
                                 Shown(locator::HostNameCells(want[4], 18)),
                                 Shown(locator::HostNameCells(want[5], 18))};
    locator::DrawFrame(25);
    for (int entry = 1; entry <= 5; ++entry) {
        Down(entry - 1);
        Enter();
        ASSERT_EQ(entry, locator::ChooseEntry(s, 25).highlighted);
        EXPECT_EQ(shown[entry - 1], HostNameShown(25)) << entry;
        EXPECT_EQ(console::Cp437(" Esc=Exit │ Point to the executable for this menu entry..."),
                  Row(25).substr(0, 58));
        for (int col = 1; col <= 80; ++col) ASSERT_EQ(112, platform->display().at(25, col).attr) << col;
    }
}

TEST_F(BrowserTest, ScreensOfOtherHeightsUseEveryRowForTheList) {
    for (int height : {24, 40}) {
        SCOPED_TRACE(height);
        rows = height;
        const int perColumn = height - 2;
        fs::remove_all(root.path() + "/APPS");
        for (int i = 0; i < 2 * perColumn; ++i) File("APPS/P" + std::to_string(100 + i) + ".EXE");
        Start("APPS");
        ASSERT_TRUE(console::ChangeDirectory("\\APPS"));
        // [-C-], ., .., then the programs: one entry more than a page.
        locator::BrowseState s = List();
        ASSERT_EQ(2 * perColumn + 3, s.browseList.count());
        EXPECT_THROW(Run(), host::ScriptExhausted);  // the root: [-C-], APPS
        EXPECT_EQ(console::Cp437(" Esc=Exit │ Point to the executable for this menu entry..."),
                  Row(height).substr(0, 58));
        EXPECT_EQ(112, platform->display().at(height, 80).attr);
        EXPECT_EQ(23, platform->display().at(height - 1, 1).attr);

        Down();
        Enter();
        Down(2 * perColumn);  // onto the first entry past the page
        platform->keys("x");
        EXPECT_THROW(Run(), host::ScriptExhausted);
        const auto entry = [&](int n) { return s.browseList.line(n); };
        // The page moved on by one column: column 1 now starts with entry
        // perColumn + 1 and ends on the row above the hint.
        EXPECT_EQ(entry(perColumn + 1), Row(2).substr(0, 39));
        EXPECT_EQ(entry(2 * perColumn), Row(height - 1).substr(0, 39));
        EXPECT_EQ(entry(2 * perColumn + 1), Row(2).substr(40, 39));
        EXPECT_EQ(112, platform->display().at(2, 41).attr);
        EXPECT_EQ(entry(2 * perColumn + 2), Row(3).substr(40, 39));
        EXPECT_EQ(std::string(39, ' '), Row(height - 1).substr(40, 39));
        EXPECT_EQ(console::Cp437(" Esc=Exit │ Point to the executable for this menu entry..."),
                  Row(height).substr(0, 58));
    }
}

TEST_F(BrowserTest, ListFollowsAScreenThatChangedHeight) {
    for (int i = 0; i < 60; ++i) File("P" + std::to_string(100 + i) + ".EXE");
    rows = 40;
    Start();
    locator::BrowseState s = List();
    // Laid out for 40 rows, the screen now has 25.
    platform->setDisplaySize(25, 80);
    Down(45);
    Enter();
    EXPECT_EQ(46, locator::ChooseEntry(s, 40).highlighted);
    EXPECT_EQ(console::Cp437(" Esc=Exit │ Point to the executable for this menu entry..."), Row(25).substr(0, 58));
    EXPECT_EQ(s.browseList.line(46), Row(24).substr(40, 39));
    EXPECT_EQ(112, platform->display().at(24, 41).attr);
}

// Runs f with the rights of an ordinary user, so that permissions bite (as
// root in a child process that drops to nobody, otherwise in place), and
// expects it to give want.
void AsOrdinaryUser(const std::function<std::string()>& f, const std::string& want) {
    if (::geteuid() != 0) {
        EXPECT_EQ(want, f());
        return;
    }
    EXPECT_EXIT(
        {
            const gid_t nogroup = 65534;
            const uid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(nobody) != 0) std::_Exit(2);
            std::string got = f();
            std::fprintf(stderr, "got: %s\n", got.c_str());
            std::_Exit(got == want ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(BrowserTest, DirectoryWithoutSearchPermissionIsNeverEntered) {
    fs::permissions(root.path(), fs::perms(0777));  // reachable, writable for anyone
    Dir("MENU");
    Dir("LOCKED");
    File("LOCKED/INSIDE.EXE");
    fs::permissions(root / "MENU", fs::perms(0777));
    fs::permissions(root / "LOCKED", fs::perms::none);
    AsOrdinaryUser(
        [&] {
            Start("MENU");
            // The root lists [-C-], LOCKED, MENU. Enter on LOCKED shows the
            // same listing again, where Down twice and Enter reach MENU.
            Down();
            Enter();
            Down(2);
            Enter();
            Esc();
            std::string got = Run() == 0 && platform->scriptDone() ? HandBack() : "not run through";
            session.reset();
            platform.reset();
            return got;
        },
        "C:\r\nCD \\MENU\r\n");
    fs::permissions(root / "LOCKED", fs::perms(0755));
}

}  // namespace
}  // namespace locator_test
