#include "host/shellterminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "host/chainterminal.h"
#include "host/commandmark.h"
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
    // Status reports asked for after a program left the terminal raw and
    // not yet answered (host/chainterminal.h); while there are any, the
    // terminal stays raw, so that nothing that comes is echoed.
    int owed = 0;
    std::int64_t askedAt = 0;
    // The modes the terminal is held in meanwhile: input as the program
    // left it (raw), output as recorded, so that what a program writes in
    // the background comes out as it should.
    termios settling{};

    Terminal() {
        fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && ::isatty(STDIN_FILENO)) fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
        // Started by a command processor that still reads up to the
        // answers of the terminal, in the background meanwhile: the modes
        // are recorded once it has given this one the terminal, in the
        // chain's modes (not the raw ones it holds the terminal in until
        // then).
        if (fd >= 0 && !foreground() && StartedByCommandProcessor()) WaitForTheForeground();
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
        if (foreground()) {
            settle(-1);
            setRecorded();
        }
        ::close(fd);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // The modes belong to the foreground: this process in the background never
    // changes them under the program or shell that owns the terminal.
    bool foreground() const { return fd >= 0 && ::tcgetpgrp(fd) == ::getpgrp(); }

    // Until this process is in the foreground, while the parent's group
    // holds it: no longer than the parent gives the terminal to answer,
    // and a little more.
    void WaitForTheForeground() const {
        const std::int64_t until = MonotonicMs() + kAnswerTimeoutMs + 100;
        const pid_t parentGroup = ::getpgid(::getppid());
        while (!foreground() && ::tcgetpgrp(fd) == parentGroup && MonotonicMs() < until) {
            const timespec step{0, 1000000};
            ::nanosleep(&step, nullptr);
        }
    }

    static bool SameModes(const termios& a, const termios& b) {
        return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
               std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
    }

    void setRecorded() const {
        while (::tcsetattr(fd, TCSANOW, &recorded) != 0 && errno == EINTR) {
        }
    }

    void beforeProgram() const {
        if (foreground()) setRecorded();
    }

    // Reads what the terminal sends up to the answers owed, byte by byte
    // (what comes after them is typed for the next reader), until they
    // have come or the terminal has been given kAnswerTimeoutMs since the
    // last request; what comes before them is dropped. Then the chain's
    // modes are set again. With childEnded (a descriptor readable once a
    // program that runs meanwhile has ended) it returns early, false, when
    // that program ends first; the answers are still owed then. Modes that
    // such a program set meanwhile (one that ignores the stop it would get
    // for it in the background) are its own, and left as they are.
    bool settle(int childEnded) {
        std::string seen;
        while (owed > 0) {
            const std::int64_t left = askedAt + kAnswerTimeoutMs - MonotonicMs();
            if (left <= 0) break;  // a terminal that does not answer
            pollfd p[2] = {{fd, POLLIN, 0}, {childEnded, POLLIN, 0}};
            const int r = ::poll(p, childEnded >= 0 ? 2 : 1, static_cast<int>(left));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            if (childEnded >= 0 && (p[1].revents & POLLIN)) return false;
            if (!(p[0].revents & POLLIN)) {
                lost = true;
                break;
            }
            char byte = 0;
            const ssize_t n = ::read(fd, &byte, 1);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {
                lost = true;
                break;
            }
            seen += byte;
            std::size_t length = 0;
            if (FindStatusAnswer(seen, 0, length) != std::string::npos) {
                --owed;
                seen.clear();
            } else if (seen.size() > 64 && seen.find('\x1b', seen.size() - 16) == std::string::npos) {
                seen.clear();  // only the end can begin an answer
            }
        }
        owed = 0;
        termios now{};
        if (childEnded < 0 || (::tcgetattr(fd, &now) == 0 && SameModes(now, settling))) setRecorded();
        return true;
    }

    // After a program: the reset text, the recorded modes, descriptors
    // blocking again. What was typed for a program that a signal ended is
    // no command for the prompt: it is dropped. A full-screen program of
    // the chain (the menu, the File Location Service) that left the
    // terminal raw had things on their way to it (host/chainterminal.h):
    // the terminal stays raw, and a status report is asked for, whose
    // answer comes after all of them. So does any other program that had
    // the terminal and left it raw (one that ended by a signal, or a shell
    // that became the menu by exec): what it asked for may still come.
    void afterProgram(bool signalled, bool ours) {
        if (!foreground()) return;
        termios now{};
        const bool leftRaw = ::tcgetattr(fd, &now) == 0 && RawModes(now) && (ours || (owed == 0 && !RawModes(recorded)));
        if (!reset.empty() && WriteAll(fd, reset.data(), reset.size()) != 0) lost = true;
        if (signalled) ::tcflush(fd, TCIFLUSH);
        if (leftRaw && !reset.empty()) {
            if (WriteAll(fd, kStatusRequest.data(), kStatusRequest.size()) != 0) lost = true;
            ++owed;
            askedAt = MonotonicMs();
            settling = now;
            settling.c_oflag = recorded.c_oflag;
            while (::tcsetattr(fd, TCSANOW, &settling) != 0 && errno == EINTR) {
            }
        }
        if (owed == 0) setRecorded();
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
    // Text the command processor writes comes after the answers owed, in
    // the recorded modes.
    if (terminal_->owed > 0 && terminal_->foreground()) terminal_->settle(-1);
    // A terminal that hung up fails with EIO for good.
    if (WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()) == EIO) terminal_->lost = true;
}

void ShellTerminal::clearScreen() {
    if (::isatty(STDOUT_FILENO)) write("\x1b[H\x1b[2J");
}

void ShellTerminal::waitKey() {
    if (terminal_->owed > 0 && terminal_->foreground()) terminal_->settle(-1);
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
    if (terminal_->owed > 0 && terminal_->foreground()) terminal_->settle(-1);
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
    Terminal& t = *terminal_;
    request.terminal = t.fd;
    std::vector<std::string> env;
    Fd report, reportEnd;
    int handed = 0;
    const bool ours = IsFullScreenProgramOfTheChain(request.program);
    if (t.owed > 0 && t.foreground()) {
        if (ours) {
            // The menu (or the File Location Service) takes the terminal
            // raw, as the last one left it, and the answers still owed:
            // its key decoder drops them.
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) == 0) {
                report.reset(ends[0]);
                reportEnd.reset(ends[1]);
            }
            OwedTerminal owed{TerminalDevice(t.fd), t.owed, t.askedAt, reportEnd.get(), t.recorded};
            if (request.env != nullptr) {
                env = *request.env;
            } else {
                for (char** e = ProcessEnvironment(); *e != nullptr; ++e) env.emplace_back(*e);
            }
            const std::string name = std::string(kOwedVariable) + "=";
            std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
            env.push_back(name + OwedTerminalValue(owed));
            request.env = &env;
            request.keepOpen = reportEnd.get();
            handed = t.owed;
            t.owed = 0;
        } else {
            // Started at once, but in the background until the answers
            // have come: it cannot read what they bring with them.
            request.whileInBackground = [&t](int childEnded) { return t.settle(childEnded); };
        }
    } else {
        t.beforeProgram();
    }
    const SpawnResult result = SpawnAndWait(request);
    if (handed > 0) {
        // What the program did not read is owed still; one that could not
        // say (it never started, or crashed) read none of it.
        reportEnd.close();
        char text[16] = {};
        const ssize_t n = report.get() >= 0 ? ::read(report.get(), text, sizeof text - 1) : -1;
        const int left = n > 0 ? std::atoi(text) : handed;
        if (left > 0) t.owed += std::min(left, handed);
    }
    t.afterProgram(result.signal != 0, ours);
    return result;
}

}  // namespace host
