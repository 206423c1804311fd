/*
 * Carries the command processor's terminal traffic on the standard descriptors and turns a program
 * request into a blocking spawn. Output goes through one write loop, a pause reads one key under a
 * scoped raw mode, and the prompt reads its line byte by byte. Signal handlers share file-level
 * state with this code: the saved modes and raw flag serve the pause, the interrupt flag serves
 * the prompt. CatchInterruptsAtPrompt must have run before Ctrl+C can set that interrupt flag.
 */
#include "terminalio.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <optional>

#include "spawn.h"

namespace karvosh {
namespace {

// A short write advances past the bytes taken and goes on; an error other than EINTR drops the
// rest unreported.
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

// While PAUSE holds the terminal in raw mode, a signal that ends karvosh
// first gives the terminal its saved modes back.
termios g_pauseSaved{};
volatile std::sig_atomic_t g_pauseRaw = 0;
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The signal is blocked while its handler runs, so the raised one takes its default action, ending
// the process, once this returns.
extern "C" void OnSignalDuringPause(int sig) {
    if (g_pauseRaw) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_pauseSaved);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Raw mode for one key, undone on every way out of the scope.
class RawForOneKey {
public:
    explicit RawForOneKey(const termios& saved) {
        // Filled before any handler is installed, since the handler reads it.
        g_pauseSaved = saved;
        struct sigaction act {};
        act.sa_handler = OnSignalDuringPause;
        sigemptyset(&act.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            ::sigaction(kEndingSignals[i], nullptr, &old_[i]);
            // Only default actions are replaced: an ignored signal stays ignored, and a prompt's
            // SIGINT handler stays in place.
            if (old_[i].sa_handler == SIG_DFL) ::sigaction(kEndingSignals[i], &act, nullptr);
        }
        termios raw = saved;
        // Without ISIG, Ctrl+C arrives as an ordinary byte and ends the pause like any key.
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
        raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        // Set before the mode changes, so a signal between the two steps still restores the
        // terminal.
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

}  // namespace

void TerminalIo::write(const std::string& text) { WriteFd(STDOUT_FILENO, text.data(), text.size()); }

void TerminalIo::clearScreen() {
    if (::isatty(STDOUT_FILENO)) write("\x1b[H\x1b[2J");
}

void TerminalIo::waitKey() {
    termios saved{};
    const bool tty = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    std::optional<RawForOneKey> raw;
    if (tty) raw.emplace(saved);
    char c = 0;
    if (ReadByte(STDIN_FILENO, c) && tty) {
        // An arrow or function key sends a sequence: it is one key.
        pollfd p{STDIN_FILENO, POLLIN, 0};
        // Each chunk restarts the 30 ms wait; the key is over once the input stays quiet that
        // long.
        while (::poll(&p, 1, 30) > 0 && (p.revents & POLLIN)) {
            char more[64];
            if (::read(STDIN_FILENO, more, sizeof more) <= 0) break;
        }
    }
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

bool TerminalIo::interrupted() {
    if (!g_interrupted) return false;
    // Asking clears the flag, so one Ctrl+C is reported once.
    g_interrupted = 0;
    return true;
}

LineRead ReadInputLine(std::string& line) {
    line.clear();
    g_interrupted = 0;
    bool any = false;
    for (;;) {
        char c = 0;
        // Single-byte reads leave whatever follows the newline for the next reader of standard
        // input, such as a started program.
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
    // A bare newline is an empty Line; "abc" cut off by the end of input is still a Line, and the
    // next read gives End.
    return any ? LineRead::Line : LineRead::End;
}

ProgramOutcome RunProgram(const ProgramRequest& request) {
    SpawnRequest spawn;
    spawn.program = request.path;
    spawn.args = request.argv;
    // Borrowed, not copied: request outlives the blocking call below.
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
