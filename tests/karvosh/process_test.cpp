// Starting real programs: the host's fork/exec runner and the karvosh program.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "host/process.h"
#include "host/procstat.h"
#include "tempdir.h"

namespace {

using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteText;

// A program started in dir with exactly the environment env.
host::SpawnResult Spawn(const std::string& program, std::vector<std::string> args, const std::string& dir,
                        const std::vector<std::string>& env = {}) {
    host::SpawnRequest r;
    r.program = program;
    r.args = std::move(args);
    // The request holds only the address of env. That is sufficient because the call below waits
    // for the program, and even the default empty vector lives until the caller's full expression
    // ends.
    r.env = &env;
    r.dir = dir;
    return host::SpawnAndWait(r);
}

TEST(SpawnAndWait, StartsInTheGivenDirectoryWithTheGivenEnvironment) {
    TempDir dir;
    // The script names out.txt without a path, so the file lands in dir only if the child really
    // started there. It uses nothing but shell built-ins, as the environment passed below holds no
    // PATH.
    const char* script = "pwd > out.txt; echo \"$KARVO_TEST\" >> out.txt; exit 7";
    const host::SpawnResult o = Spawn("/bin/sh", {"/bin/sh", "-c", script}, dir.path(), {"KARVO_TEST=value"});
    EXPECT_TRUE(o.started);
    // 7 is the script's own exit code, so this shows the status comes from the program and not
    // from the act of starting it.
    EXPECT_EQ(o.status, 7);
    EXPECT_EQ(ReadText(dir / "out.txt"), dir.path() + "\nvalue\n");
}

TEST(SpawnAndWait, ReportsWhyAProgramCouldNotStart) {
    TempDir dir;
    WriteText(dir / "plain", "not a program");
    // One path does not exist, the other is a file that holds no program. Both must fail at the
    // exec step and carry a nonzero error.
    for (const std::string& path : {dir / "missing", dir / "plain"}) {
        const host::SpawnResult o = Spawn(path, {path}, dir.path());
        EXPECT_FALSE(o.started) << path;
        EXPECT_EQ(o.failure, host::SpawnResult::Failure::Exec) << path;
        EXPECT_NE(o.error, 0) << path;
    }
    // The program itself is fine here, so the missing directory is the only thing that can fail,
    // and it has to be told apart from an exec failure.
    const host::SpawnResult gone = Spawn("/bin/sh", {"/bin/sh", "-c", "true"}, dir / "gone");
    EXPECT_FALSE(gone.started);
    EXPECT_EQ(gone.failure, host::SpawnResult::Failure::Directory);
}

// No job control under the command processor: a program that is stopped
// goes on at once; one a signal ends is reported as such.
TEST(SpawnAndWait, AStoppedProgramGoesOnAndASignalEndIsReported) {
    TempDir dir;
    const struct {
        const char* script;
        int status, signal;
        const char* out;
    } cases[] = {
        {"kill -TSTP $$; echo on > out.txt; kill -STOP $$; echo again >> out.txt", 0, 0, "on\nagain\n"},
        {"echo before > out.txt; kill -KILL $$", 128 + SIGKILL, SIGKILL, "before\n"},
        {"echo x > out.txt; exit 130", 130, 0, "x\n"},
    };
    // The first script reaches "again" only if it is continued after SIGSTOP, which no program can
    // catch or ignore. SIGKILL gives status 128 + 9 = 137 with signal 9, while a plain exit 130
    // keeps signal 0, so a status above 128 alone does not mean a signal.
    for (const auto& c : cases) {
        const host::SpawnResult o = Spawn("/bin/sh", {"/bin/sh", "-c", c.script}, dir.path());
        EXPECT_TRUE(o.started) << c.script;
        EXPECT_EQ(o.status, c.status) << c.script;
        EXPECT_EQ(o.signal, c.signal) << c.script;
        // Each script's first write uses ">", which truncates out.txt, so nothing from the case
        // before can satisfy this check.
        EXPECT_EQ(ReadText(dir / "out.txt"), c.out) << c.script;
    }
}

// A process's line in /proc: the fields after its command name, which may
// hold blanks and parentheses of its own.
TEST(ProcessStat, FieldsAfterACommandNameWithBlanksAndParentheses) {
    TempDir dir;
    const std::string odd = dir / "a) b (c";
    ASSERT_EQ(::symlink("/bin/sleep", odd.c_str()), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl(odd.c_str(), odd.c_str(), "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Until the child has become the program of that name.
    std::string comm;
    for (int i = 0; i < 5000 && comm != "a) b (c\n"; ++i) {
        comm = ReadText("/proc/" + std::to_string(pid) + "/comm");
        if (comm != "a) b (c\n") ::usleep(1000);
    }
    EXPECT_EQ(comm, "a) b (c\n");
    const auto fields = host::ProcessStatFields(pid);
    ASSERT_TRUE(fields.has_value());
    ASSERT_GE(fields->size(), 20u);
    EXPECT_EQ((*fields)[0].size(), 1u);  // the state letter
    EXPECT_EQ(host::ProcessStatNumber(pid, 4), static_cast<unsigned long long>(::getpid()));
    EXPECT_GT(host::ProcessStatNumber(pid, 22), 0u);  // the start time
    EXPECT_EQ(host::ProcessStatNumber(pid, 2), 0u);   // the name is no number field
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_FALSE(host::ProcessStatFields(pid).has_value());
    EXPECT_EQ(host::ProcessStatNumber(pid, 4), 0u);
}

// A bare name is looked for in the command processor's directory, then
// along PATH in order, however often a directory comes again there.
TEST(ResolveCommand, SearchesEachPlaceInOrderWhereDirectoriesRepeat) {
    TempDir tmp;
    for (const char* d : {"self", "one", "two"}) std::filesystem::create_directories(tmp / d);
    const auto program = [&](const std::string& path) {
        WriteText(path, "#!/bin/sh\n");
        ::chmod(path.c_str(), 0755);
    };
    program(tmp / "self/both");
    program(tmp / "one/both");
    program(tmp / "one/first");
    program(tmp / "two/first");
    program(tmp / "two/last");
    host::DosFs dos(host::DriveMap{{'C', tmp.path()}}, tmp.path());
    const std::string path = tmp / "self" + ":" + tmp / "one" + ":" + tmp / "self" + ":" + tmp / "one" + ":" + tmp / "two";
    const struct {
        const char* name;
        const char* found;
    } cases[] = {{"both", "self/both"}, {"first", "one/first"}, {"last", "two/last"}, {"none", ""}};
    for (const auto& c : cases) {
        const auto cmd = host::ResolveCommand(dos, c.name, host::SearchPlaces{tmp / "self", path});
        EXPECT_EQ(cmd ? cmd->hostPath : std::string(), *c.found ? tmp / c.found : std::string()) << c.name;
    }
}

// The built program: "karvosh /C" runs a batch chain whose %COMSPEC% /C
// line runs a child karvosh that returns.
TEST(KarvoshProgram, SlashCRunsTheChainAndAChildCommandProcessorReturns) {
    const char* bin = std::getenv("KARVO_BIN_DIR");
    const std::string karvosh = bin ? std::string(bin) + "/karvosh" : "";
    if (karvosh.empty() || !std::filesystem::exists(karvosh)) GTEST_SKIP() << "karvosh is not built";
    TempDir dir;
    std::filesystem::create_directories(dir / "menu");
    // TWO is run without CALL and therefore takes the place of 1.BAT, which is why "never" must
    // not appear. The child line returns, so "back" does.
    WriteText(dir / "menu/1.BAT", "@echo off\r\necho one\r\n%COMSPEC% /C sub x\r\necho back\r\nTWO\r\necho never\r\n");
    WriteText(dir / "menu/Sub.bat", "@echo off\r\ncd \\\r\necho sub %1\r\n");
    // A bare cd prints the current directory. Sub.bat has moved to the root by then, so C:\MENU
    // here proves the move stayed in the child.
    WriteText(dir / "menu/two.BAT", "@echo off\ncd\n");
    // Drive C is mapped to the temporary directory and the shell first enters menu, so karvosh
    // begins in C:\MENU. Input from /dev/null means a prompt would meet the end of input instead
    // of waiting.
    const std::string command = "cd '" + dir / "menu" + "' && KARVO_DRIVES='C=" + dir.path() + "' '" + karvosh +
                                "' /C 1 </dev/null";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    // The output is read to its end before pclose, so karvosh can't block on a full pipe while the
    // test waits for it.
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
    // Input comes from a file, so typed lines do not show up in the output. In the second case "cd
    // \" prints nothing, a line end precedes the next prompt, "C:\>" follows, and the end of input
    // adds the last line end. EXIT in the first case adds none.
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
        // The file lies beside menu and is written anew for each case; an empty one gives /K its
        // end of input right after the first prompt.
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
        // pclose returns a wait status, so the exit code has to be extracted: "exit 3" arrives
        // here as 3 only through WEXITSTATUS.
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args;
    }
}

// --help, -h and --version answer before anything else: nothing is read
// or written, whatever the drive map says.
TEST(KarvoshProgram, HelpAndVersion) {
    const char* bin = std::getenv("KARVO_BIN_DIR");
    const std::string karvosh = bin ? std::string(bin) + "/karvosh" : "";
    if (karvosh.empty() || !std::filesystem::exists(karvosh)) GTEST_SKIP() << "karvosh is not built";
    TempDir dir;
    auto run = [&](const std::string& args, int& status) {
        const std::string command = "cd '" + dir.path() + "' && KARVO_DRIVES='not a map' KARVO_NAMES='" +
                                    dir / "names.db" + "' '" + karvosh + "' " + args + " 2>&1 </dev/null";
        FILE* p = ::popen(command.c_str(), "r");
        std::string out;
        char buffer[256];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        status = ::pclose(p);
        return out;
    };
    int status = 0;
    const std::string usage = run("/?", status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(usage.find("KARVOSH [/C command | /K command]"), std::string::npos) << usage;
    for (const char* option : {"--help", "-h", "--HELP"}) {
        EXPECT_EQ(run(option, status), usage) << option;
        EXPECT_EQ(WEXITSTATUS(status), 0) << option;
    }
    EXPECT_EQ(run("--version", status).rfind("karvosh (KARVO) ", 0), 0u);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // An unknown option: one line naming it, then the usage, status 2.
    EXPECT_EQ(run("--bogus", status), "karvosh: unknown option --bogus\n" + usage);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
