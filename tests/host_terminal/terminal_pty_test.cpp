// The terminal platform end to end: a small program on it runs in a
// pseudo-terminal; the tests read the terminal's modes and what the
// program sent.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/terminal_reset.h"
#include "vt_screen.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The helper program under a pty of 30 rows by 100 columns. Like a
// terminal, it answers the status requests the program sends. "{tty}" in
// an environment entry becomes the terminal's device number; args of
// {"sh", LINE} run LINE in /bin/sh instead, with "{helper}" the helper.
class PtyProgram {
public:
    PtyProgram(std::vector<std::string> args, std::vector<std::string> env, const fs::path& dir,
               bool ignoreHangUp = false) {
        winsize ws{};
        ws.ws_row = 30;
        ws.ws_col = 100;
        pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            if (ignoreHangUp) ::signal(SIGHUP, SIG_IGN);  // as vim and less do
            ::unsetenv("KARVO_DRIVES");
            ::unsetenv("COMSPEC");
            ::setenv("TERM", "xterm-256color", 1);
            ::setenv("LANG", "C.UTF-8", 1);
            struct stat tty {};
            ::fstat(0, &tty);
            const auto fill = [](std::string text, const std::string& key, const std::string& value) {
                for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
                return text;
            };
            for (const auto& e : env) {
                const std::string filled = fill(e, "{tty}", std::to_string(static_cast<unsigned long long>(tty.st_rdev)));
                const std::size_t eq = filled.find('=');
                ::setenv(filled.substr(0, eq).c_str(), filled.substr(eq + 1).c_str(), 1);
            }
            if (::chdir(dir.c_str()) != 0) ::_exit(120);
            std::vector<char*> argv;
            std::string helper = KARVO_TERMINAL_HELPER;
            std::string shell = "/bin/sh", dashC = "-c";
            if (args.size() == 2 && args[0] == "sh") {
                args[1] = fill(args[1], "{helper}", helper);
                argv = {shell.data(), dashC.data(), args[1].data(), nullptr};
                ::execv(shell.c_str(), argv.data());
                ::_exit(121);
            }
            argv.push_back(helper.data());
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(helper.c_str(), argv.data());
            ::_exit(121);
        }
    }

    ~PtyProgram() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }

    bool started() const { return pid_ > 0; }

    // Reads until text has appeared after offset from (or the program has
    // gone quiet for long); true when it appeared.
    bool waitFor(const std::string& text, std::size_t from = 0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (output_.find(text, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (!readSome(100) && reaped_) return false;
        }
        return true;
    }

    // Reads until row of the screen the output draws (on a terminal of
    // 30 x 100) starts with text; true when it did.
    bool waitForRow(int row, const std::string& text) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            vt::Screen screen(30, 100);
            screen.feed(output_);
            std::string shown;
            for (int c = 1; c <= static_cast<int>(text.size()); ++c) shown += static_cast<char>(screen.at(row, c).ch);
            if (shown == text) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (!readSome(100) && reaped_) return false;
        }
    }

    // Reads what comes for ms milliseconds.
    void readFor(int ms) { readSome(ms); }

    void send(const std::string& bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    void signal(int sig) { ::kill(pid_, sig); }
    void resize(int rows, int cols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ::ioctl(master_, TIOCSWINSZ, &ws);
    }
    // The terminal goes away (its window closed).
    void hangUp() {
        ::close(master_);
        master_ = -1;
    }

    // Reads until the program has slept without waking for a quarter of a
    // second (it waits for input and nothing is due); true when it did.
    bool asleep() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string before = Status();
            if (before.find("State:\tS") == std::string::npos) {
                readSome(10);
                continue;
            }
            auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
            while (std::chrono::steady_clock::now() < quiet) readSome(10);
            if (Switches(Status()) == Switches(before)) return true;
        }
        return false;
    }

    // Waits for the program to end, reading what it still sends.
    int wait() {
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!reaped_) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                reaped_ = true;
                break;
            }
            readSome(20);
        }
        while (readSome(50)) {
        }
        return status;
    }

    termios modes() const {
        termios t{};
        ::tcgetattr(master_, &t);
        return t;
    }

    const std::string& output() const { return output_; }

    // Sent with every answer to a status request: what was on its way
    // before it, and what the user types after it.
    std::string beforeAnswer, afterAnswer;
    // The answer to a cursor position request; none when empty.
    std::string cursorAnswer;
    bool answersStatus = true;
    // While set, what is asked is answered only at release(), as over a
    // slow link.
    bool holding = false;
    void release() {
        holding = false;
        answer();
    }
    // The status requests the program has sent.
    std::size_t statusRequests() const {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = output_.find("\x1b[5n", at)) != std::string::npos; at += 4) ++n;
        return n;
    }

private:
    std::string Status() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string Switches(const std::string& status) {
        std::size_t at = status.find("voluntary_ctxt_switches");
        return at == std::string::npos ? "" : status.substr(at, status.find('\n', at) - at);
    }

    bool readSome(int ms) {
        if (master_ < 0) return false;
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0 || !(p.revents & POLLIN)) return false;
        char buf[4096];
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        output_.append(buf, static_cast<std::size_t>(n));
        answer();
        return true;
    }

    // Answered in the order they were asked, as a terminal answers; none
    // while holding.
    void answer() {
        while (!holding) {
            const std::size_t status = answersStatus ? output_.find("\x1b[5n", answered_) : std::string::npos;
            const std::size_t cursor = cursorAnswer.empty() ? std::string::npos : output_.find("\x1b[6n", located_);
            if (status == std::string::npos && cursor == std::string::npos) break;
            if (cursor < status) {
                located_ = cursor + 4;
                send(cursorAnswer);
            } else {
                answered_ = status + 4;
                send(beforeAnswer + "\x1b[0n" + afterAnswer);
            }
        }
    }

    pid_t pid_ = -1;
    int master_ = -1;
    bool reaped_ = false;
    std::string output_;
    std::size_t answered_ = 0;  // the status requests before this offset are answered
    std::size_t located_ = 0;   // the same for cursor position requests
};

// True when text ends with the move to the last row and a line end (the
// terminal's own output processing may add a carriage return to it).
bool FreshLastLineAtEnd(const std::string& text) {
    const std::size_t at = text.rfind("\r\x1b[999B");
    return at != std::string::npos && text.find_first_not_of("\r\n", at + 7) == std::string::npos &&
           text.find('\n', at) != std::string::npos;
}

bool Raw(const termios& t) { return !(t.c_lflag & (ECHO | ICANON | ISIG)); }
bool Cooked(const termios& t) { return (t.c_lflag & ECHO) && (t.c_lflag & ICANON) && (t.c_lflag & ISIG); }

class TerminalPlatformPty : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("karvo-term-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(TerminalPlatformPty, AKeyboardOnlyProgramAsksForNoMouseReports) {
    PtyProgram p({"keyboard"}, {}, dir);
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.waitFor("READY")) << p.output();
    EXPECT_EQ(p.output().find("\x1b[?1003h"), std::string::npos);
    p.signal(SIGTERM);
    p.wait();
}

class RestoredAfterSignal : public TerminalPlatformPty, public ::testing::WithParamInterface<int> {};

TEST_P(RestoredAfterSignal, EchoAndLineModeComeBack) {
    const int sig = GetParam();
    PtyProgram p({"wait"}, {}, dir);
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.waitFor("READY")) << p.output();
    EXPECT_TRUE(Raw(p.modes()));
    EXPECT_NE(p.output().find("\x1b[?1006h"), std::string::npos);  // mouse reporting on
    EXPECT_NE(p.output().find("\x1b[?1036s\x1b[?1036h"), std::string::npos);  // Alt as an Escape prefix

    p.signal(sig);
    int status = p.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(Cooked(p.modes()));
    std::string after = p.output().substr(p.output().find("READY"));
    EXPECT_NE(after.find("\x1b[?1003l"), std::string::npos);  // mouse reporting off
    EXPECT_NE(after.find("\x1b[?25h"), std::string::npos);    // cursor shown
    EXPECT_NE(after.find("\x1b[0 q"), std::string::npos);     // cursor style back to default
    EXPECT_NE(after.find("\x1b[?1036r"), std::string::npos);  // the escape-prefix mode put back
    // The shell's prompt comes on a fresh last line, not over the screen.
    EXPECT_TRUE(FreshLastLineAtEnd(after)) << after;
}

INSTANTIATE_TEST_SUITE_P(Signals, RestoredAfterSignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& param) { return param.param == SIGTERM ? "SIGTERM" : "SIGHUP"; });

TEST_F(TerminalPlatformPty, KeysArriveDecodedAndANormalEndRestores) {
    PtyProgram p({"wait"}, {}, dir);
    ASSERT_TRUE(p.waitFor("READY")) << p.output();
    // Ctrl+C must reach the program, not end it.
    p.send("\x03\x1b[A\x1b[1;5D\x1b" "a\xc3\xa9q");
    int status = p.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(Cooked(p.modes()));
    EXPECT_NE(p.output().find("KEYS k3 x72 x115 x30a k130 k113"), std::string::npos) << p.output();
    EXPECT_NE(p.output().find("\x1b[?1036r", p.output().find("READY")), std::string::npos);
}

TEST_F(TerminalPlatformPty, CommandProcessorGetsTheTerminalInLineMode) {
    fs::path script = dir / "fakesh";
    fs::path out = dir / "child.txt";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nstty -a > \"" << out.string() << "\"\necho \"ARGS $1 $2\" >> \"" << out.string()
          << "\"\necho \"DIR $(pwd)\" >> \"" << out.string() << "\"\nexit 7\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    PtyProgram p({"run", "HELLO"}, {"COMSPEC=" + script.string()}, dir);
    int status = p.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_NE(p.output().find("STARTED=1 STATUS=7"), std::string::npos) << p.output();

    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    std::string child = text.str();
    for (const char* mode : {"icanon", "echo", "isig", "icrnl", "ixon"}) {
        EXPECT_NE(child.find(mode), std::string::npos) << mode;
        EXPECT_EQ(child.find(std::string("-") + mode + " "), std::string::npos) << mode << "\n" << child;
    }
    EXPECT_NE(child.find("ARGS /C HELLO"), std::string::npos) << child;
    EXPECT_NE(child.find("DIR " + fs::canonical(dir).string()), std::string::npos) << child;
    // Taken back afterwards: mouse reporting on again and the grid repainted.
    std::string after = p.output().substr(p.output().find("\x1b[?1003l"));
    EXPECT_NE(after.find("\x1b[?1003h"), std::string::npos);
    EXPECT_NE(after.find("\x1b[2J"), std::string::npos);
}

// What a child left switched on goes off before the repaint, and the
// modes the child left are not the ones the program ends with.
TEST_F(TerminalPlatformPty, WhatAChildLeftOnIsSwitchedOffBeforeTheRepaint) {
    fs::path script = dir / "fakesh";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nstty raw -echo\nprintf '\\033[?1049h\\033[?1000h\\033[?2004hCHILD-END'\nexit 0\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    PtyProgram p({"run", "X"}, {"COMSPEC=" + script.string()}, dir);
    int status = p.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const std::string& o = p.output();
    const std::size_t end = o.find("CHILD-END");
    ASSERT_NE(end, std::string::npos) << o;
    const std::size_t reset = o.find(host::kChildResetXterm, end);
    ASSERT_NE(reset, std::string::npos) << o.substr(end);
    EXPECT_NE(o.find("\x1b[2J", reset), std::string::npos);
    EXPECT_TRUE(Cooked(p.modes()));
}

TEST_F(TerminalPlatformPty, CommandProcessorThatCannotRunIsReported) {
    PtyProgram p({"run", "X"}, {"COMSPEC=/nonexistent/karvosh"}, dir);
    int status = p.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_NE(p.output().find("STARTED=0 ERROR=/nonexistent/karvosh: No such file or directory"), std::string::npos)
        << p.output();
}

TEST_F(TerminalPlatformPty, FailureIsOneLineAfterTheTerminalIsRestored) {
    PtyProgram p({"fail", "KARVO.CNF: Permission denied"}, {}, dir);
    int status = p.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const std::string& o = p.output();
    std::size_t line = o.find("test_terminal_helper: KARVO.CNF: Permission denied");
    ASSERT_NE(line, std::string::npos) << o;
    EXPECT_LT(o.find("\x1b[?1003l"), line);
    // The line goes below the screen, on a fresh last line.
    EXPECT_TRUE(FreshLastLineAtEnd(o.substr(0, o.find("\x1b[?1006l")))) << o;
}

TEST_F(TerminalPlatformPty, NoTerminalIsRefused) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();  // no controlling terminal any more
        int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        std::string helper = KARVO_TERMINAL_HELPER;
        char* argv[] = {helper.data(), nullptr};
        ::execv(helper.c_str(), argv);
        ::_exit(121);
    }
    ::close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(out, "ERROR=no terminal\n");
}

// A poll that finds the screen changed returns at once, so what the
// loop draws after it (the clock) is sent before the program first
// sleeps, not a wait later.
TEST_F(TerminalPlatformPty, WhatTheLoopDrawsAfterThePollJoinsTheFirstFrame) {
    PtyProgram p({"clock"}, {}, dir);
    ASSERT_TRUE(p.waitFor("READY")) << p.output();
    ASSERT_TRUE(p.asleep()) << "the program never stayed asleep";
    EXPECT_NE(p.output().find("CLOCK"), std::string::npos) << p.output();
    p.send("q");
    EXPECT_EQ(WEXITSTATUS(p.wait()), 0);
}

TEST_F(TerminalPlatformPty, AResizeWhileAsleepRepaintsAtOnce) {
    PtyProgram p({"clock"}, {}, dir);
    ASSERT_TRUE(p.waitFor("CLOCK")) << p.output();
    ASSERT_TRUE(p.asleep());
    const std::size_t mark = p.output().size();
    p.resize(32, 100);
    ASSERT_TRUE(p.waitFor("\x1b[2J", mark)) << "no repaint after the resize";
    EXPECT_NE(p.output().find("CLOCK", mark), std::string::npos);
    p.send("q");
    p.wait();
}

// A key whose effect is drawn only on the poll pass after it (a menu's hot
// key: the choice is taken on the next pass) is on the screen before the
// program sleeps again, not at the clock's next minute.
TEST_F(TerminalPlatformPty, WhatThePassAfterAKeyDrawsIsShownBeforeTheProgramSleeps) {
    PtyProgram p({"pending"}, {}, dir);
    ASSERT_TRUE(p.waitFor("READY")) << p.output();
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(p.asleep()) << "the program never stayed asleep";
        const std::size_t mark = p.output().size();
        p.send("x");
        EXPECT_TRUE(p.waitForRow(2, "CHOSEN " + std::to_string(n))) << p.output().substr(mark);
    }
    p.send("q");
    EXPECT_EQ(WEXITSTATUS(p.wait()), 0);
}

// A terminal that answers no request (neither the cursor position nor the
// status report) never holds the screen back: the first frame goes out,
// every key is answered, and the end comes.
TEST_F(TerminalPlatformPty, ATerminalThatNeverAnswersNeverFreezesTheScreen) {
    PtyProgram p({"echo"}, {}, dir);
    p.answersStatus = false;  // nor the cursor position: cursorAnswer is empty
    ASSERT_TRUE(p.waitFor("READY")) << p.output();
    for (char c : std::string("ab")) {
        ASSERT_TRUE(p.asleep());
        const std::size_t mark = p.output().size();
        p.send(std::string(1, c));
        EXPECT_TRUE(p.waitForRow(4, "KEY k" + std::to_string(static_cast<int>(c)))) << p.output().substr(mark);
    }
    p.send("q");
    const int status = p.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(Cooked(p.modes()));
}

// A slow link delivers "ESC [" and, a tenth of a second later, the rest of
// the Left key: one key, not Alt+[ and a typed D.
TEST_F(TerminalPlatformPty, ASequenceSplitOverASlowLinkIsOneKey) {
    PtyProgram p({"wait"}, {}, dir);
    ASSERT_TRUE(p.waitFor("READY")) << p.output();
    p.send("\x1b[");
    ::usleep(100 * 1000);
    p.send("D");
    ::usleep(100 * 1000);
    p.send("\x1bO");
    ::usleep(100 * 1000);
    p.send("Pq");
    int status = p.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_NE(p.output().find("KEYS x75 x59 k113"), std::string::npos) << p.output();
}

// Handing the terminal to a child: mouse reports the terminal sent before
// it took the restore text never reach the child, and what the user types
// afterwards does.
TEST_F(TerminalPlatformPty, MouseReportsInFlightAtAHandOverNeverReachTheChild) {
    fs::path script = dir / "fakesh";
    fs::path out = dir / "typed.txt";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nstty -icanon -echo min 0 time 3\nhead -c 64 > \"" << out.string() << "\"\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    PtyProgram p({"run", "X"}, {"COMSPEC=" + script.string()}, dir);
    p.beforeAnswer = "\x1b[<35;10;5M\x1b[<0;10;5M";
    p.afterAnswer = "typed";
    int status = p.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_NE(p.output().find("STARTED=1 STATUS=0"), std::string::npos) << p.output();
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "typed");
}

// With hang-ups ignored (as vim and less ignore them), a terminal that goes
// away ends the program through its failure path; nothing keeps waiting.
TEST_F(TerminalPlatformPty, AProgramIgnoringHangUpsEndsWhenItsTerminalGoes) {
    fs::path report = dir / "report.txt";
    PtyProgram p({"wait"}, {"KARVO_HELPER_REPORT=" + report.string()}, dir, true);
    ASSERT_TRUE(p.waitFor("READY")) << p.output();
    p.hangUp();
    int status = p.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(report);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("LOST terminal: ", 0), 0u) << line;
}

// A terminal tells where the pointer is only with its first report: the
// pointer is drawn from then on, never at the top left before.
TEST_F(TerminalPlatformPty, ThePointerIsDrawnOnceTheTerminalHasToldWhereItIs) {
    PtyProgram p({"clock", "pointer"}, {}, dir);
    ASSERT_TRUE(p.waitFor("CLOCK")) << p.output();
    ASSERT_TRUE(p.asleep());
    auto shown = [&p] {
        vt::Screen s(30, 100);
        s.feed(p.output());
        return s;
    };
    EXPECT_EQ(shown().at(1, 1).bg, 0) << "a pointer at the top left before any report";
    const std::size_t mark = p.output().size();
    p.send("\x1b[<35;10;5M");  // the pointer moved to row 5, column 10
    ASSERT_TRUE(p.waitFor("\x1b[", mark));
    ASSERT_TRUE(p.asleep());
    vt::Screen s = shown();
    EXPECT_EQ(s.at(5, 10).bg, 7) << "no pointer where the terminal reported it";
    EXPECT_EQ(s.at(1, 1).bg, 0);
    p.send("q");
    p.wait();
}

// Where the terminal's entry declares the repeat control, a probe finds out
// which characters the terminal really repeats (tmux repeats ASCII only).
// Nothing waits for its answer: the first frame goes out without repeats,
// a form every terminal draws, however late the answer comes or if it
// never does; the frames after the answer use the repeat only for what
// the terminal repeats.
struct ProbeCase {
    const char* name;
    std::string answer;  // the cursor position after the probe; "" none
    bool boxRepeated;    // the line of box characters goes out repeated
    bool asciiRepeated;  // runs of blanks go out repeated
};

class RepeatProbe : public TerminalPlatformPty, public ::testing::WithParamInterface<ProbeCase> {};

// True when bytes hold glyph followed by the repeat control.
bool Repeats(const std::string& bytes, const std::string& glyph) {
    const std::string lead = glyph + "\x1b[";
    for (std::size_t at = bytes.find(lead); at != std::string::npos; at = bytes.find(lead, at + 1)) {
        std::size_t j = at + lead.size();
        while (j < bytes.size() && bytes[j] >= '0' && bytes[j] <= '9') ++j;
        if (j > at + lead.size() && j < bytes.size() && bytes[j] == 'b') return true;
    }
    return false;
}

// The frame from the full clear at or after from, as it reads on a screen
// that knows no repeat control: the line of box characters on row 3.
void CheckShownWithoutRepeats(const std::string& frame) {
    EXPECT_FALSE(Repeats(frame, "\xe2\x94\x80")) << frame;
    EXPECT_FALSE(Repeats(frame, " ")) << frame;
    vt::Screen s(30, 100);
    s.feed(frame);
    for (int c = 1; c <= 20; ++c) EXPECT_EQ(s.at(3, c).ch, U'\u2500') << c;
    EXPECT_EQ(s.at(2, 1).ch, U'C');
}

TEST_P(RepeatProbe, TheFirstFrameDrawsOnEveryTerminalAndLaterOnesRepeatWhatItRepeats) {
    PtyProgram p({"clock"}, {}, dir);
    p.cursorAnswer = GetParam().answer;
    ASSERT_TRUE(p.waitFor("CLOCK")) << p.output();
    ASSERT_TRUE(p.asleep());
    CheckShownWithoutRepeats(p.output().substr(p.output().find("\x1b[2J")));
    // A resize makes the whole screen go out again, now that the answer
    // has come (or has not).
    const std::size_t mark = p.output().size();
    p.resize(30, 101);
    ASSERT_TRUE(p.waitFor("\x1b[2J", mark)) << p.output().substr(mark);
    ASSERT_TRUE(p.asleep());
    const std::string frame = p.output().substr(p.output().find("\x1b[2J", mark));
    EXPECT_EQ(Repeats(frame, "\xe2\x94\x80"), GetParam().boxRepeated) << frame;
    EXPECT_EQ(Repeats(frame, " "), GetParam().asciiRepeated) << frame;
    vt::Screen s(30, 101);
    s.feed(frame);
    for (int c = 1; c <= 20; ++c) EXPECT_EQ(s.at(3, c).ch, U'\u2500') << c;
    p.send("q");
    p.wait();
}

INSTANTIATE_TEST_SUITE_P(Answers, RepeatProbe, ::testing::Values(
    ProbeCase{"repeats_everything", "\x1b[2;7R", true, true},
    ProbeCase{"repeats_ascii_only", "\x1b[2;5R", false, true},
    ProbeCase{"repeats_nothing", "\x1b[2;3R", false, false},
    ProbeCase{"never_answers", "", false, false}),
    [](const ::testing::TestParamInfo<ProbeCase>& param) { return std::string(param.param.name); });

// The answer goes to the programs a program starts, for its terminal
// only: one that knows it sends no probe and repeats from its first frame.
TEST_F(TerminalPlatformPty, TheProbesAnswerIsKeptForTheProgramsItStartsOnThatTerminalOnly) {
    fs::path script = dir / "fakesh";
    fs::path out = dir / "kept.txt";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nprintf %s \"$KARVO_TERMINAL_REPEATS\" > \"" << out.string() << "\"\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    {
        PtyProgram p({"run", "X"}, {"COMSPEC=" + script.string(), "KARVO_EXPECT={tty}"}, dir);
        p.cursorAnswer = "\x1b[2;5R";
        p.wait();
    }
    std::ifstream in(out);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept.rfind("ascii:", 0), 0u) << kept;

    PtyProgram known({"clock"}, {"KARVO_TERMINAL_REPEATS=all:{tty}"}, dir);
    ASSERT_TRUE(known.waitFor("CLOCK")) << known.output();
    ASSERT_TRUE(known.asleep());
    EXPECT_EQ(known.output().find("\x1b[6n"), std::string::npos) << "a probe although the answer was known";
    EXPECT_TRUE(Repeats(known.output(), "\xe2\x94\x80")) << known.output();
    known.send("q");
    known.wait();

    PtyProgram other({"clock"}, {"KARVO_TERMINAL_REPEATS=all:1"}, dir);  // another terminal's answer
    ASSERT_TRUE(other.waitFor("CLOCK")) << other.output();
    ASSERT_TRUE(other.asleep());
    EXPECT_NE(other.output().find("\x1b[6n"), std::string::npos);
    CheckShownWithoutRepeats(other.output().substr(other.output().find("\x1b[2J")));
    other.send("q");
    other.wait();
}

// A terminal that answers nothing and reports no mouse: once the probe has
// gone unanswered for a second, the program's end sends no status request
// to wait for, and the programs it starts know the terminal for silent.
// Where the terminal has reported the mouse, the end still reads up to the
// answer that does not come, for what the mouse may have sent meanwhile.
TEST_F(TerminalPlatformPty, ASilentTerminalIsNotWaitedForWhereNothingCanBeInFlight) {
    for (const bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "the mouse reported" : "no mouse report");
        PtyProgram p({"clock"}, {}, dir);
        p.answersStatus = false;
        ASSERT_TRUE(p.waitFor("CLOCK")) << p.output();
        if (mouse) p.send("\x1b[<35;10;5M");
        ::usleep(1'200'000);
        ASSERT_TRUE(p.asleep());
        const std::size_t mark = p.output().size();
        p.send("q");
        p.wait();
        EXPECT_EQ(p.output().find("\x1b[5n", mark) != std::string::npos, mouse) << p.output().substr(mark);
    }
    PtyProgram known({"clock"}, {"KARVO_TERMINAL_REPEATS=silent:{tty}"}, dir);
    known.answersStatus = false;
    ASSERT_TRUE(known.waitFor("CLOCK")) << known.output();
    ASSERT_TRUE(known.asleep());
    known.send("q");
    known.wait();
    EXPECT_EQ(known.output().find("\x1b[6n"), std::string::npos) << "a probe to a terminal known to be silent";
    EXPECT_EQ(known.output().find("\x1b[5n"), std::string::npos) << "a status request to a silent terminal";
    CheckShownWithoutRepeats(known.output().substr(known.output().find("\x1b[2J")));
}

// At the end of a program, and at a launch, what the terminal still owes
// (the probe's answer, mouse reports on their way before the restore text
// took effect) never reaches the program that reads the terminal next, nor
// the shell; what the user types afterwards does. The terminal here holds
// its answer to the probe back until the end and sends mouse reports
// right up to it.
TEST_F(TerminalPlatformPty, NoAnswerOrMouseReportReachesTheNextReader) {
    fs::path out = dir / "typed.txt";
    const std::string next = "stty -icanon -echo min 0 time 3; head -c 64 > '" + out.string() + "'";
    for (const char* mode : {"wait", "clock"}) {
        SCOPED_TRACE(mode);
        fs::remove(out);
        PtyProgram p({"sh", std::string("{helper} ") + mode + "; " + next}, {}, dir);
        ASSERT_TRUE(p.waitFor(mode == std::string("wait") ? "READY" : "CLOCK")) << p.output();
        p.send("\x1b[<35;10;5M\x1b[<35;11;5M");  // the mouse moves as the user presses q
        p.beforeAnswer = "\x1b[<35;12;5M\x1b[2;7R\x1b[<0;12;5M\x1b[<0;12;5m";
        p.afterAnswer = "typed";
        p.send("q\x1b[<35;13;5M");
        const int status = p.wait();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "typed");
    }
}

// Under the chain's command processor a launch waits for no answer of the
// terminal: the menu ends with the terminal left raw, and karvosh asks for
// the status report and reads up to its answer while the next program
// already runs. The menu started again takes the answer over (its decoder
// drops what comes with it); any other program runs in the background
// until the answer has come. Nothing the terminal sent before its answer
// reaches a program as typed text or is echoed; what is typed after it
// reaches the program that reads next.
TEST_F(TerminalPlatformPty, ALaunchUnderTheCommandProcessorWaitsForNoAnswerAndNothingLeaks) {
    const char* bin = std::getenv("KARVO_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    // A copy: a link would lead out of the drive, which is never followed.
    fs::copy_file(KARVO_TERMINAL_HELPER, dir / "karvo");
    {
        std::ofstream reader(dir / "reader");
        reader << "#!/bin/sh\ntouch started\nstty -icanon -echo min 0 time 3\nhead -c 64 > typed.txt\n";
    }
    fs::permissions(dir / "reader", fs::perms::owner_all);
    std::ofstream(dir / "CHAIN.BAT") << "@echo off\r\nKARVO clock\r\nKARVO wait\r\nREADER\r\n";
    const std::string junk = "\x1b[<35;12;5M\x1b[2;7R\x1b[<0;12;5M\x1b[<0;12;5m";
    PtyProgram p({"sh", "exec " + std::string(bin) + "/karvosh /C CHAIN"},
                 {"KARVO_DRIVES=C=" + dir.string(), "KARVO_NAMES=" + (dir / "names.db").string(),
                  "KARVO_HELPER_REPORT=" + (dir / "report.txt").string()},
                 dir);
    ASSERT_TRUE(p.waitFor("CLOCK")) << p.output();

    // The first menu ends as the mouse moves; the answer is held back, as
    // over a slow link, and the menu starts again all the same.
    p.holding = true;
    std::size_t mark = p.output().size();
    p.send("\x1b[<35;10;5M\x1b[<35;11;5Mq\x1b[<35;13;5M");
    ASSERT_TRUE(p.waitFor("READY", mark)) << p.output().substr(mark);
    EXPECT_EQ(p.statusRequests(), 1u);
    p.beforeAnswer = junk;
    p.release();
    ASSERT_TRUE(p.asleep());

    // The second ends; the next program starts before the answer and
    // reads only what is typed after it.
    p.holding = true;
    mark = p.output().size();
    p.send("q\x1b[<35;14;5M");
    const auto started = std::chrono::steady_clock::now();
    while (!fs::exists(dir / "started") && std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
        p.readFor(20);
    ASSERT_TRUE(fs::exists(dir / "started")) << p.output().substr(mark);
    EXPECT_EQ(p.statusRequests(), 2u);
    p.afterAnswer = "typed";
    p.release();
    const int status = p.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    std::ifstream typed(dir / "typed.txt"), report(dir / "report.txt");
    std::stringstream t, r;
    t << typed.rdbuf();
    r << report.rdbuf();
    EXPECT_EQ(t.str(), "typed");
    EXPECT_EQ(r.str(), "KEYS k113\n") << "the menu read what came with the answer it took over";
    EXPECT_EQ(p.output().find("^["), std::string::npos) << "echoed: " << p.output();
}

}  // namespace


namespace {

// True once a process runs whose command line holds text.
bool Running(const std::string& text) {
    for (const auto& e : fs::directory_iterator("/proc")) {
        std::ifstream in(e.path() / "cmdline");
        std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

// While karvosh waits for the answer after a menu, the program after it
// runs in the background: what it writes comes out with the recorded line
// ends (not the menu's raw output), and a command processor started there
// takes the chain's modes for its own, not the raw ones the terminal is
// held in meanwhile.
TEST_F(TerminalPlatformPty, WhileTheAnswerIsAwaitedTheNextProgramsWritesAndModesAreTheChains) {
    const char* bin = std::getenv("KARVO_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    fs::copy_file(KARVO_TERMINAL_HELPER, dir / "karvo");
    fs::copy_file(fs::path(bin) / "karvosh", dir / "karvosh");
    const auto script = [&](const std::string& name, const std::string& body) {
        std::ofstream(dir / name) << "#!/bin/sh\n" << body;
        fs::permissions(dir / name, fs::perms::owner_all);
    };
    script("printer", "printf 'one\\ntwo\\n'\ntouch printed\n");
    script("modes", "stty -a > modes.txt\n");
    std::ofstream(dir / "CHAIN.BAT") << "@echo off\r\nKARVO clock\r\nPRINTER\r\nKARVO clock\r\nKARVOSH /C MODES\r\n";
    PtyProgram p({"sh", "exec " + std::string(bin) + "/karvosh /C CHAIN"},
                 {"KARVO_DRIVES=C=" + dir.string(), "KARVO_NAMES=" + (dir / "names.db").string()}, dir);
    ASSERT_TRUE(p.waitFor("CLOCK")) << p.output();

    p.holding = true;
    std::size_t mark = p.output().size();
    p.send("q");
    const auto until = [&](const std::function<bool()>& done) {
        const auto started = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) p.readFor(20);
        return done();
    };
    ASSERT_TRUE(until([&] { return fs::exists(dir / "printed") && p.output().find("two", mark) != std::string::npos; }))
        << p.output().substr(mark);
    EXPECT_NE(p.output().find("one\r\ntwo\r\n", mark), std::string::npos) << p.output().substr(mark);
    mark = p.output().find("two", mark);  // the menu after it starts once it has ended
    p.release();
    ASSERT_TRUE(p.waitFor("CLOCK", mark)) << p.output().substr(mark);

    p.holding = true;
    p.send("q");
    ASSERT_TRUE(until([&] { return Running("MODES") || fs::exists(dir / "modes.txt"); }));
    p.release();
    const int status = p.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    std::ifstream in(dir / "modes.txt");
    const std::string modes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
    EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
    EXPECT_NE(modes.find(" onlcr"), std::string::npos) << modes;
}

// Any program that left the terminal raw (one that ended by a signal, say)
// may have had reports on their way to it: karvosh asks for the status
// report and reads up to its answer before the next program may read, so
// that none of them reaches it or is echoed.
TEST_F(TerminalPlatformPty, WhatAProgramLeavingTheTerminalRawWasSentReachesNoOneAfterIt) {
    const char* bin = std::getenv("KARVO_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    const auto script = [&](const std::string& name, const std::string& body) {
        std::ofstream(dir / name) << "#!/bin/sh\n" << body;
        fs::permissions(dir / name, fs::perms::owner_all);
    };
    script("mouser", "stty raw -echo\nprintf '\\033[?1000h'\n");
    script("reader", "stty -icanon -echo min 0 time 3\nhead -c 64 > typed.txt\n");
    std::ofstream(dir / "CHAIN.BAT") << "@echo off\r\nMOUSER\r\nREADER\r\n";
    PtyProgram p({"sh", "exec " + std::string(bin) + "/karvosh /C CHAIN"},
                 {"KARVO_DRIVES=C=" + dir.string(), "KARVO_NAMES=" + (dir / "names.db").string()}, dir);
    p.holding = true;
    const auto started = std::chrono::steady_clock::now();
    while (p.statusRequests() == 0 && std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
        p.readFor(20);
    ASSERT_EQ(p.statusRequests(), 1u) << p.output();
    p.beforeAnswer = "\x1b[M #!\x1b[M##!";
    p.afterAnswer = "typed";
    p.release();
    const int status = p.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    std::ifstream typed(dir / "typed.txt");
    std::stringstream t;
    t << typed.rdbuf();
    EXPECT_EQ(t.str(), "typed");
    EXPECT_EQ(p.output().find("^["), std::string::npos) << "echoed: " << p.output();
}
