// The karvosh program on a pseudo-terminal: the modes every program gets,
// the prompt after a program that left the terminal raw or was killed,
// the end when the terminal hangs up, text in the locale's encoding.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/terminal_reset.h"
#include "tempdir.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteText;
namespace fs = std::filesystem;

std::string KarvoshPath() {
    const char* bin = std::getenv("KARVO_BIN_DIR");
    return bin ? std::string(bin) + "/karvosh" : "";
}

// How karvosh is started: as usual, with SIGHUP ignored (nohup), or on a
// terminal that is raw already, with reads that never wait.
enum class Start { Normal, HangUpIgnored, RawTerminal };

// karvosh in C:\MENU of a temporary drive C:, on a pty of its own. The
// bounds on every wait only keep a broken build from hanging the test.
class PtyKarvosh {
public:
    PtyKarvosh(const TempDir& root, const std::vector<std::string>& args, Start start = Start::Normal) {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            ::unsetenv("COMSPEC");
            ::setenv("KARVO_DRIVES", ("C=" + root.path()).c_str(), 1);
            ::setenv("KARVO_NAMES", (root / "names.db").c_str(), 1);
            ::setenv("TERM", "xterm-256color", 1);
            ::setenv("LANG", "C.UTF-8", 1);
            ::unsetenv("LC_ALL");
            ::unsetenv("LC_CTYPE");
            if (start == Start::HangUpIgnored) ::signal(SIGHUP, SIG_IGN);
            if (start == Start::RawTerminal) {
                termios t{};
                ::tcgetattr(STDIN_FILENO, &t);
                ::cfmakeraw(&t);
                t.c_cc[VMIN] = 0;
                t.c_cc[VTIME] = 0;
                ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
            }
            if (::chdir((root / "MENU").c_str()) != 0) ::_exit(120);
            std::string program = KarvoshPath();
            std::vector<char*> argv{program.data()};
            std::vector<std::string> copy = args;
            for (std::string& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(121);
        }
    }
    ~PtyKarvosh() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    PtyKarvosh(const PtyKarvosh&) = delete;
    PtyKarvosh& operator=(const PtyKarvosh&) = delete;

    // Reads until text has appeared count times in all that was sent.
    bool waitFor(const std::string& text, std::size_t count = 1) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (occurrences(text) < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            readSome(100);
        }
        return true;
    }
    void type(const std::string& bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // The far end goes away, as when a terminal window is closed.
    void hangUp() {
        ::close(master_);
        master_ = -1;
    }
    // True when karvosh has ended (within the bound); status set.
    bool ended(int& status) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return true;
            }
            if (master_ >= 0) readSome(20);
            else ::usleep(20000);
        }
        return false;
    }
    std::size_t occurrences(const std::string& text) const {
        std::size_t n = 0;
        for (std::size_t at = output_.find(text); at != std::string::npos; at = output_.find(text, at + 1)) ++n;
        return n;
    }
    const std::string& output() const { return output_; }

private:
    void readSome(int ms) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0 || !(p.revents & POLLIN)) return;
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) output_.append(buf, static_cast<std::size_t>(n));
    }

    pid_t pid_ = -1;
    int master_ = -1;
    bool reaped_ = false;
    std::string output_;
};

class KarvoshTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(KarvoshPath())) GTEST_SKIP() << "karvosh is not built";
        fs::create_directories(root / "MENU");
    }
    void Script(const std::string& name, const std::string& body) {
        WriteText(root / ("MENU/" + name), "#!/bin/sh\n" + body);
        fs::permissions(root / ("MENU/" + name), fs::perms::owner_all);
    }
    TempDir root;
};

// A program that ends with the terminal raw, mouse reporting on, the
// alternate screen shown and the cursor hidden: the next program gets the
// modes karvosh started with, and the prompt echoes what is typed.
TEST_F(KarvoshTerminal, EveryProgramGetsTheModesKarvoshStartedWith) {
    Script("rawexit", "stty raw -echo; printf '\\033[?1049h\\033[?1000h\\033[?25l'; exit 1\n");
    Script("modes", "stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e echo -e isig -e -icanon -e -echo | tr '\\n' ' '; echo END\n");
    PtyKarvosh k(root, {});
    ASSERT_TRUE(k.waitFor("C:\\MENU>")) << k.output();
    k.type("rawexit\r");
    ASSERT_TRUE(k.waitFor("C:\\MENU>", 2)) << k.output();
    const std::string reset(host::kChildResetXterm);
    EXPECT_NE(k.output().find("\x1b[?25l" + reset), std::string::npos) << "no reset after the program";
    k.type("modes\r");
    ASSERT_TRUE(k.waitFor("C:\\MENU>", 3)) << k.output();
    EXPECT_NE(k.output().find("isig icanon echo END"), std::string::npos) << k.output();
    k.type("echo typed\r");
    ASSERT_TRUE(k.waitFor("echo typed\r\ntyped")) << k.output();  // echoed as typed, then run
}

// A program killed by a signal after it made the terminal raw with reads
// that never wait: the prompt does not take the empty reads for the end.
TEST_F(KarvoshTerminal, APromptAfterAProgramKilledInRawModeWaitsForTyping) {
    Script("killed", "stty raw -echo min 0 time 0; printf '\\033[?1000h\\033[?25l'; kill -9 $$\n");
    PtyKarvosh k(root, {});
    ASSERT_TRUE(k.waitFor("C:\\MENU>")) << k.output();
    k.type("killed\r");
    ASSERT_TRUE(k.waitFor("C:\\MENU>", 2)) << k.output();
    EXPECT_NE(k.output().rfind(host::kChildResetXterm), std::string::npos);
    k.type("echo alive\r");
    ASSERT_TRUE(k.waitFor("echo alive\r\nalive")) << k.output();
    k.type("exit\r");
    int status = 0;
    ASSERT_TRUE(k.ended(status));
    EXPECT_TRUE(WIFEXITED(status)) << status;
}

// Started on a terminal left raw: reads that return nothing are no end of
// input, and Enter (a CR there) ends a line.
TEST_F(KarvoshTerminal, StartedOnARawTerminalThePromptWaitsForALine) {
    PtyKarvosh k(root, {}, Start::RawTerminal);
    ASSERT_TRUE(k.waitFor("C:\\MENU>")) << k.output();
    k.type("echo still\r");
    ASSERT_TRUE(k.waitFor("still\n")) << k.output();
    k.type("exit\r");
    int status = 0;
    ASSERT_TRUE(k.ended(status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// With SIGHUP ignored (nohup, a shell's trap), a terminal that goes away
// ends karvosh at its prompt and in a batch that loops on PAUSE.
TEST_F(KarvoshTerminal, AHungUpTerminalEndsKarvoshWithHangUpIgnored) {
    WriteText(root / "MENU/LOOP.BAT", "@echo off\r\n:top\r\necho waiting\r\npause\r\ngoto top\r\n");
    const struct {
        std::vector<std::string> args;
        const char* ready;
    } cases[] = {{{}, "C:\\MENU>"}, {{"/C", "LOOP"}, "Press any key"}};
    for (const auto& c : cases) {
        PtyKarvosh k(root, c.args, Start::HangUpIgnored);
        ASSERT_TRUE(k.waitFor(c.ready)) << k.output();
        k.hangUp();
        int status = 0;
        EXPECT_TRUE(k.ended(status)) << c.ready;
    }
}

TEST_F(KarvoshTerminal, TextCrossesInTheLocalesEncoding) {
    WriteText(root / "MENU/BOX.BAT", "@echo off\r\necho \xc9\xcd\xbb caf\x82\r\n");
    PtyKarvosh k(root, {});
    ASSERT_TRUE(k.waitFor("C:\\MENU>")) << k.output();
    k.type("box\r");
    ASSERT_TRUE(k.waitFor("\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 caf\xc3\xa9\r\n")) << k.output();
    ASSERT_TRUE(k.waitFor("C:\\MENU>", 2)) << k.output();
    k.type("echo gr\xc3\xbc\xc3\x9f \xe2\x82\xac!\r");  // the euro sign has no CP437 form
    ASSERT_TRUE(k.waitFor("\r\ngr\xc3\xbc\xc3\x9f !\r\n")) << k.output();
}

}  // namespace
