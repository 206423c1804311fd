// The batch interpreter of karvosh over a temporary drive, with programs
// recorded instead of started.
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "host/batchfile.h"
#include "karvosh/interpreter.h"
#include "tempdir.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteText;
namespace fs = std::filesystem;

class FakeIo : public karvosh::Io {
public:
    void write(const std::string& text) override { out += text; }
    void waitKey() override {
        ++keys;
        out += "<key>";
    }
    void clearScreen() override { out += "<cls>"; }
    // Ctrl+C comes at the given question (1 = the first), 0 = never.
    bool interrupted() override { return ++questions == interruptAt; }
    // The terminal hangs up at the given question and stays lost.
    bool lost() override { return lostAt != 0 && questions >= lostAt; }
    std::string out;
    int keys = 0;
    int questions = 0;
    int interruptAt = 0;
    int lostAt = 0;
};

class ShellTest : public ::testing::Test {
protected:
    ShellTest() {
        for (const char* d : {"menu", "apps", "self", "path1", "path2", "d/sub", "bin"}) fs::create_directories(tmp / d);
        Executable("bin/karvosh");
    }
    void Executable(const std::string& rel) {
        WriteText(tmp / rel, "");
        ::chmod((tmp / rel).c_str(), 0755);
    }
    karvosh::Interpreter& Shell() {
        if (!shell_) {
            dos_ = std::make_unique<host::DosFs>(host::DriveMap{{'C', tmp.path()}, {'D', tmp / "d"}}, tmp / "menu");
            env.set("COMSPEC", tmp / "bin/karvosh");
            env.set("PATH", tmp / "path1" + ":relative:" + tmp / "path2");
            shell_ = std::make_unique<karvosh::Interpreter>(
                *dos_, env,
                [this](const karvosh::ProgramRequest& r) {
                    runs.push_back(r);
                    if (onRun) onRun(r);
                    const int status = statusOf ? statusOf(r) : 0;
                    return karvosh::ProgramOutcome{true, status, "", status > 128 ? status - 128 : 0};
                },
                io, tmp / "self", codec);
        }
        return *shell_;
    }
    // The host path of the single program the line ran, "" when none ran.
    std::string Ran(const std::string& line) {
        runs.clear();
        io.out.clear();
        Shell().run(line);
        return runs.size() == 1 ? runs[0].path : "";
    }
    std::string Output(const std::string& line) {
        io.out.clear();
        Shell().run(line);
        return io.out;
    }

    TempDir tmp;
    FakeIo io;
    karvosh::Environment env;  // what the command processor starts with
    host::TextCodec codec = host::TextCodec::Utf8();
    std::vector<karvosh::ProgramRequest> runs;
    std::function<void(const karvosh::ProgramRequest&)> onRun;
    std::function<int(const karvosh::ProgramRequest&)> statusOf;  // the exit status; 0 when not set
    std::unique_ptr<host::DosFs> dos_;
    std::unique_ptr<karvosh::Interpreter> shell_;
};

TEST_F(ShellTest, EchoForms) {
    WriteText(tmp / "menu/e.bat",
              "@echo off\r\n"
              "echo hello world\r\n"
              "echo:\r\n"
              "echo.\r\n"
              "ECHO.text\r\n"
              "echo   two blanks\r\n"
              "echo\r\n"
              "echo on\r\n"
              "echo shown\r\n"
              "@echo quiet\r\n");
    EXPECT_EQ(Output("E"),
              "hello world\n"
              "\n"
              "\n"
              "text\n"
              "  two blanks\n"
              "ECHO is off\n"
              "\nC:\\MENU>echo shown\nshown\n"
              "quiet\n");
    EXPECT_TRUE(Shell().echo());  // the chain's end gives back the echo state it began with
}

TEST_F(ShellTest, EchoFollowedAtOnceByAPunctuationMark) {
    const struct {
        const char* line;
        const char* out;
    } cases[] = {
        {"echo:", "\n"}, {"echo.", "\n"}, {"ECHO!", "\n"}, {"echo?", "\n"}, {"echo-", "\n"},
        {"echo_", "\n"}, {"echo)", "\n"}, {"echo'", "\n"}, {"Echo~", "\n"}, {"echo!text", "text\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Output(c.line), c.out) << c.line;
    EXPECT_TRUE(runs.empty());
}

TEST_F(ShellTest, LinesEndWithCrLfOrLfAndMaySkipTheLastLineEnd) {
    WriteText(tmp / "menu/mixed.bat", "@echo off\r\necho a\necho b\r\n\r\n:label\necho c");
    EXPECT_EQ(Output("MIXED"), "a\nb\nc\n");
    std::uint64_t offset = 0;
    std::string line;
    WriteText(tmp / "menu/z.bat", "one\r\ntwo\x1Athree\r\n");
    ASSERT_EQ(host::ReadBatchLine(tmp / "menu/z.bat", offset, line), host::BatchRead::Line);
    EXPECT_EQ(line, "one");
    ASSERT_EQ(host::ReadBatchLine(tmp / "menu/z.bat", offset, line), host::BatchRead::Line);
    EXPECT_EQ(line, "two");
    EXPECT_EQ(host::ReadBatchLine(tmp / "menu/z.bat", offset, line), host::BatchRead::End);
}

TEST_F(ShellTest, DirectoriesAndDrives) {
    EXPECT_EQ(Output("CD D:\\SUB"), "");
    EXPECT_EQ(Shell().prompt(), "C:\\MENU>");  // D's directory changed, the drive did not
    EXPECT_EQ(Output("cd d:"), "D:\\SUB\n");
    EXPECT_EQ(Output("d:"), "");
    EXPECT_EQ(Output("cd"), "D:\\SUB\n");
    EXPECT_EQ(Output("cd.."), "");
    EXPECT_EQ(Output("chdir"), "D:\\\n");
    EXPECT_EQ(Output("C:"), "");
    EXPECT_EQ(Output("CD \"\\APPS\""), "");
    EXPECT_EQ(Shell().prompt(), "C:\\APPS>");
    EXPECT_EQ(Output("Q:"), "Invalid drive\n");
    EXPECT_EQ(Output("CD Q:\\"), "Invalid drive\n");
    EXPECT_EQ(Output("CD \\NOWHERE"), "Invalid directory\n");
    EXPECT_EQ(Shell().prompt(), "C:\\APPS>");
}

TEST_F(ShellTest, CallReturnsAndABatchStartedFromABatchTakesItsPlace) {
    WriteText(tmp / "menu/a.bat", "@echo off\r\ncall b one\r\necho after call\r\nc\r\necho never\r\n");
    WriteText(tmp / "menu/b.bat", "echo in b %1\r\n");
    WriteText(tmp / "menu/c.bat", "echo in c\r\n");
    EXPECT_EQ(Output("a"), "in b one\nafter call\nin c\n");
}

// Ctrl+C between the lines of a batch stops it, even one that loops for
// ever; the next command line runs as usual.
TEST_F(ShellTest, CtrlCStopsABatchBetweenItsLines) {
    WriteText(tmp / "menu/loop.bat", "@echo off\r\n:top\r\necho x\r\ngoto top\r\n");
    io.interruptAt = 8;
    EXPECT_EQ(Output("loop"), "x\nx\nx\n");
    EXPECT_FALSE(Shell().exitRequested());
    EXPECT_EQ(Output("echo next"), "next\n");
}

// Each turn of this chain replaces the running batch: were the callers kept,
// their "never" lines would run once the last batch ends.
TEST_F(ShellTest, AChainOfManyReplacementsNeverResumesACaller) {
    Executable("menu/step");
    WriteText(tmp / "menu/a.bat", "@echo off\r\nB\r\necho never a\r\n");
    WriteText(tmp / "menu/b.bat", "STEP\r\nA\r\necho never b\r\n");
    int steps = 0;
    onRun = [&](const karvosh::ProgramRequest&) {
        if (++steps == 600) WriteText(tmp / "menu/a.bat", "echo done\r\n");
    };
    EXPECT_EQ(Output("a"), "done\n");
    EXPECT_EQ(steps, 600);
}

// Bytes a batch file should not hold: each line still runs or is refused on
// its own, and the lines after it run.
TEST_F(ShellTest, HostileBatchContentIsReadLineByLine) {
    using namespace std::string_literals;
    const std::string longLine = "echo " + std::string(300000, 'x') + "\r\n";
    WriteText(tmp / "menu/h.bat",
              "@echo off\r\n" + longLine + "echo a\0b\r\nno\0pe\r\nech\ro x\nnosuch\r\n\r\n\r\necho end"s);
    const std::string out = Output("h");
    ASSERT_NE(out.find('\n'), std::string::npos);
    EXPECT_EQ(out.substr(0, 1000), std::string(1000, 'x'));
    EXPECT_EQ(out.substr(out.find('\n')),
              "\na\0b\nBad command or file name\nBad command or file name\nBad command or file name\nend\n"s);
}

// A pipe named like a batch file would block the first read for ever.
TEST_F(ShellTest, OnlyARegularFileRunsAsABatchFile) {
    ASSERT_EQ(::mkfifo((tmp / "menu/pipe.bat").c_str(), 0644), 0);
    EXPECT_EQ(Output("PIPE"), "Bad command or file name\n");
    std::uint64_t offset = 0;
    std::string line;
    EXPECT_EQ(host::ReadBatchLine(tmp / "menu/pipe.bat", offset, line), host::BatchRead::Missing);
}

TEST_F(ShellTest, CdInsideABatchKeepsItsFile) {
    WriteText(tmp / "menu/go.bat", "@echo off\r\nD:\r\ncd \\sub\r\nC:\r\ncd \\apps\r\necho still here\r\n");
    EXPECT_EQ(Output("GO"), "still here\n");
    EXPECT_EQ(Shell().prompt(), "C:\\APPS>");
}

TEST_F(ShellTest, ComspecSlashCRunsAChildCommandProcessor) {
    WriteText(tmp / "menu/l.bat", "@echo off\r\n%COMSPEC% /C START /Q\r\necho back\r\n");
    EXPECT_EQ(Ran("L"), tmp / "bin/karvosh");
    EXPECT_EQ(runs[0].argv, (std::vector<std::string>{tmp / "bin/karvosh", "/C", "START", "/Q"}));
    EXPECT_EQ(runs[0].cwd, tmp / "menu");
    EXPECT_NE(std::find(runs[0].env.begin(), runs[0].env.end(), "COMSPEC=" + tmp / "bin/karvosh"), runs[0].env.end());
    EXPECT_EQ(io.out, "back\n");

    // Installed under a path with a blank, the command processor is still
    // one word; other lines are split as ever.
    fs::create_directories(tmp / "my tools");
    Executable("my tools/karvosh");
    Shell().environment().set("COMSPEC", tmp / "my tools/karvosh");
    EXPECT_EQ(Ran("L"), tmp / "my tools/karvosh");
    EXPECT_EQ(runs[0].argv, (std::vector<std::string>{tmp / "my tools/karvosh", "/C", "START", "/Q"}));
    EXPECT_EQ(Output(tmp / "my"), "Bad command or file name\n");
}

TEST_F(ShellTest, ProgramsStartInTheCurrentDirectoryWithTheirArguments) {
    Executable("d/sub/app");
    WriteText(tmp / "menu/run.bat", "@echo off\r\nD:\r\nCD \\SUB\r\nAPP  -x   file.txt\r\n");
    EXPECT_EQ(Ran("run"), tmp / "d/sub/app");
    EXPECT_EQ(runs[0].argv, (std::vector<std::string>{tmp / "d/sub/app", "-x", "file.txt"}));
    EXPECT_EQ(runs[0].cwd, tmp / "d/sub");
}

TEST_F(ShellTest, ResolutionOrder) {
    for (const char* d : {"menu", "self", "path1", "path2"}) Executable(std::string(d) + "/tool");
    EXPECT_EQ(Ran("tool"), tmp / "menu/tool");
    fs::remove(tmp / "menu/tool");
    EXPECT_EQ(Ran("TOOL"), tmp / "self/tool");
    fs::remove(tmp / "self/tool");
    EXPECT_EQ(Ran("Tool.Exe"), tmp / "path1/tool");
    fs::remove(tmp / "path1/tool");
    EXPECT_EQ(Ran("tool"), tmp / "path2/tool");
    fs::remove(tmp / "path2/tool");
    EXPECT_EQ(Output("tool"), "Bad command or file name\n");

    // In one directory: COM, then EXE, then BAT.
    WriteText(tmp / "apps/x.bat", "@echo batch\r\n");
    Executable("apps/x.exe");
    Executable("apps/x.com");
    EXPECT_EQ(Ran("\\APPS\\X"), tmp / "apps/x.com");
    fs::remove(tmp / "apps/x.com");
    EXPECT_EQ(Ran("C:\\APPS\\X"), tmp / "apps/x.exe");
    fs::remove(tmp / "apps/x.exe");
    EXPECT_EQ(Output("..\\APPS\\X"), "batch\n");

    // A path is searched there only; an extension only as given.
    Executable("path1/only");
    EXPECT_EQ(Output("\\APPS\\ONLY"), "Bad command or file name\n");
    EXPECT_EQ(Output("ONLY.BAT"), "Bad command or file name\n");
    WriteText(tmp / "menu/notes", "");  // neither executable nor a batch file
    EXPECT_EQ(Output("NOTES"), "Bad command or file name\n");
}

TEST_F(ShellTest, InternalCommandsWinOverPrograms) {
    Executable("menu/echo");
    Executable("menu/cd");
    EXPECT_EQ(Output("echo hi"), "hi\n");
    EXPECT_EQ(Output("cd"), "C:\\MENU\n");
    EXPECT_TRUE(runs.empty());
}

TEST_F(ShellTest, VariablesPauseClsAndExit) {
    WriteText(tmp / "menu/v.bat", "@echo off\r\necho [%UNSET%] 100%% %0 %2\r\npause\r\ncls\r\nexit\r\necho never\r\n");
    EXPECT_EQ(Output("v a b"), "[] 100% v b\nPress any key to continue . . .<key>\n<cls>");
    EXPECT_EQ(io.keys, 1);
    EXPECT_TRUE(Shell().exitRequested());
}

TEST_F(ShellTest, AProgramThatCannotStartIsReported) {
    Executable("menu/broken");
    Shell();
    shell_ = std::make_unique<karvosh::Interpreter>(
        *dos_, karvosh::Environment{},
        [](const karvosh::ProgramRequest&) { return karvosh::ProgramOutcome{false, 0, "Exec format error", 0}; }, io,
        "");
    EXPECT_EQ(Output("broken"), "broken: Exec format error\n");
}

// Batch files are CP437; a program gets the locale's encoding, and what
// came from the host (an inherited variable) reaches it unchanged.
TEST_F(ShellTest, ArgumentsAndEnvironmentReachAProgramInTheLocalesEncoding) {
    Executable("menu/args");
    env.set("GREETING", "gr\xc3\xbc\xc3\x9f");  // "grüß" from the host
    WriteText(tmp / "menu/t.bat",
              "@echo off\r\nSET NAME=Jos\x82\r\nargs \"[%%s]\" \"a b\"  caf\x82 %NAME% %GREETING%\r\n"
              "echo %NAME% %GREETING% \xc9\xcd\xbb\r\n");
    EXPECT_EQ(Ran("T"), tmp / "menu/args");
    EXPECT_EQ(runs[0].argv, (std::vector<std::string>{tmp / "menu/args", "[%s]", "a b", "caf\xc3\xa9",
                                                     "Jos\xc3\xa9", "gr\xc3\xbc\xc3\x9f"}));
    const auto& e = runs[0].env;
    EXPECT_NE(std::find(e.begin(), e.end(), "NAME=Jos\xc3\xa9"), e.end());
    EXPECT_NE(std::find(e.begin(), e.end(), "GREETING=gr\xc3\xbc\xc3\x9f"), e.end());
    EXPECT_EQ(io.out, "Jos\x82 gr\x81\xe1 \xc9\xcd\xbb\n");  // CP437 to the terminal's converter

    // A directory the host names in UTF-8, typed in CP437.
    fs::create_directories(tmp / "caf\xc3\xa9");
    EXPECT_EQ(Output("CD \\caf\x82"), "");
    EXPECT_NE(Shell().prompt(), "C:\\MENU>");

    // In a Latin-1 locale the same batch hands over Latin-1.
    codec = host::TextCodec("ISO-8859-1");
    shell_.reset();
    EXPECT_EQ(Ran("T"), tmp / "menu/args");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].argv[3], "caf\xe9");
}

// A name or an argument the locale's encoding cannot hold is never changed
// into another one ("caf\x82" into "cafe"): one line, and nothing runs.
TEST_F(ShellTest, TextTheLocaleCannotHoldRunsNothing) {
    Executable("menu/args");
    Executable("menu/cafe");
    fs::create_directories(tmp / "cafe");
    codec = host::TextCodec("ANSI_X3.4-1968");
    const struct {
        const char* line;
        const char* said;
    } cases[] = {
        {"args caf\x82.txt", "caf\x82.txt"},
        {"caf\x82", "caf\x82"},
        {"CD \\caf\x82", "\\caf\x82"},
        {"SET NAME=Jos\x82", "Jos\x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        shell_.reset();
        EXPECT_EQ(Ran(c.line), "");
        EXPECT_TRUE(runs.empty());
        EXPECT_EQ(io.out, std::string(c.said) + ": a character of it has no form in the locale's encoding "
                                                "(ANSI_X3.4-1968)\n");
        EXPECT_EQ(Shell().status(), 1);
        EXPECT_EQ(Shell().prompt(), "C:\\MENU>");
    }
    EXPECT_FALSE(Shell().environment().get("NAME"));
    // What is only shown keeps its stand-ins.
    EXPECT_EQ(Ran("args cafe"), tmp / "menu/args");
}

// A batch parameter keeps its quotes, so handed on it is one argument again.
TEST_F(ShellTest, QuotedParametersStayOneArgumentWhenHandedOn) {
    Executable("menu/args");
    WriteText(tmp / "menu/a.bat", "@echo off\r\ncall b \"x y\" z\r\n");
    WriteText(tmp / "menu/b.bat", "@echo off\r\necho %1\r\nargs %1 %2 \"\"\r\n");
    EXPECT_EQ(Ran("A"), tmp / "menu/args");
    EXPECT_EQ(runs[0].argv, (std::vector<std::string>{tmp / "menu/args", "x y", "z", ""}));
    EXPECT_EQ(io.out, "\"x y\"\n");
    EXPECT_EQ(Output("\"\""), "Bad command or file name\n");
}

// A batch file that calls itself ends with a message at 32 batch files,
// the whole chain with it; the next command runs as usual.
TEST_F(ShellTest, CallNestingHasALimit) {
    WriteText(tmp / "menu/self.bat", "@echo off\r\necho in\r\ncall self\r\necho never\r\n");
    std::string want;
    for (std::size_t i = 0; i < karvosh::kMaxCallDepth; ++i) want += "in\n";
    EXPECT_EQ(Output("self"), want + "CALL nesting too deep\n");
    EXPECT_EQ(Shell().status(), 1);
    EXPECT_EQ(Output("echo next"), "next\n");
}

TEST_F(ShellTest, TheEnvironmentHasALimit) {
    const std::string big(20000, 'x'), more(15000, 'y');
    EXPECT_EQ(Output("SET A=" + big), "");
    EXPECT_EQ(Output("SET B=" + more), "Out of environment space\n");
    EXPECT_FALSE(Shell().environment().get("B"));
    EXPECT_EQ(Output("SET A=" + big.substr(0, 100)), "");  // shrinking always works
    EXPECT_EQ(Output("SET B=" + more), "");
    EXPECT_EQ(Shell().environment().get("B"), more);

    // An environment inherited larger than the room is kept; it may shrink.
    env.set("HUGE", std::string(karvosh::kEnvironmentSpace, 'h'));
    shell_.reset();
    EXPECT_EQ(Output("SET C=1"), "Out of environment space\n");
    EXPECT_EQ(Output("SET HUGE=small"), "");
    EXPECT_EQ(Output("SET C=1"), "");

    // Doubling a variable in a loop stops growing at the room it has; a
    // line stops at its longest.
    WriteText(tmp / "menu/grow.bat", "@echo off\r\n:top\r\nset G=%G%%G%x\r\ngoto top\r\n");
    io.interruptAt = io.questions + 80;
    EXPECT_NE(Output("grow").find("Out of environment space\n"), std::string::npos);
    EXPECT_LE(Shell().environment().size(), karvosh::kEnvironmentSpace);
}

// A terminal that hangs up ends even a batch that loops for ever.
TEST_F(ShellTest, ALostTerminalEndsTheChain) {
    WriteText(tmp / "menu/loop.bat", "@echo off\r\n:top\r\npause\r\ngoto top\r\n");
    io.lostAt = 7;
    Output("loop");
    EXPECT_TRUE(Shell().exitRequested());
    EXPECT_EQ(io.keys, 2);
}

// The menu's loop: 1.BAT starts KARVO, which writes KARVOGO.BAT; its last
// line runs 1.BAT again. The chain replaces itself on every turn.
TEST_F(ShellTest, TheMenuLoopRunsUntilTheMenuLeavesTheIdleLaunchBatch) {
    Executable("menu/karvo");
    Executable("d/app");
    WriteText(tmp / "menu/1.BAT", "@echo off\r\nC:\r\ncd \\MENU\r\nKARVO 1\r\nKARVOGO\r\n");
    int starts = 0;
    std::vector<std::string> programs;
    onRun = [&](const karvosh::ProgramRequest& r) {
        programs.push_back(fs::path(r.path).filename().string() + "@" + r.cwd);
        if (r.path != tmp / "menu/karvo") return;
        const bool launch = ++starts <= 3;
        WriteText(tmp / "menu/karvogo.bat",
                  launch ? "@echo off\r\nD:\r\nCD \\\r\nAPP\r\necho:\r\nC:\r\nCD \\MENU\r\n1\r\n" : "cd \\\r\n");
    };
    io.out.clear();
    Shell().run("1");
    const std::string k = "karvo@" + tmp / "menu", a = "app@" + tmp / "d";
    EXPECT_EQ(programs, (std::vector<std::string>{k, a, k, a, k, a, k}));
    EXPECT_EQ(io.out, "\n\n\n");  // three "echo:" lines; echo stays off along the chain
    EXPECT_EQ(Shell().prompt(), "C:\\>");
}

// The menu's loop on a disk gone read-only: the menu cannot write
// karvogo.bat, which still holds the last launch, and fails. Its failure
// ends the chain at its line; KARVOGO does not run. A menu ended by a signal
// ends it too. Another program's failure is no reason to stop.
TEST_F(ShellTest, AMenuProgramThatFailsEndsTheChainAtItsLine) {
    Executable("menu/karvo");
    Executable("d/app");
    WriteText(tmp / "menu/1.BAT", "@echo off\r\nC:\r\ncd \\MENU\r\nKARVO 1\r\nKARVOGO\r\n");
    WriteText(tmp / "menu/karvogo.bat", "@echo off\r\nD:\r\nCD \\\r\nAPP\r\nC:\r\nCD \\MENU\r\n1\r\n");
    const struct {
        const char* what;
        std::vector<int> menuStatus;  // of each start in turn
        int appStatus;
        std::vector<std::string> ran;
        int status;  // the chain's
    } cases[] = {
        {"the first start fails", {1}, 0, {"karvo"}, 1},
        {"the second start fails", {0, 1}, 0, {"karvo", "app", "karvo"}, 1},
        {"the menu is killed", {0, 128 + 9}, 0, {"karvo", "app", "karvo"}, 128 + 9},
        {"the application fails", {0, 2}, 3, {"karvo", "app", "karvo"}, 2},
    };
    for (const auto& c : cases) {
        shell_.reset();
        io.lostAt = 0;
        std::vector<std::string> ran;
        std::size_t starts = 0;
        statusOf = [&](const karvosh::ProgramRequest& r) {
            ran.push_back(fs::path(r.path).filename().string());
            if (ran.size() > 8) io.lostAt = 1;  // a loop: the case ends
            if (ran.back() == "app") return c.appStatus;
            return starts < c.menuStatus.size() ? c.menuStatus[starts++] : 0;
        };
        Shell().run("1");
        EXPECT_EQ(ran, c.ran) << c.what;
        EXPECT_EQ(Shell().status(), c.status) << c.what;
        EXPECT_EQ(Shell().prompt(), "C:\\MENU>") << c.what;
    }
}

}  // namespace

namespace {

// A program found in a directory of the PATH starts in the home directory,
// wherever it was found (the current directory, beside the command
// processor, along the PATH); others, and the system's own programs, in
// the current directory.
TEST_F(ShellTest, ProgramsFromThePathStartAtHome) {
    fs::create_directories(tmp / "home");
    env.set("HOME", tmp / "home");
    Shell().environment().set("PATH", tmp / "path1:" + tmp / "bin");
    Executable("path1/htop");
    Executable("d/sub/game");
    Executable("bin/karvo");
    Executable("bin/karvo0");
    WriteText(tmp / "menu/l.bat", "@echo off\r\nC:\r\nCD \\PATH1\r\nHTOP\r\nD:\r\nCD \\SUB\r\nGAME\r\n");
    runs.clear();
    Shell().run("L");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].path, tmp / "path1/htop");
    EXPECT_EQ(runs[0].cwd, tmp / "home");
    EXPECT_EQ(runs[1].cwd, tmp / "d/sub");  // not on the PATH: its own directory

    ASSERT_TRUE(dos_->changeDirectory("C:\\MENU"));
    ASSERT_TRUE(dos_->setDrive('C'));
    ASSERT_EQ(Ran("HTOP"), tmp / "path1/htop");  // along the PATH
    EXPECT_EQ(runs[0].cwd, tmp / "home");
    for (const char* own : {"KARVO 1", "KARVO0", "%COMSPEC% /C START"}) {
        ASSERT_NE(Ran(own), "") << own;
        EXPECT_EQ(runs[0].cwd, tmp / "menu") << own;
    }

    // A directory on the PATH through a link is the same directory.
    fs::create_symlink(tmp / "path1", tmp / "linked");
    Shell().environment().set("PATH", tmp / "linked");
    ASSERT_EQ(Ran("\\PATH1\\HTOP"), tmp / "path1/htop");
    EXPECT_EQ(runs[0].cwd, tmp / "home");

    // Without a usable HOME, the current directory.
    for (const std::string& home : {std::string(), tmp / "nowhere", std::string("relative")}) {
        Shell().environment().set("HOME", home);
        ASSERT_EQ(Ran("\\PATH1\\HTOP"), tmp / "path1/htop");
        EXPECT_EQ(runs[0].cwd, tmp / "menu") << home;
    }
}

// A failed command of a batch file pauses the chain before it passes
// control on (the menu's restart), once, and not after a PAUSE; a chain
// that runs well never pauses.
TEST_F(ShellTest, AFailedCommandPausesBeforeTheNextBatchFile) {
    Executable("menu/app");
    WriteText(tmp / "menu/next.bat", "@echo next\r\n");
    struct Case {
        std::string lines;
        std::string out;
    };
    const std::string press = "Press any key to continue . . .<key>\n";
    const Case cases[] = {
        {"APP\r\nNEXT\r\n", "next\n"},
        {"NOSUCH\r\nNEXT\r\n", "Bad command or file name\n" + press + "next\n"},
        {"CD \\NOWHERE\r\nNOSUCH\r\necho:\r\nNEXT\r\n",
         "Invalid directory\nBad command or file name\n\n" + press + "next\n"},
        {"Q:\r\nNEXT\r\n", "Invalid drive\n" + press + "next\n"},
        {"NOSUCH\r\npause\r\nNEXT\r\n", "Bad command or file name\n" + press + "next\n"},
        // Within a batch that ends there, the message stays on the screen.
        {"NOSUCH\r\n", "Bad command or file name\n"},
    };
    for (const Case& c : cases) {
        WriteText(tmp / "menu/go.bat", "@echo off\r\n" + c.lines);
        EXPECT_EQ(Output("GO"), c.out) << c.lines;
    }

    // A program that cannot be started, and a child command processor that
    // ends with a failure (it has told which).
    Shell();
    int status = 0;
    bool start = false;
    shell_ = std::make_unique<karvosh::Interpreter>(
        *dos_, env,
        [&](const karvosh::ProgramRequest&) { return karvosh::ProgramOutcome{start, status, "Exec format error", 0}; },
        io, tmp / "self");
    WriteText(tmp / "menu/go.bat", "@echo off\r\nAPP\r\nNEXT\r\n");
    EXPECT_EQ(Output("GO"), "APP: Exec format error\n" + press + "next\n");
    start = true;
    status = 1;
    WriteText(tmp / "menu/go.bat", "@echo off\r\n%COMSPEC% /C START\r\nNEXT\r\n");
    EXPECT_EQ(Output("GO"), press + "next\n");
    WriteText(tmp / "menu/go.bat", "@echo off\r\nAPP\r\nNEXT\r\n");
    EXPECT_EQ(Output("GO"), "next\n");  // a program's own status is its business
}

// The menu's chain ends without the menu: a launched batch file took over
// and ended, or the user stopped the chain. One line says how to get back.
TEST_F(ShellTest, AChainThatEndsWithoutTheMenuSaysHowToReturn) {
    Executable("menu/karvo");
    Executable("menu/app");
    WriteText(tmp / "menu/3.BAT", "@echo off\r\nC:\r\ncd \\MENU\r\nKARVO 3\r\nKARVOGO\r\n");
    WriteText(tmp / "menu/start.bat", "@echo off\r\nAPP\r\n");
    std::string launch;
    onRun = [&](const karvosh::ProgramRequest& r) {
        if (r.path == tmp / "menu/karvo") WriteText(tmp / "menu/karvogo.bat", launch);
    };
    // The menu ends itself (Exit to DOS): its own screen says the rest.
    launch = "cd \\\r\n";
    EXPECT_EQ(Output("3"), "");
    ASSERT_TRUE(dos_->changeDirectory("\\MENU"));
    // A batch file released from the menu runs to its end.
    launch = "@echo off\r\nSTART\r\n";
    EXPECT_EQ(Output("3"), "The menu has not come back; type 3 to return to it.\n");
    // One that runs no program either.
    WriteText(tmp / "menu/quiet.bat", "@echo off\r\necho bye\r\n");
    launch = "@echo off\r\nQUIET\r\n";
    EXPECT_EQ(Output("3"), "bye\nThe menu has not come back; type 3 to return to it.\n");
    // Run from a Linux shell, karvo brings it back.
    launch = "@echo off\r\nSTART\r\n";
    Shell().setMenuCommand("karvo");
    EXPECT_EQ(Output("3"), "The menu has not come back; type karvo to return to it.\n");
    // No menu in the chain: nothing to say.
    EXPECT_EQ(Output("START"), "");
    // A chain handed over at a launch begins with the LaunchBatch.
    ASSERT_TRUE(dos_->changeDirectory("\\MENU"));
    WriteText(tmp / "menu/karvogo.bat", "@echo off\r\nQUIET\r\n");
    EXPECT_EQ(Output("KARVOGO"), "bye\nThe menu has not come back; type karvo to return to it.\n");
}

}  // namespace

namespace {

// A batch line names a program and a directory by aliases that hold CP437
// characters (É is 0x90); they run whatever the locale's encoding.
TEST_F(ShellTest, AliasesBeyondAsciiRunInEveryLocale) {
    fs::create_directories(tmp / "d/caf\xC3\xA9");
    Executable("d/caf\xC3\xA9/caf\xC3\xA9.sh");
    WriteText(tmp / "menu/go.bat", "@echo off\r\nD:\r\nCD \\CAF\x90~1\r\nCAF\x90SH~1\r\n");
    // The names as the File Location Service gave them, in the store.
    Shell();
    dos_->names().table(tmp / "d");
    dos_->names().table(tmp / "d/caf\xC3\xA9");
    for (const char* codeset : {"UTF-8", "ISO-8859-1", "ANSI_X3.4-1968"}) {
        codec = host::TextCodec(codeset);
        shell_.reset();
        EXPECT_EQ(Ran("GO"), tmp / "d/caf\xC3\xA9/caf\xC3\xA9.sh") << codeset << ": " << io.out;
    }
}

}  // namespace
