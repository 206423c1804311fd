// The terminal platform end to end: a small program on it runs in a
// pseudo-terminal; the tests read the terminal's modes and what the
// program sent.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/terminal_reset.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The helper program under a pty of 30 rows by 100 columns.
class PtyProgram {
public:
    PtyProgram(std::vector<std::string> args, std::vector<std::string> env, const fs::path& dir) {
        winsize ws{};
        ws.ws_row = 30;
        ws.ws_col = 100;
        pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            ::unsetenv("KARVO_DRIVES");
            ::unsetenv("COMSPEC");
            ::setenv("TERM", "xterm-256color", 1);
            ::setenv("LANG", "C.UTF-8", 1);
            for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
            if (::chdir(dir.c_str()) != 0) ::_exit(120);
            std::vector<char*> argv;
            std::string helper = KARVO_TERMINAL_HELPER;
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

    // Reads until text has appeared (or the program has gone quiet for
    // long); true when it appeared.
    bool waitFor(const std::string& text) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (output_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (!readSome(100) && reaped_) return false;
        }
        return true;
    }

    void send(const std::string& bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    void signal(int sig) { ::kill(pid_, sig); }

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

private:
    bool readSome(int ms) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0 || !(p.revents & POLLIN)) return false;
        char buf[4096];
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        output_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    bool reaped_ = false;
    std::string output_;
};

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

    p.signal(sig);
    int status = p.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(Cooked(p.modes()));
    std::string after = p.output().substr(p.output().find("READY"));
    EXPECT_NE(after.find("\x1b[?1003l"), std::string::npos);  // mouse reporting off
    EXPECT_NE(after.find("\x1b[?25h"), std::string::npos);    // cursor shown
    EXPECT_NE(after.find("\x1b[0 q"), std::string::npos);     // cursor style back to default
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
    std::size_t line = o.find("host_terminal_helper: KARVO.CNF: Permission denied");
    ASSERT_NE(line, std::string::npos) << o;
    EXPECT_LT(o.find("\x1b[?1003l"), line);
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

}  // namespace
