#include "host/shellterminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

#include "host/fd.h"
#include "host/terminal_reset.h"

namespace host {
namespace {

// A descriptor a program left non-blocking (the flag belongs to the open
// terminal, shared with every process on it) is made blocking again.
void MakeBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

enum class ByteRead { Byte, End, Interrupted, Failed };

// One byte; a non-blocking descriptor is made blocking first.
ByteRead ReadByte(int fd, char& c, const volatile std::sig_atomic_t* interrupt) {
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n == 1) return ByteRead::Byte;
        if (n == 0) return ByteRead::End;
        if (errno == EINTR) {
            if (interrupt && *interrupt) return ByteRead::Interrupted;
            continue;
        }
        if (errno == EAGAIN) {
            MakeBlocking(fd);
            continue;
        }
        return ByteRead::Failed;
    }
}

// While a pause holds the terminal in raw mode, a signal that ends the process
// first gives the terminal its saved modes back.
termios g_pauseSaved{};
volatile std::sig_atomic_t g_pauseRaw = 0;
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

extern "C" void OnSignalDuringPause(int sig) {
    if (g_pauseRaw) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_pauseSaved);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Raw mode for one key, undone on every way out of the scope.
class RawForOneKey {
public:
    explicit RawForOneKey(const termios& saved) {
        g_pauseSaved = saved;
        struct sigaction act {};
        act.sa_handler = OnSignalDuringPause;
        sigemptyset(&act.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            ::sigaction(kEndingSignals[i], nullptr, &old_[i]);
            if (old_[i].sa_handler == SIG_DFL) ::sigaction(kEndingSignals[i], &act, nullptr);
        }
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
        raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        g_pauseRaw = 1;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    }
    ~RawForOneKey() {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_pauseSaved);
        g_pauseRaw = 0;
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &old_[i], nullptr);
    }
    RawForOneKey(const RawForOneKey&) = delete;
    RawForOneKey& operator=(const RawForOneKey&) = delete;

private:
    struct sigaction old_[std::size(kEndingSignals)] {};
};

volatile std::sig_atomic_t g_interrupted = 0;
extern "C" void OnPromptInterrupt(int) { g_interrupted = 1; }

}  // namespace

// The controlling terminal and the modes it had when the ShellTerminal was made.
struct ShellTerminal::Terminal {
    int fd = -1;  // -1: no terminal
    termios recorded{};
    std::string_view reset;  // empty for a terminal that takes no control sequences
    bool lost = false;

    Terminal() {
        fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && ::isatty(STDIN_FILENO)) fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
        if (fd >= 0 && ::tcgetattr(fd, &recorded) != 0) {
            ::close(fd);
            fd = -1;
        }
        const char* term = std::getenv("TERM");
        const std::string_view name = term ? term : "";
        if (!name.empty() && name != "dumb") reset = ChildResetSequence(IsLinuxConsoleTerm(name));
    }
    ~Terminal() {
        if (fd < 0) return;
        if (foreground()) setRecorded();
        ::close(fd);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // The modes belong to the foreground: this process in the background never
    // changes them under the program or shell that owns the terminal.
    bool foreground() const { return fd >= 0 && ::tcgetpgrp(fd) == ::getpgrp(); }

    void setRecorded() const {
        while (::tcsetattr(fd, TCSANOW, &recorded) != 0 && errno == EINTR) {
        }
    }

    void beforeProgram() const {
        if (foreground()) setRecorded();
    }

    // After a program: the reset text, the recorded modes, descriptors
    // blocking again. What was typed for a program that a signal ended is
    // no command for the prompt: it is dropped.
    void afterProgram(bool signalled) {
        if (!foreground()) return;
        if (!reset.empty() && WriteAll(fd, reset.data(), reset.size()) != 0) lost = true;
        if (signalled) ::tcflush(fd, TCIFLUSH);
        setRecorded();
        for (int std : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            if (::isatty(std)) MakeBlocking(std);
        MakeBlocking(fd);
    }

    bool hungUp() {
        if (lost || fd < 0) return lost;
        pollfd p{fd, 0, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) lost = true;
        return lost;
    }
};

ShellTerminal::ShellTerminal() : terminal_(std::make_unique<Terminal>()) {}

ShellTerminal::~ShellTerminal() = default;

void ShellTerminal::write(std::string_view bytes) {
    // A terminal that hung up fails with EIO for good.
    if (WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()) == EIO) terminal_->lost = true;
}

void ShellTerminal::clearScreen() {
    if (::isatty(STDOUT_FILENO)) write("\x1b[H\x1b[2J");
}

void ShellTerminal::waitKey() {
    termios saved{};
    const bool tty = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    std::optional<RawForOneKey> raw;
    if (tty) raw.emplace(saved);
    char c = 0;
    const ByteRead r = ReadByte(STDIN_FILENO, c, nullptr);
    if (r == ByteRead::Byte && tty) {
        // An arrow or function key sends a sequence: it is one key.
        pollfd p{STDIN_FILENO, POLLIN, 0};
        while (::poll(&p, 1, 30) > 0 && (p.revents & POLLIN)) {
            char more[64];
            if (::read(STDIN_FILENO, more, sizeof more) <= 0) break;
        }
    } else if (r != ByteRead::Byte && tty) {
        terminal_->lost = true;  // a raw read that waits for one byte ends only on a hang-up
    }
}

void CatchInterruptsAtPrompt() {
    struct sigaction act {};
    act.sa_handler = OnPromptInterrupt;
    sigemptyset(&act.sa_mask);
    act.sa_flags = 0;  // no restart: the read at the prompt returns
    ::sigaction(SIGINT, &act, nullptr);
}

void IgnoreJobControlStops() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) ::sigaction(sig, &ignore, nullptr);
}

bool ShellTerminal::interrupted() {
    if (!g_interrupted) return false;
    g_interrupted = 0;
    return true;
}

bool ShellTerminal::lost() { return terminal_->hungUp(); }

LineRead ShellTerminal::readLine(std::string& line, std::size_t maxLength) {
    line.clear();
    g_interrupted = 0;
    bool any = false;
    // A terminal found raw (no line mode) sends Enter as CR.
    termios modes{};
    const bool raw = ::tcgetattr(STDIN_FILENO, &modes) == 0 && !(modes.c_lflag & ICANON);
    for (;;) {
        char c = 0;
        const ByteRead r = ReadByte(STDIN_FILENO, c, &g_interrupted);
        if (r == ByteRead::Interrupted) return LineRead::Interrupted;
        if (r == ByteRead::Failed) {
            if (::isatty(STDIN_FILENO)) terminal_->lost = true;
            break;
        }
        if (r == ByteRead::End) {
            // A terminal in non-canonical mode with nothing to read returns
            // nothing at once: that is no end of input. Wait for a byte.
            termios t{};
            if (::tcgetattr(STDIN_FILENO, &t) != 0 || (t.c_lflag & ICANON)) break;
            pollfd p{STDIN_FILENO, POLLIN, 0};
            const int n = ::poll(&p, 1, -1);
            if (n < 0 && errno == EINTR) {
                if (g_interrupted) return LineRead::Interrupted;
                continue;
            }
            if (n < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                terminal_->lost = true;
                break;
            }
            continue;
        }
        any = true;
        if (c == '\n' || (raw && c == '\r')) break;
        if (line.size() < maxLength) line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any && !terminal_->lost ? LineRead::Line : LineRead::End;
}

SpawnResult ShellTerminal::run(SpawnRequest request) {
    terminal_->beforeProgram();
    request.terminal = terminal_->fd;
    const SpawnResult result = SpawnAndWait(request);
    terminal_->afterProgram(result.signal != 0);
    return result;
}

}  // namespace host
