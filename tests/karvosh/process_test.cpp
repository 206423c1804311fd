// Starting real programs: the fork/exec runner and the karvosh program.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "tempdir.h"
#include "terminalio.h"

namespace {

using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteText;

TEST(RunProgram, StartsInTheGivenDirectoryWithTheGivenEnvironment) {
    TempDir dir;
    karvosh::ProgramRequest r;
    r.path = "/bin/sh";
    r.argv = {"/bin/sh", "-c", "pwd > out.txt; echo \"$KARVO_TEST\" >> out.txt; exit 7"};
    r.cwd = dir.path();
    r.env = {"KARVO_TEST=value"};
    const karvosh::ProgramOutcome o = karvosh::RunProgram(r);
    EXPECT_TRUE(o.started);
    EXPECT_EQ(o.status, 7);
    EXPECT_EQ(ReadText(dir / "out.txt"), dir.path() + "\nvalue\n");
}

TEST(RunProgram, ReportsWhyAProgramCouldNotStart) {
    TempDir dir;
    WriteText(dir / "plain", "not a program");
    for (const std::string& path : {dir / "missing", dir / "plain"}) {
        karvosh::ProgramRequest r{path, {path}, dir.path(), {}};
        const karvosh::ProgramOutcome o = karvosh::RunProgram(r);
        EXPECT_FALSE(o.started) << path;
        EXPECT_FALSE(o.error.empty()) << path;
    }
    karvosh::ProgramRequest r{"/bin/sh", {"/bin/sh", "-c", "true"}, dir / "gone", {}};
    EXPECT_FALSE(karvosh::RunProgram(r).started);
}

// The built program: "karvosh /C" runs a batch chain whose %COMSPEC% /C
// line runs a child karvosh that returns.
TEST(KarvoshProgram, SlashCRunsTheChainAndAChildCommandProcessorReturns) {
    const char* bin = std::getenv("KARVO_BIN_DIR");
    const std::string karvosh = bin ? std::string(bin) + "/karvosh" : "";
    if (karvosh.empty() || !std::filesystem::exists(karvosh)) GTEST_SKIP() << "karvosh is not built";
    TempDir dir;
    std::filesystem::create_directories(dir / "menu");
    WriteText(dir / "menu/1.BAT", "@echo off\r\necho one\r\n%COMSPEC% /C sub x\r\necho back\r\nTWO\r\necho never\r\n");
    WriteText(dir / "menu/Sub.bat", "@echo off\r\ncd \\\r\necho sub %1\r\n");
    WriteText(dir / "menu/two.BAT", "@echo off\ncd\n");
    const std::string command = "cd '" + dir / "menu" + "' && KARVO_DRIVES='C=" + dir.path() + "' '" + karvosh +
                                "' /C 1 </dev/null";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    EXPECT_EQ(::pclose(p), 0);
    // The child changed its own directory only.
    EXPECT_EQ(out, "one\nsub x\nback\nC:\\MENU\n");
}

// The prompt is the current directory text and ">"; /K gives it after its
// command, /C and EXIT end with the command's status.
TEST(KarvoshProgram, PromptAndOptions) {
    const char* bin = std::getenv("KARVO_BIN_DIR");
    const std::string karvosh = bin ? std::string(bin) + "/karvosh" : "";
    if (karvosh.empty() || !std::filesystem::exists(karvosh)) GTEST_SKIP() << "karvosh is not built";
    TempDir dir;
    std::filesystem::create_directories(dir / "menu");
    const struct {
        const char* args;
        const char* input;
        const char* out;
        int status;
    } cases[] = {
        {"", "cd\nexit\n", "C:\\MENU>C:\\MENU\n\nC:\\MENU>", 0},
        {"", "cd \\\n", "C:\\MENU>\nC:\\>\n", 0},
        {"/K echo k", "", "k\n\nC:\\MENU>\n", 0},
        {"/c exit 3", "", "", 3},
        {"/C nosuch", "", "Bad command or file name\n", 1},
    };
    for (const auto& c : cases) {
        WriteText(dir / "in.txt", c.input);
        const std::string command = "cd '" + dir / "menu" + "' && KARVO_DRIVES='C=" + dir.path() + "' '" + karvosh +
                                    "' " + c.args + " <'" + dir / "in.txt" + "'";
        FILE* p = ::popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buffer[256];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        const int status = ::pclose(p);
        EXPECT_EQ(out, c.out) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args;
    }
}

}  // namespace
