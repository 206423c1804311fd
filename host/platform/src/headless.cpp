#include "host/headless.h"

#include <algorithm>
#include <utility>

#include "host/scancodes.h"

namespace host {
namespace {

constexpr std::uint32_t kTicksPerDay = 1573040;

std::uint32_t TicksOf(const LocalTime& t) {
    long seconds = t.hour * 3600L + t.minute * 60L + t.second;
    return static_cast<std::uint32_t>(seconds * static_cast<long>(kTicksPerDay) / 86400L);
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(Options options)
    : options_(std::move(options)), display_(options_.rows), time_(options_.time) {
    ticks_ = options_.ticks != 0 ? options_.ticks : TicksOf(time_);
    mouse_.setPresent(options_.mouse);
    // A loop that only asks the mouse for its state (a wait for a button
    // release) waits like a key poll while a button is held.
    mouse_.setInputHook([this] {
        followSize();
        pump();
        if (!mouse_.hasQueued() && mouse_.buttonsDown() != 0) advance();
    });
    DriveMap drives = options_.drives;
    if (drives.empty()) drives.try_emplace('C', "/");
    dos_ = std::make_unique<DosFs>(drives, options_.hostDir);
}

HeadlessPlatform::~HeadlessPlatform() = default;

void HeadlessPlatform::key(std::uint8_t ch) { script_.push_back(KeyEvent{ch, 0, false}); }

void HeadlessPlatform::keys(const std::string& text) {
    for (unsigned char c : text) key(c);
}

void HeadlessPlatform::extended(std::uint8_t scan, bool alt) { script_.push_back(KeyEvent{0, scan, alt}); }

void HeadlessPlatform::alt(char c) {
    script_.push_back(KeyEvent{0, AltScanOf(c), true});
}

void HeadlessPlatform::mouseAt(int row, int col, int buttons) { script_.push_back(MouseEvent{row, col, buttons}); }

void HeadlessPlatform::click(int row, int col, int button) {
    mouseAt(row, col, button);
    idle(1);
    mouseAt(row, col, 0);
    idle(1);
}

void HeadlessPlatform::idle(int ticks) {
    if (ticks > 0) script_.push_back(Idle{ticks});
}

void HeadlessPlatform::resizeTo(int rows, int columns) { script_.push_back(Resize{rows, columns}); }

bool HeadlessPlatform::scriptDone() const { return script_.empty() && keys_.empty(); }

void HeadlessPlatform::setTime(const LocalTime& t) {
    time_ = t;
    ticks_ = TicksOf(t);
}

// The terminal changes size; the next wait for input lays the screen out
// again for it, or, below 80 x 24, drops what is typed until it is larger.
void HeadlessPlatform::setDisplaySize(int rows, int columns) {
    options_.rows = rows;
    options_.columns = columns;
}

bool HeadlessPlatform::tooSmall() const {
    return options_.columns < Display::kColumns || options_.rows < Display::kMinRows;
}

void HeadlessPlatform::followSize() {
    if (!tooSmall() && options_.rows != display_.rows()) relayout(options_.rows);
}

std::string HeadlessPlatform::rowText(int row) const {
    std::string s;
    for (int c = 1; c <= Display::kColumns; ++c) s += static_cast<char>(display_.at(row, c).ch);
    return s;
}

// Any line count leaves the grid at the display's rows, as on a terminal.
// A display below 80 x 24 stands for a terminal the user enlarges at once
// to the smallest size the programs take.
bool HeadlessPlatform::setLineCount(int /*n*/) {
    constexpr int kMinRows = Display::kMinRows;
    const int rows = options_.columns < Display::kColumns ? kMinRows : std::max(options_.rows, kMinRows);
    display_.resize(rows);
    return true;
}

// Moves script events into the key and mouse queues up to the next idle
// marker; keys and mouse reports that come together arrive in one read.
void HeadlessPlatform::pump() {
    while (!script_.empty()) {
        Event& e = script_.front();
        if (auto* k = std::get_if<KeyEvent>(&e)) {
            // Below 80 x 24 nothing acts on the screen, but Esc leaves where
            // the program allows it.
            if (!tooSmall()) keys_.push_back(*k);
            else if (k->ch == 27 && !k->alt && leaveWhileSmall()) {
                script_.pop_front();
                throw LeaveAsked{};
            }
        } else if (auto* m = std::get_if<MouseEvent>(&e)) {
            if (!tooSmall()) mouse_.queueReport(m->row, m->col, m->buttons);
        } else if (auto* r = std::get_if<Resize>(&e)) {
            // The next wait lays the screen out for it, before what follows.
            setDisplaySize(r->rows, r->columns);
            script_.pop_front();
            break;
        } else {
            break;
        }
        script_.pop_front();
    }
}

// One poll that found nothing: it waits as the terminal would. While the
// script says that time passes without input, the wait lasts as long as
// the terminal's would (a tick while a button is held, else up to the
// clock's next minute, never past what a timed loop stated), within the
// time the script allows; a program that waits after the script has ended
// counts its polls one tick each.
void HeadlessPlatform::advance() {
    std::uint32_t step = 1;
    Idle* idle = script_.empty() ? nullptr : std::get_if<Idle>(&script_.front());
    if (idle) {
        const bool busy = mouse_.buttonsDown() != 0 || mouse_.hasQueued();
        step = std::min<std::uint32_t>(IdleWaitTicks(busy, ticks_), static_cast<std::uint32_t>(idle->ticks));
        if (wakeLeft_ > 0) step = std::min(step, wakeLeft_);
        idle->ticks -= static_cast<int>(step);
        if (idle->ticks <= 0) script_.pop_front();
        idlePolls_ = 0;
        ++idleWaits;
    }
    wakeLeft_ = wakeLeft_ > step ? wakeLeft_ - step : 0;
    ticks_ = (ticks_ + step) % kTicksPerDay;
    long seconds = static_cast<long>(ticks_) * 86400L / static_cast<long>(kTicksPerDay);
    time_.hour = static_cast<int>(seconds / 3600);
    time_.minute = static_cast<int>(seconds / 60 % 60);
    time_.second = static_cast<int>(seconds % 60);
    if (idle) return;
    if (script_.empty() && !mouse_.hasQueued() && ++idlePolls_ > options_.idleLimit)
        throw ScriptExhausted{"the program waits for input after the script ended"};
}

// What a terminal would show of the grid: its cells and its cursor.
std::vector<Cell> HeadlessPlatform::shownScreen(const Display& d) {
    std::vector<Cell> cells = d.cells();
    cells.push_back(Cell{static_cast<std::uint8_t>(d.cursorVisible() ? d.cursorRow() : 0),
                         static_cast<std::uint8_t>(d.cursorCol())});
    return cells;
}

bool HeadlessPlatform::pollKey(KeyEvent& key) {
    followSize();
    mouse_.notePoll();
    pump();
    if (mouse_.hasQueued()) pacer_.noteActivity();
    mouse_.apply();
    if (display_.version() != shownVersion_) {  // a changed screen goes out
        shownVersion_ = display_.version();
        if (shownScreen(display_) != shown_) {
            shown_ = shownScreen(display_);
            pacer_.noteActivity();
        }
    }
    if (!keys_.empty()) {
        key = keys_.front();
        keys_.pop_front();
        idlePolls_ = 0;
        pacer_.noteActivity();
        return true;
    }
    ++flushes;
    // Right after input or a changed screen a poll takes no time, as the
    // terminal's does not sleep then.
    if (pacer_.maySleep()) advance();
    return false;
}

KeyEvent HeadlessPlatform::waitKey() {
    KeyEvent k;
    while (!pollKey(k)) {
    }
    return k;
}

bool HeadlessPlatform::altKeyDown() {
    pump();
    return !keys_.empty() && keys_.front().alt;
}

ChildResult HeadlessPlatform::runCommand(const std::string& commandLine) {
    commands.push_back(commandLine);
    if (!handler_) return ChildResult{false, 0, "no command processor"};
    return handler_(commandLine, *this);
}

}  // namespace host
