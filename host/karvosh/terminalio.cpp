#include "terminalio.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "spawn.h"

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
    SpawnRequest spawn;
    spawn.program = request.path;
    spawn.args = request.argv;
    spawn.env = &request.env;
    spawn.dir = request.cwd;
    const SpawnResult spawned = SpawnAndWait(spawn);
    ProgramOutcome outcome;
    outcome.started = spawned.started;
    outcome.status = spawned.status;
    if (!spawned.started) outcome.error = std::strerror(spawned.error);
    return outcome;
}

}  // namespace karvosh
