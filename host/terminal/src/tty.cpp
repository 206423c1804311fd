#include "tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "host/chainterminal.h"
#include "host/fd.h"

namespace host::term {
namespace {

// Signals that end the process: the terminal is given back, then the
// signal is raised again with its default action.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kRestoreMax = 512;

// Everything the signal handlers and the exit hook need, prepared ahead so
// that they only call async-signal-safe functions.
struct Guard {
    int fd = -1;
    termios saved{};
    termios raw{};  // the modes enterRaw set
    char restore[kRestoreMax] = {};
    std::size_t restoreLength = 0;
    volatile std::sig_atomic_t active = 0;  // the terminal is ours and raw
    volatile std::sig_atomic_t resized = 0;
    volatile std::sig_atomic_t continued = 0;
    // The event counter the handlers add to, so that a wait for input ends
    // at once when a signal has come.
    int wakeRead = -1;
    int wakeWrite = -1;
    bool exitHookSet = false;
    bool stackSet = false;
    struct Saved {
        int signal;
        struct sigaction action;
    };
    Saved previous[16] = {};
    int previousCount = 0;
};

Guard guard;
alignas(16) char signalStack[64 * 1024];

bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// True while this process's group has the terminal (or the terminal
// cannot tell). Async-signal-safe.
bool InForeground(int fd) {
    const pid_t foreground = ::tcgetpgrp(fd);
    return foreground <= 0 || foreground == ::getpgrp();
}

// Blocks SIGTTOU while it lives: a process outside the terminal's
// foreground that writes to it or sets its modes is then never stopped.
class TtouBlocked {
public:
    TtouBlocked() {
        sigset_t ttou;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        ::sigprocmask(SIG_BLOCK, &ttou, &old_);
    }
    ~TtouBlocked() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    TtouBlocked(const TtouBlocked&) = delete;
    TtouBlocked& operator=(const TtouBlocked&) = delete;

private:
    sigset_t old_;
};

// Puts the saved modes back and switches off what the restore text
// switches off (mouse reporting, a hidden cursor). A process that has left
// the foreground (the command processor above it was killed, and the shell
// took the terminal back) does so too, since nobody else would, but sets
// the saved modes only where the terminal still has its raw ones: a shell
// that has set modes of its own keeps them; and the input typed since is
// the shell's. There the modes go first: a shell reading the terminal at
// this moment must find them. Async-signal-safe.
void GiveBack(int fd, bool foreground) {
    const TtouBlocked blocked;
    if (foreground) {
        host::WriteAll(fd, guard.restore, guard.restoreLength);
        ::tcflush(fd, TCIFLUSH);
        ::tcsetattr(fd, TCSANOW, &guard.saved);
        return;
    }
    termios now{};
    if (::tcgetattr(fd, &now) == 0 && SameModes(now, guard.raw)) ::tcsetattr(fd, TCSANOW, &guard.saved);
    host::WriteAll(fd, guard.restore, guard.restoreLength);
}

// Async-signal-safe: gives the terminal back once. In the foreground the
// cursor then goes on to a fresh last line, so that the shell's prompt does
// not land in the middle of the old screen.
void RestoreNow() {
    if (!guard.active) return;
    guard.active = 0;
    const bool foreground = InForeground(guard.fd);
    GiveBack(guard.fd, foreground);
    if (foreground) host::WriteAll(guard.fd, kFreshLastLine.data(), kFreshLastLine.size());
}

extern "C" void OnEndingSignal(int sig) {
    RestoreNow();
    // Hand the signal on to whoever had it before (the default action, or
    // a sanitizer's report).
    struct sigaction dfl{};
    dfl.sa_handler = SIG_DFL;
    const struct sigaction* next = &dfl;
    for (int i = 0; i < guard.previousCount; ++i)
        if (guard.previous[i].signal == sig && guard.previous[i].action.sa_handler != SIG_IGN)
            next = &guard.previous[i].action;
    ::sigaction(sig, next, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
}

extern "C" void OnStop(int) {
    int saved = errno;
    RestoreNow();
    ::raise(SIGSTOP);
    errno = saved;
}

void Wake() {
    if (guard.wakeWrite < 0) return;
    int saved = errno;
    const std::uint64_t one = 1;
    ssize_t ignored = ::write(guard.wakeWrite, &one, sizeof one);  // a full counter already wakes
    (void)ignored;
    errno = saved;
}

extern "C" void OnContinue(int) {
    guard.continued = 1;
    Wake();
}
extern "C" void OnResize(int) {
    guard.resized = 1;
    Wake();
}

extern "C" void RestoreAtExit() { RestoreNow(); }

void Install(int sig, void (*handler)(int), bool unlessIgnored, int flags) {
    struct sigaction old{};
    if (::sigaction(sig, nullptr, &old) != 0) return;
    if (unlessIgnored && old.sa_handler == SIG_IGN) return;  // e.g. started under nohup
    struct sigaction act{};
    act.sa_handler = handler;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_ONSTACK | flags;
    if (::sigaction(sig, &act, nullptr) != 0) return;
    if (guard.previousCount < 16) guard.previous[guard.previousCount++] = Guard::Saved{sig, old};
}

void InstallHandlers() {
    if (!guard.stackSet) {
        stack_t current{};
        // Keep an alternate stack someone else (a sanitizer) already set.
        if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
            stack_t st{};
            st.ss_sp = signalStack;
            st.ss_size = sizeof signalStack;
            ::sigaltstack(&st, nullptr);
        }
        guard.stackSet = true;
    }
    guard.previousCount = 0;
    for (int sig : kEndingSignals) Install(sig, OnEndingSignal, true, 0);
    for (int sig : kCrashSignals) Install(sig, OnEndingSignal, false, 0);
    Install(SIGTSTP, OnStop, true, SA_RESTART);
    Install(SIGCONT, OnContinue, false, SA_RESTART);
    Install(SIGWINCH, OnResize, false, SA_RESTART);
    // A write past the file-size limit then fails with an error the program
    // reports, instead of killing it with the terminal still raw.
    Install(SIGXFSZ, SIG_IGN, false, 0);
    if (!guard.exitHookSet) {
        std::atexit(RestoreAtExit);
        std::at_quick_exit(RestoreAtExit);
        guard.exitHookSet = true;
    }
}

void UninstallHandlers() {
    for (int i = guard.previousCount - 1; i >= 0; --i)
        ::sigaction(guard.previous[i].signal, &guard.previous[i].action, nullptr);
    guard.previousCount = 0;
}

}  // namespace

std::unique_ptr<Tty> Tty::Open() {
    if (guard.fd >= 0) return nullptr;
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && ::isatty(STDIN_FILENO)) fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return nullptr;
    termios saved{};
    if (!::isatty(fd) || ::tcgetattr(fd, &saved) != 0) {
        ::close(fd);
        return nullptr;
    }
    // The chain's command processor tells the menu the terminal's modes
    // and the answers still owed, where the last menu left the terminal
    // raw (host/chainterminal.h); the value is for this program only.
    std::optional<OwedTerminal> owed;
    if (const char* value = std::getenv(kOwedVariable)) {
        owed = ParseOwedTerminal(value);
        ::unsetenv(kOwedVariable);
        if (owed && owed->device != TerminalDevice(fd)) owed.reset();
    }
    if (owed) saved = owed->modes;
    guard.fd = fd;
    guard.saved = saved;
    // The handlers wake the input wait through an event counter, which
    // costs half of what a pipe does to make.
    if (const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); wake >= 0) {
        guard.wakeRead = wake;
        guard.wakeWrite = wake;
    }
    InstallHandlers();
    auto tty = std::unique_ptr<Tty>(new Tty(fd, saved));
    if (owed) {
        tty->owed_ = owed->owed;
        tty->askedAt_ = owed->askedAt;
        // The pipe the command processor reads, kept from this program's
        // own children.
        struct stat st {};
        if (owed->reportFd >= 0 && ::fstat(owed->reportFd, &st) == 0 && S_ISFIFO(st.st_mode) &&
            ::fcntl(owed->reportFd, F_SETFD, FD_CLOEXEC) == 0)
            tty->report_.reset(owed->reportFd);
    }
    return tty;
}

Tty::Tty(int fd, const termios& saved) : fd_(fd), saved_(saved) {}

Tty::~Tty() {
    leaveRaw();
    tellOwed();
    UninstallHandlers();
    guard.active = 0;
    guard.fd = -1;
    if (guard.wakeRead >= 0) ::close(guard.wakeRead);
    guard.wakeRead = guard.wakeWrite = -1;
    ::close(fd_);
}

void Tty::enterRaw(std::string_view setup, const std::string& restore) {
    guard.active = 0;
    guard.restoreLength = std::min(restore.size(), kRestoreMax);
    std::memcpy(guard.restore, restore.data(), guard.restoreLength);

    termios t = saved_;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    // Every read here follows a poll that found input, so it does not wait
    // either way. A read with nothing to read waits for a byte, not ends at
    // once as an end of input: a shell that reads the terminal before this
    // program has given it back (the command processor above was killed)
    // waits for a key, by which time the modes are its own again.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    while (::tcsetattr(fd_, TCSANOW, &t) != 0 && errno == EINTR) {
    }
    // As the terminal took them: it may not keep every flag asked for.
    if (::tcgetattr(fd_, &guard.raw) != 0) guard.raw = t;
    raw_ = true;
    guard.active = 1;
    write(setup);
}

std::string Tty::leaveRaw(bool fence) {
    std::string read;
    if (!raw_) return read;
    guard.active = 0;
    raw_ = false;
    // A program that is no longer in the terminal's foreground (its
    // parent died and the shell took the terminal back) sends no status
    // request, whose answer would reach the shell as typed text, and sets
    // no modes over the shell's.
    if (!InForeground(fd_)) {
        GiveBack(fd_, false);
        return read;
    }
    host::WriteAll(fd_, guard.restore, guard.restoreLength);
    // The answers the command processor handed on come before this one's.
    const std::int64_t now = MonotonicMs();
    int wanted = owed_ > 0 && now < askedAt_ + kAnswerTimeoutMs ? owed_ : 0;
    std::int64_t deadline = askedAt_ + kAnswerTimeoutMs;
    if (fence) {
        host::WriteAll(fd_, kStatusRequest.data(), kStatusRequest.size());
        ++wanted;
        deadline = now + kFenceTimeoutMs;
    }
    // Byte by byte, so that nothing after the last answer is taken: that
    // is typed for the next reader.
    std::size_t scanned = 0;
    while (wanted > 0) {
        std::size_t length = 0;
        const std::size_t at = FindStatusAnswer(read, scanned, length);
        if (at != std::string::npos) {
            read.erase(at, length);
            scanned = at;
            --wanted;
            continue;
        }
        const std::int64_t left = deadline - MonotonicMs();
        if (left <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || !(p.revents & POLLIN)) break;
        char byte = 0;
        ssize_t n = ::read(fd_, &byte, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;  // the terminal has gone
        read += byte;
    }
    owed_ = 0;
    // Without flushing: what the user types from here on belongs to the
    // next reader.
    while (::tcsetattr(fd_, TCSANOW, &saved_) != 0 && errno == EINTR) {
    }
    return read;
}

void Tty::leaveRawForChain() {
    if (!raw_) return;
    if (!InForeground(fd_)) {
        leaveRaw();
        return;
    }
    guard.active = 0;
    raw_ = false;
    host::WriteAll(fd_, guard.restore, guard.restoreLength);
    tellOwed();
}

void Tty::statusAnswered() {
    if (owed_ > 0) --owed_;
}

bool Tty::awaitingHandedAnswers() const { return owed_ > 0 && MonotonicMs() < askedAt_ + kAnswerTimeoutMs; }

void Tty::tellOwed() {
    if (report_.get() < 0) return;
    const std::string text = std::to_string(owed_);
    host::WriteAll(report_.get(), text.data(), text.size());
    report_.close();
}

void Tty::write(std::string_view bytes) { host::WriteAll(fd_, bytes.data(), bytes.size()); }

bool Tty::foreground() const { return InForeground(fd_); }

bool Tty::size(int& rows, int& cols) const {
    winsize ws{};
    if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    rows = ws.ws_row;
    cols = ws.ws_col;
    return true;
}

int Tty::signalFd() const { return guard.wakeRead; }

SignalFlags Tty::takeSignals() {
    SignalFlags f;
    // A handler sets its flag before it adds to the counter, and runs to
    // its end before this code goes on: with no flag set the counter is 0.
    if (guard.wakeRead >= 0 && (guard.resized || guard.continued)) {
        std::uint64_t count = 0;
        while (::read(guard.wakeRead, &count, sizeof count) > 0) {
        }
    }
    if (guard.resized) {
        guard.resized = 0;
        f.resized = true;
    }
    if (guard.continued) {
        guard.continued = 0;
        f.continued = true;
    }
    return f;
}

}  // namespace host::term
