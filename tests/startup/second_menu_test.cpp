// A second menu program on a menu directory that another is using says so
// and ends without writing anything; once the first has ended, the next
// start is an ordinary one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "headless_fixture.h"
#include "host/menudir.h"
#include "menu/menu.h"

using testing_support::HeadlessMenuDir;

namespace {

// Every entry of the menu directory with its bytes and its time of change.
std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> Snapshot(const std::string& dir) {
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files[e.path().filename().string()] = {testing_support::ReadText(e.path().string()), e.last_write_time()};
    return files;
}

std::string ScreenText(host::HeadlessPlatform& p) {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += p.rowText(row) + "\n";
    return text;
}

TEST(SecondMenuTest, SaysSoAndWritesNothing) {
    HeadlessMenuDir dir;
    // A launch was under way in the first menu's chain; a first run in an
    // empty directory would write two files.
    for (const char* argument : {"1", "", "3"}) {
        if (*argument) {
            menu::RunMenuProgram("");
            testing_support::WriteText(dir.file("karvogo.bat"), "@echo off\r\nAPP\r\n1\r\n");
        }
        dir.restart({});
        const host::DirectoryLock first = host::DirectoryLock::Take(dir.menuDir());
        ASSERT_EQ(first.state(), host::DirectoryLock::State::Held);
        const auto before = Snapshot(dir.menuDir());
        dir.platform().keys("\x1B\r");  // would leave a menu that had started

        EXPECT_EQ(menu::RunMenuProgram(argument), 1) << argument;
        EXPECT_EQ(Snapshot(dir.menuDir()), before) << argument;
        const std::string screen = ScreenText(dir.platform());
        EXPECT_NE(screen.find("This menu is in use by another kARVO."), std::string::npos) << screen;
        ASSERT_EQ(dir.platform().failures.size(), 1u);
        EXPECT_NE(dir.platform().failures[0].find("C:\\MENU is in use by another karvo"), std::string::npos)
            << dir.platform().failures[0];
        EXPECT_FALSE(dir.platform().scriptDone()) << "the second menu read keys";
    }

    // Started from a shell meanwhile: the hand-over writes no page batch.
    {
        dir.restart({});
        const host::DirectoryLock first = host::DirectoryLock::Take(dir.menuDir());
        const auto before = Snapshot(dir.menuDir());
        EXPECT_EQ(menu::PrepareHandOver("3"), 3);
        EXPECT_EQ(Snapshot(dir.menuDir()), before);
    }

    // The first one has ended: the directory is free again.
    dir.restart({});
    dir.platform().keys("\x1B\r");
    EXPECT_EQ(menu::RunMenuProgram("1"), 0);
    EXPECT_EQ(testing_support::ReadText(dir.file("karvogo.bat")), "cd \\\r\n");
    EXPECT_TRUE(dir.platform().failures.empty());
}

}  // namespace
