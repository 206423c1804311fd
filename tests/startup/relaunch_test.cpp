// A start that fails after a launch never runs the application again: the
// LaunchBatch is back in its idle form before anything that can fail, on
// every failure path, and without a terminal too.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "headless_fixture.h"
#include "host/menudir.h"
#include "menu/menu.h"
#include "menu/state.h"

using testing_support::HeadlessMenuDir;
using testing_support::ReadText;
using testing_support::WriteText;

namespace {

const std::string kIdle = "cd \\\r\n";
// karvogo.bat as a launch of APP on page 1 leaves it.
const std::string kLaunchForm = "@echo off\r\nC:\r\nCD \\\r\nAPP\r\necho:\r\nC:\r\nCD \\MENU\r\n1\r\n";

// A menu directory after a first run and one start, with karvogo.bat as a
// launch left it.
std::unique_ptr<HeadlessMenuDir> AfterALaunch() {
    auto dir = std::make_unique<HeadlessMenuDir>();
    menu::RunMenuProgram("");
    dir->restart({});
    dir->platform().keys("\x1B\r");
    EXPECT_EQ(menu::RunMenuProgram("1"), 0);
    dir->restart({});
    WriteText(dir->file("karvogo.bat"), kLaunchForm);
    return dir;
}

TEST(RelaunchTest, AStartThatFailsLeavesTheIdleLaunchBatch) {
    struct Case {
        const char* what;
        const char* file;  // named in the failure line
        std::function<void(HeadlessMenuDir&)> damage;
        const char* line = nullptr;  // the failure line, where the case gives it
    };
    const testing_support::TempDir beyond;  // on no drive
    const Case cases[] = {
        {"KARVO.CNF is a FIFO", "KARVO.CNF",
         [](HeadlessMenuDir& d) {
             std::filesystem::remove(d.file("KARVO.CNF"));
             ::mkfifo(d.file("KARVO.CNF").c_str(), 0644);
         }},
        {"the page file is a directory", "KARVO_.1",
         [](HeadlessMenuDir& d) {
             std::filesystem::remove(d.file("KARVO_.1"));
             std::filesystem::create_directory(d.file("KARVO_.1"));
         }},
        {"KARVO_.0 is a link", "KARVO_.0",
         [](HeadlessMenuDir& d) {
             std::filesystem::rename(d.file("KARVO_.0"), d.root() + "/elsewhere");
             std::filesystem::create_symlink(d.root() + "/elsewhere", d.file("KARVO_.0"));
         }},
        // Only read at a start: the reason is the link's, not a write's.
        {"the page file is a link out of the drive", "KARVO_.1",
         [&beyond](HeadlessMenuDir& d) {
             std::filesystem::copy_file(d.file("KARVO_.1"), beyond.path() + "/KARVO_.1");
             std::filesystem::remove(d.file("KARVO_.1"));
             std::filesystem::create_symlink(beyond.path() + "/KARVO_.1", d.file("KARVO_.1"));
         },
         "cannot read KARVO_.1: it is a symbolic link leading outside the drive"},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<HeadlessMenuDir> dir = AfterALaunch();
        c.damage(*dir);
        EXPECT_NE(menu::RunMenuProgram("1"), 0) << c.what;
        ASSERT_EQ(dir->platform().failures.size(), 1u) << c.what;
        EXPECT_NE(dir->platform().failures[0].find(c.file), std::string::npos) << dir->platform().failures[0];
        if (c.line) {
            EXPECT_EQ(dir->platform().failures[0], c.line);
        }
        EXPECT_EQ(ReadText(dir->file("karvogo.bat")), kIdle) << c.what;
    }
}

// A launch that fails half way (the page file has become a directory while
// the menu ran: the calculator did it) ends with the idle LaunchBatch too,
// not a missing one.
TEST(RelaunchTest, ALaunchThatFailsHalfWayLeavesTheIdleLaunchBatch) {
    const std::unique_ptr<HeadlessMenuDir> dir = AfterALaunch();
    WriteText(dir->file("numro"), "#!/bin/sh\n");
    std::filesystem::permissions(dir->file("numro"), std::filesystem::perms::owner_all);
    dir->platform().setCommandHandler([&](const std::string&, host::HeadlessPlatform&) {
        std::filesystem::remove(dir->file("KARVO_.1"));
        std::filesystem::create_directory(dir->file("KARVO_.1"));
        return host::ChildResult{true, 0, ""};
    });
    host::HeadlessPlatform& p = dir->platform();
    p.key('O');
    p.extended(80);  // Calculator
    p.key('\r');
    for (int i = 0; i < 3; ++i) p.extended(75);  // Left to Applications
    p.extended(71);                               // its first entry
    p.key('\r');
    EXPECT_NE(menu::RunMenuProgram("1"), 0);
    EXPECT_EQ(p.commands, std::vector<std::string>{"NUMRO"});
    ASSERT_EQ(p.failures.size(), 1u);
    EXPECT_NE(p.failures[0].find("KARVO_.1"), std::string::npos) << p.failures[0];
    EXPECT_EQ(ReadText(dir->file("karvogo.bat")), kIdle);
}

// Started without a terminal, the program cannot show the menu; with a
// page number (a PageBatch started it) it still resets the LaunchBatch.
TEST(RelaunchTest, AStartWithoutATerminalStillResetsTheLaunchBatch) {
    const std::unique_ptr<HeadlessMenuDir> dir = AfterALaunch();
    HeadlessMenuDir& d = *dir;
    const auto Batch = [&] { return ReadText(d.file("karvogo.bat")); };
    menu::EndWithoutTerminal("1");
    EXPECT_EQ(Batch(), kIdle);

    WriteText(d.file("karvogo.bat"), kLaunchForm);
    menu::EndWithoutTerminal("");  // no page number: not started by a PageBatch
    EXPECT_EQ(Batch(), kLaunchForm);

    // Another menu program runs on the directory: nothing is written.
    const host::DirectoryLock other = host::DirectoryLock::Take(d.menuDir());
    ASSERT_EQ(other.state(), host::DirectoryLock::State::Held);
    menu::EndWithoutTerminal("1");
    EXPECT_EQ(Batch(), kLaunchForm);
    EXPECT_TRUE(d.platform().failures.empty());
}

}  // namespace
