// The real terminal as a Platform: the grid goes out through the renderer,
// keys and mouse reports come in through the decoder.

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <span>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>

#include "child.h"
#include "clock.h"
#include "environment.h"
#include "host/chainterminal.h"
#include "host/commandmark.h"
#include "host/idlewait.h"
#include "host/keydecoder.h"
#include "host/process.h"
#include "host/renderer.h"
#include "host/terminal.h"
#include "host/terminal_reset.h"
#include "menuwatch.h"
#include "sizenotice.h"
#include "terminfo.h"
#include "tty.h"

namespace host {
namespace {

constexpr std::size_t kMaxKeys = 256;  // keys typed ahead beyond this are dropped
constexpr int kMinRows = Display::kMinRows;

constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// xterm's escape-prefix mode (metaSendsEscape): Alt with a key sends Escape
// and the key, not the key's 8-bit form ("ò" for Alt+R). Its setting is
// saved as the terminal is taken and put back whenever it is given back.
constexpr char kEscapePrefixOn[] = "\x1b[?1036s\x1b[?1036h";
constexpr char kEscapePrefixBack[] = "\x1b[?1036r";

// The Linux console's TIOCLINUX request for the shift state, and the Alt
// bit in it.
constexpr char kTioclGetShiftState = 6;
constexpr int kShiftStateAlt = 1 << 3;

class TerminalPlatform final : public Platform {
public:
    TerminalPlatform(std::unique_ptr<term::Tty> tty, const term::TerminalTraits& traits,
                     const term::TerminfoEntry& entry, std::unique_ptr<DosFs> dos)
        : tty_(std::move(tty)),
          traits_(traits),
          renderer_(RenderMode{traits.utf8, traits.colour, traits.linuxConsole, entry.repaint.repeat,
                               entry.repaint.erase, entry.repaint.backgroundErase}),
          dos_(std::move(dos)),
          menu_(term::MenuWatch::FromEnvironment()) {
        decoder_.setUtf8(traits.utf8);
        decoder_.addKeys(entry.keys);
        decoder_.setEscapeTimeout(traits.escapeTimeoutMs);
        mouse_.setPresent(traits.mouse);
        // A loop that only asks the mouse for its state (a wait for a
        // button release) shows the screen and reads input like a key poll;
        // it waits, a tick at most, only while a button is held.
        mouse_.setInputHook([this] {
            waitForInput(!mouse_.hasQueued() && mouse_.buttonsDown() != 0 ? Sleep::Tick : Sleep::None);
        });
        // The grid takes the terminal's rows; a smaller terminal gets the
        // smallest grid and the size notice until it is large enough.
        int rows = 0, cols = 0;
        if (tty_->size(rows, cols) && rows > kMinRows) display_.resize(rows);
        takeTerminal();
        sendProbe();
        untouched_ = display_.version();
    }

    ~TerminalPlatform() override {
        // A program that wrote nothing into the grid (a start refused
        // before its first screen) leaves the screen as it found it.
        if (display_.version() != untouched_) flush();
        // The line that names a failure, and the prompt after it, go below
        // the screen, not over it. A program that has lost the terminal's
        // foreground (the chain above it has gone) says nothing into a
        // screen that is another's.
        const bool speak = tty_->foreground() || ::isatty(STDERR_FILENO) == 0;
        if (!failure_.empty() && tty_->raw() && tty_->foreground()) tty_->write(term::kFreshLastLine);
        // Under the chain's command processor, what may still be on its
        // way is the command processor's to read, while the next program
        // already starts (host/chainterminal.h); elsewhere it is read here.
        const bool inFlight = fenceNeeded() || tty_->owed() > 0;
        if (inFlight && StartedByCommandProcessor()) tty_->leaveRawForChain();
        else tty_->leaveRaw(fenceNeeded());
        tty_.reset();
        if (!speak) return;
        if (!failure_.empty()) std::fprintf(stderr, "%s: %s\n", term::OwnName().c_str(), failure_.c_str());
        // Said once the terminal is back in line mode, never over the screen.
        if (!dos_->storeProblem().empty())
            std::fprintf(stderr, "%s: %s\n", term::OwnName().c_str(), dos_->storeProblem().c_str());
    }

    Display& display() override { return display_; }

    int displayRows() override {
        service();
        return termRows_;
    }

    bool colourDisplay() override { return traits_.colour; }

    // A terminal's line count cannot be switched: whatever count is asked
    // for, the grid takes the terminal's rows. A terminal below 80 x 24
    // gets the size notice, and this waits until it is large enough (or
    // the terminal is gone, or the user leaves with Esc).
    bool setLineCount(int /*n*/) override {
        service();
        while (tooSmall_ && !lost_) waitForInput(Sleep::Idle);
        if (termRows_ != display_.rows()) {
            display_.resize(termRows_);
            renderer_.invalidate();
        }
        return true;
    }

    void setLeaveWhileSmall(bool allowed) override {
        if (allowed != leaveWhileSmall()) noticeShown_ = false;  // the notice says what Esc does
        Platform::setLeaveWhileSmall(allowed);
    }

    void flush() override {
        service();
        const std::string frame = frameBytes();
        send(frame);
        if (!frame.empty()) pacer_.noteActivity();
    }

    void beep() override { tty_->write("\a"); }

    bool pollKey(KeyEvent& key) override {
        // A key that arrives while this poll waits is left for the next
        // one: the caller asked whether Alt is held before this read, and
        // must be able to ask again before it takes the key.
        const bool hadKey = !keys_.empty();
        waitForInput(hadKey || mouse_.hasQueued() ? Sleep::None : Sleep::Idle);
        mouse_.notePoll();
        if (mouse_.hasQueued()) pacer_.noteActivity();
        mouse_.apply();
        if (!hadKey) return false;
        key = keys_.front();
        keys_.pop_front();
        pacer_.noteActivity();
        return true;
    }

    KeyEvent waitKey() override {
        KeyEvent key;
        while (!pollKey(key)) {
        }
        return key;
    }

    void wakeWithin(int ticks) override {
        wakeBy_ = ticks > 0 ? term::MonotonicMs() + (static_cast<std::int64_t>(ticks) * 86400000 + 1572999) / 1573040 : 0;
    }

    bool altKeyDown() override {
        pump(0);
        if (!keys_.empty() && keys_.front().alt) return true;
        if (traits_.linuxConsole) {
            char arg = kTioclGetShiftState;
            if (::ioctl(tty_->fd(), TIOCLINUX, &arg) == 0) return (arg & kShiftStateAlt) != 0;
        }
        return false;
    }

    MouseDriver& mouse() override { return mouse_; }
    std::uint32_t tickCount() override { return clock_.ticks(); }
    LocalTime localTime() override { return clock_.now(); }
    DosFs& dos() override { return *dos_; }

    bool commandAvailable(const std::string& name) override {
        std::string processor = term::CommandProcessor();
        SearchPlaces places;
        std::size_t slash = processor.rfind('/');
        if (slash != std::string::npos) places.selfDir = slash == 0 ? "/" : processor.substr(0, slash);
        if (const char* path = std::getenv("PATH")) places.path = path;
        return ResolveCommand(*dos_, name, places).has_value();
    }

    ChildResult runCommand(const std::string& commandLine) override {
        flush();
        giveTerminal();
        std::string processor = term::CommandProcessor();
        ChildResult result =
            term::RunAndWait(processor, {processor, "/C", commandLine}, dos_->currentHostDirectory(), tty_->fd());
        // Whatever the child left switched on goes off before the repaint.
        tty_->write(ChildResetSequence(traits_.linuxConsole));
        takeTerminal();
        flush();
        return result;
    }

    void reportFailure(const std::string& line) override {
        if (failure_.empty()) failure_ = line;
    }

private:
    // The bytes that bring the terminal up to the grid, with the mouse
    // pointer drawn over it once the terminal has told where it is.
    std::string frameBytes() {
        if (tooSmall_) {
            if (!noticeShown_) showNotice();
            return {};
        }
        std::string bytes;
        if (wantMouse() && !mouseReporting_ && tty_->raw()) {
            bytes = kMouseOn;
            mouseReporting_ = true;
        }
        PointerOverlay pointer;
        pointer.visible = mouse_.pointerVisible() && mouse_.positionKnown();
        pointer.row = mouse_.pointerRow();
        pointer.col = mouse_.pointerCol();
        bytes += renderer_.frame(display_, pointer);
        return bytes;
    }

    // Nothing is drawn into a terminal whose foreground is another's: the
    // process above this one has gone, and the shell has the screen.
    void send(const std::string& bytes) {
        if (!bytes.empty() && tty_->foreground()) tty_->write(bytes);
    }

    // How long the one wait for input may sleep: not at all, one timer
    // tick (a loop waiting for a button's release), or as long as an idle
    // program may (host/idlewait.h).
    enum class Sleep { None, Tick, Idle };

    // The one place the program waits for input: keys, mouse reports,
    // signals (a resize), the end of a timed loop, the clock's minute.
    // Whatever changed on the grid goes to the terminal first, whoever
    // waits; and a wait that has just sent a changed screen, or that
    // follows a poll which took input, returns at once without sleeping,
    // so that what the caller does next (the clock, a hot key's choice)
    // is drawn and sent before the program sleeps.
    void waitForInput(Sleep sleep) {
        service();
        if (!tooSmall_ && termRows_ != display_.rows()) {
            relayout(termRows_);
            renderer_.invalidate();
        }
        const std::string frame = frameBytes();
        send(frame);
        if (!frame.empty()) pacer_.noteActivity();
        int ms = 0;
        if (sleep != Sleep::None && pacer_.maySleep()) ms = sleep == Sleep::Tick ? kTickMs : idleWaitMs();
        pump(ms);
        if (lost_) throw TerminalLost{lostReason_};
        if (leaveAsked_) {
            leaveAsked_ = false;
            throw LeaveAsked{};
        }
    }

    // Terminals whose entry declares the repeat control do not all repeat
    // every character (tmux repeats ASCII only, and TERM may name another
    // terminal than the one in use). So a probe goes out as soon as the
    // terminal is ours: on row 2, "x" repeated twice, then (on a UTF-8
    // terminal) a shade character repeated twice, a request for the cursor
    // position, and the row erased again. Its answer, a round trip later,
    // tells which repeats the terminal does. Nothing waits for it: until it
    // has come, frames go out without repeats, a form every terminal draws;
    // the frames after it use what it says. The answer is kept in the
    // environment for the programs this one starts (the command processor
    // of the chain, and through it every menu it starts again), which then
    // know it from their first frame and send no probe.
    enum class Probe { None, Sent };
    static constexpr char kRepeatsVariable[] = "KARVO_TERMINAL_REPEATS";
    // Silent: the terminal never answered the probe.
    enum class Repeats { All, Ascii, None, Silent };

    // The answer an earlier program of the chain kept, where it was said
    // of this terminal ("all", "ascii" or "none", a colon, the terminal's
    // device number).
    std::optional<Repeats> keptRepeats() const {
        const char* kept = std::getenv(kRepeatsVariable);
        const std::string device = TerminalDevice();
        if (kept == nullptr || device.empty()) return std::nullopt;
        for (const auto& [name, repeats] : {std::pair{"all", Repeats::All}, {"ascii", Repeats::Ascii},
                                            {"none", Repeats::None}, {"silent", Repeats::Silent}}) {
            std::string value = name;
            value += ':';
            value += device;
            if (value == kept) return repeats;
        }
        return std::nullopt;
    }

    void keepRepeats(Repeats repeats) const {
        const std::string device = TerminalDevice();
        if (device.empty()) return;
        std::string value = repeats == Repeats::All     ? "all"
                            : repeats == Repeats::Ascii ? "ascii"
                            : repeats == Repeats::None  ? "none"
                                                        : "silent";
        value += ':';
        value += device;
        ::setenv(kRepeatsVariable, value.c_str(), 1);
    }

    std::string TerminalDevice() const { return host::TerminalDevice(tty_->fd()); }

    void useRepeats(Repeats repeats) {
        RenderMode mode = renderer_.mode();
        mode.repeat = repeats == Repeats::All || repeats == Repeats::Ascii;
        mode.repeatAsciiOnly = repeats == Repeats::Ascii;
        // From none to some: what was sent still shows right.
        renderer_.setMode(mode, false);
    }

    void sendProbe() {
        if (!renderer_.mode().repeat || !tty_->raw()) return;
        if (const std::optional<Repeats> kept = keptRepeats()) {
            useRepeats(*kept);
            silent_ = *kept == Repeats::Silent;
            return;
        }
        tty_->write(std::string("\x1b[2Hx\x1b[2b") + (traits_.utf8 ? "\xe2\x96\x91\x1b[2b" : "") +
                    "\x1b[6n\r\x1b[2K");
        probe_ = Probe::Sent;
        probeSentAt_ = term::MonotonicMs();
        useRepeats(Repeats::None);
    }

    // A terminal that has left the probe unanswered as long as the fence
    // would wait (or that an earlier program of the chain found so) does
    // not answer in time: the fence at a hand-over would only time out.
    // Where it has sent no mouse report either, there is nothing in flight
    // to read up to one, and the hand-over does not wait. A silent terminal
    // that does report the mouse keeps the fence's wait, which reads what
    // comes meanwhile. Unanswered for a second, the finding goes to the
    // programs started from here.
    static constexpr int kSilentForChainMs = 1000;
    bool silentTerminal() {
        if (probe_ != Probe::Sent) return silent_;
        const std::int64_t waited = term::MonotonicMs() - probeSentAt_;
        if (waited >= term::Tty::kFenceTimeoutMs) silent_ = true;
        if (waited >= kSilentForChainMs) keepRepeats(Repeats::Silent);
        return silent_;
    }

    bool fenceNeeded() {
        if (!mouseReporting_ && probe_ != Probe::Sent) return false;
        return !(silentTerminal() && !sawMouse_);
    }

    void probeAnswered(const CursorReport& at) {
        if (probe_ != Probe::Sent || at.row != 2) return;
        // The column the probe ended at: every repeat done, ASCII ones only,
        // or none.
        const int all = traits_.utf8 ? 7 : 4, ascii = 5, none = traits_.utf8 ? 3 : 2;
        silent_ = false;
        Repeats repeats;
        if (at.col == all) repeats = Repeats::All;
        else if (at.col == ascii && traits_.utf8) repeats = Repeats::Ascii;
        else if (at.col == none) repeats = Repeats::None;
        else return;
        probe_ = Probe::None;
        useRepeats(repeats);
        keepRepeats(repeats);
    }

    // How long a poll that found nothing may wait (host/idlewait.h).
    int idleWaitMs() {
        const bool busy = mouse_.buttonsDown() != 0 || decoder_.buttons() != 0 || mouse_.hasQueued();
        int wait = IdleWaitMs(busy, clock_.msIntoMinute());
        if (wakeBy_ != 0) {  // a timed loop runs until then
            const std::int64_t left = wakeBy_ - term::MonotonicMs();
            if (left <= 0) wakeBy_ = 0;
            else wait = static_cast<int>(std::min<std::int64_t>(wait, left + 1));
        }
        return wait;
    }

    // Mouse reports are asked for once the program has reset the mouse, so
    // that a keyboard-only program leaves the terminal's own selection alone.
    bool wantMouse() const { return traits_.mouse && mouse_.inUse(); }

    std::string restoreText() const {
        return std::string(traits_.mouse ? kMouseOff : "") + (traits_.linuxConsole ? "" : kEscapePrefixBack) +
               renderer_.resetSequence();
    }

    // The terminal becomes ours: raw mode, mouse reporting, a full repaint
    // at the next flush.
    void takeTerminal() {
        mouseReporting_ = wantMouse();
        // The Linux console sends Alt as an Escape prefix already.
        const std::string setup = std::string(traits_.linuxConsole ? "" : kEscapePrefixOn) + (mouseReporting_ ? kMouseOn : "");
        tty_->enterRaw(setup, restoreText());
        renderer_.invalidate();
        checkSize();
    }

    // The terminal goes back to its ordinary state for a child program.
    void giveTerminal() {
        const std::string late = tty_->leaveRaw(fenceNeeded());
        mouseReporting_ = false;
        // Keys typed before the terminal stopped reporting the mouse are
        // kept; the reports it sent until then are dropped. The probe's
        // answer, where it came only now, still counts: the child learns
        // it from the environment.
        for (const InputEvent& e : decoder_.feed(late, term::MonotonicMs())) {
            if (e.kind == InputEvent::Kind::Key && keys_.size() < kMaxKeys) keys_.push_back(e.key);
            if (e.kind == InputEvent::Kind::Cursor) probeAnswered(e.cursor);
        }
        // A button held when the child started is released by the time it
        // ends, but the release went to the child.
        if (decoder_.buttons() != 0) mouse_.queueReport(mouse_.pointerRow(), mouse_.pointerCol(), 0);
        decoder_.reset();
        // Where the pointer is when the child ends, only the terminal's
        // next report tells.
        mouse_.forgetPosition();
    }

    // Input has ended for good; the next wait for input says so.
    void lose(const std::string& reason) {
        if (!lost_) lostReason_ = reason;
        lost_ = true;
    }

    // Looks at what the signal handlers noted.
    void service() {
        term::SignalFlags flags = tty_->takeSignals();
        if (flags.continued && tty_->raw()) takeTerminal();
        else if (flags.continued) checkSize();
        if (flags.resized) {
            // Terminals rearrange their content when resized: draw it all.
            renderer_.invalidate();
            checkSize();
        }
    }

    void checkSize() {
        int rows = 0, cols = 0;
        if (!tty_->size(rows, cols)) {  // a terminal that cannot tell is taken to fit
            rows = display_.rows();
            cols = Display::kColumns;
        }
        termRows_ = rows;
        termCols_ = cols;
        const bool small = cols < Display::kColumns || rows < kMinRows;
        if (small != tooSmall_) {
            tooSmall_ = small;
            noticeShown_ = false;
            if (!small) renderer_.invalidate();
        } else if (small) {
            noticeShown_ = false;  // a new size to name
        }
    }

    // The notice of a terminal too small for the program (sizenotice.h).
    void showNotice() {
        const std::vector<std::string> lines = term::SizeNotice(termCols_, termRows_, leaveWhileSmall());
        // The cursor waits on the next line, so that anything written after
        // the program has ended (a failure's line, the shell's prompt)
        // starts a line of its own.
        std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
        for (const std::string& line : lines) out += line + "\r\n";
        send(out);
        noticeShown_ = true;
        renderer_.invalidate();
    }

    // Reads what the terminal sent, waiting up to waitMs for something
    // when nothing is queued yet. The wait also ends when held-back bytes
    // fall due, when a signal has come (the caller looks at it next), and
    // when input ends for good: the terminal hung up or failed, or the
    // menu program this one serves has ended.
    void pump(int waitMs) {
        const std::int64_t deadline = term::MonotonicMs() + waitMs;
        for (;;) {
            std::int64_t now = term::MonotonicMs();
            deliver(decoder_.flushTimeout(now));
            const bool have = !keys_.empty() || mouse_.hasQueued() || leaveAsked_;
            int timeout = have ? 0 : static_cast<int>(std::max<std::int64_t>(0, deadline - now));
            int due = decoder_.msUntilTimeout(now);
            if (due >= 0 && due < timeout) timeout = due;
            if (lost_) return;
            pollfd p[3] = {{tty_->fd(), POLLIN, 0}, {tty_->signalFd(), POLLIN, 0}, {menu_.fd(), POLLIN, 0}};
            int r = ::poll(p, 3, timeout);
            if (r < 0) {
                if (errno != EINTR) lose(std::string("terminal: ") + std::strerror(errno));
                return;  // a signal: the caller looks at it next
            }
            if (r == 0) {
                if (have || term::MonotonicMs() >= deadline) return;
                continue;  // held-back bytes are due
            }
            if (p[1].revents) return;
            if (p[2].revents) {
                lose("the menu program has ended");
                return;
            }
            if (!(p[0].revents & POLLIN)) {
                lose("terminal: hung up");
                return;
            }
            if (!readInput()) return;
        }
    }

    // One read of what the terminal sent, decoded; false when nothing
    // came (a signal) or input has ended.
    bool readInput() {
        char buf[4096];
        ssize_t n = ::read(tty_->fd(), buf, sizeof buf);
        if (n > 0) {
            deliver(decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), term::MonotonicMs()));
            return true;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
        lose(n == 0 ? std::string("terminal: end of input") : std::string("terminal: ") + std::strerror(errno));
        return false;
    }

    // What the command processor handed on answers for: what comes before
    // them was sent to the menu before this one (mouse reports, answers to
    // its questions, keys typed for it) and is dropped, up to the last of
    // them in what was read; all of it while they are still on their way
    // (for a terminal that does not answer, not for longer than it is
    // given to).
    std::span<const InputEvent> AfterHandedAnswers(const std::vector<InputEvent>& events) {
        std::size_t from = 0;
        for (std::size_t i = 0; i < events.size() && tty_->owed() > 0; ++i) {
            if (events[i].kind != InputEvent::Kind::Status) continue;
            tty_->statusAnswered();
            from = i + 1;
        }
        if (tty_->awaitingHandedAnswers()) from = events.size();
        return std::span<const InputEvent>(events).subspan(from);
    }

    void deliver(const std::vector<InputEvent>& events) {
        std::vector<MouseReport> moves;
        for (const InputEvent& e : AfterHandedAnswers(events)) {
            if (tooSmall_ && e.kind != InputEvent::Kind::Cursor) {
                // Nothing acts on a screen the user cannot see, but Esc
                // leaves where the program allows it.
                const bool esc = e.kind == InputEvent::Kind::Key && e.key.ch == 27 && !e.key.alt;
                if (esc && leaveWhileSmall()) leaveAsked_ = true;
                continue;
            }
            if (e.kind == InputEvent::Kind::Key) {
                if (keys_.size() < kMaxKeys) keys_.push_back(e.key);
                continue;
            }
            if (e.kind == InputEvent::Kind::Cursor) {
                probeAnswered(e.cursor);
                continue;
            }
            if (e.kind == InputEvent::Kind::Status) {
                tty_->statusAnswered();
                continue;
            }
            // No screen can take it: a field, the only place where
            // characters are typed, would have dropped it unheard.
            if (e.kind == InputEvent::Kind::Untypable) {
                beep();
                continue;
            }
            sawMouse_ = true;
            // A run of moves with the same buttons down keeps only its end.
            int before = moves.size() >= 2 ? moves[moves.size() - 2].buttons : lastButtons_;
            if (!moves.empty() && moves.back().buttons == e.mouse.buttons && before == e.mouse.buttons)
                moves.back() = e.mouse;
            else
                moves.push_back(e.mouse);
        }
        for (const MouseReport& m : moves) mouse_.queueReport(m.row, m.col, m.buttons);
        if (!moves.empty()) lastButtons_ = moves.back().buttons;
    }

    std::unique_ptr<term::Tty> tty_;
    term::TerminalTraits traits_;
    bool mouseReporting_ = false;
    Display display_{kMinRows};
    MouseDriver mouse_;
    KeyDecoder decoder_;
    Renderer renderer_;
    std::unique_ptr<DosFs> dos_;
    term::MenuWatch menu_;
    term::TickClock clock_;
    std::deque<KeyEvent> keys_;
    InputPacer pacer_;
    Probe probe_ = Probe::None;
    std::int64_t probeSentAt_ = 0;  // monotonic ms
    bool silent_ = false;           // the terminal does not answer
    bool sawMouse_ = false;         // the terminal has sent a mouse report
    std::int64_t wakeBy_ = 0;  // monotonic ms a timed loop runs until; 0 none
    int termRows_ = kMinRows, termCols_ = Display::kColumns;
    bool tooSmall_ = false;
    bool noticeShown_ = false;
    bool leaveAsked_ = false;  // Esc while too small: the next wait throws LeaveAsked
    bool lost_ = false;
    std::string lostReason_;
    int lastButtons_ = 0;
    std::string failure_;
    std::uint64_t untouched_ = 0;  // the grid's version before the program wrote into it
};

}  // namespace

std::unique_ptr<Platform> OpenTerminalPlatform(std::string& error) {
    std::unique_ptr<DosFs> dos = DosFs::OpenHere(error);
    if (!dos) return nullptr;
    std::unique_ptr<term::Tty> tty = term::Tty::Open();
    if (!tty) {
        error = "no terminal";
        return nullptr;
    }
    const term::TerminfoEntry entry = term::ReadTerminfo(tty->fd());
    error = term::KindProblem(entry, std::getenv("TERM"));
    if (!error.empty()) return nullptr;
    return std::make_unique<TerminalPlatform>(std::move(tty), term::DetectTraits(), entry, std::move(dos));
}

}  // namespace host
