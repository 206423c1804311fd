#include "terminalio.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace karvosh {
namespace {

void WriteFd(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

bool ReadByte(int fd, char& c) {
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

}  // namespace

void TerminalIo::write(const std::string& text) { WriteFd(STDOUT_FILENO, text.data(), text.size()); }

void TerminalIo::clearScreen() {
    if (::isatty(STDOUT_FILENO)) write("\x1b[H\x1b[2J");
}

void TerminalIo::waitKey() {
    termios saved{};
    const bool tty = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
        raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    }
    char c = 0;
    if (ReadByte(STDIN_FILENO, c) && tty) {
        // An arrow or function key sends a sequence: it is one key.
        pollfd p{STDIN_FILENO, POLLIN, 0};
        while (::poll(&p, 1, 30) > 0 && (p.revents & POLLIN)) {
            char more[64];
            if (::read(STDIN_FILENO, more, sizeof more) <= 0) break;
        }
    }
    if (tty) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
}

namespace {
volatile std::sig_atomic_t g_interrupted = 0;
extern "C" void OnPromptInterrupt(int) { g_interrupted = 1; }
}  // namespace

void CatchInterruptsAtPrompt() {
    struct sigaction act {};
    act.sa_handler = OnPromptInterrupt;
    sigemptyset(&act.sa_mask);
    act.sa_flags = 0;  // no restart: the read at the prompt returns
    ::sigaction(SIGINT, &act, nullptr);
}

LineRead ReadInputLine(std::string& line) {
    line.clear();
    g_interrupted = 0;
    bool any = false;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) {
            if (g_interrupted) return LineRead::Interrupted;
            continue;
        }
        if (n != 1) break;
        any = true;
        if (c == '\n') break;
        line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any ? LineRead::Line : LineRead::End;
}

ProgramOutcome RunProgram(const ProgramRequest& request) {
    ProgramOutcome outcome;
    std::vector<char*> argv;
    for (const std::string& a : request.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : request.env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        outcome.error = std::strerror(errno);
        return outcome;
    }
    struct sigaction ignore {}, oldInt {}, oldQuit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGQUIT, SIG_DFL);
        int err = 0;
        if (::chdir(request.cwd.c_str()) != 0) {
            err = errno;
        } else {
            ::execve(request.path.c_str(), argv.data(), envp.data());
            err = errno;
        }
        WriteFd(report[1], reinterpret_cast<const char*>(&err), sizeof err);
        ::_exit(127);
    }
    ::close(report[1]);
    if (pid < 0) {
        outcome.error = std::strerror(errno);
    } else {
        int err = 0;
        ssize_t n;
        do n = ::read(report[0], &err, sizeof err);
        while (n < 0 && errno == EINTR);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (n == static_cast<ssize_t>(sizeof err)) {
            outcome.error = std::strerror(err);
        } else {
            outcome.started = true;
            outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    ::close(report[0]);
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    return outcome;
}

}  // namespace karvosh
