// The headless platform for tests: an in-memory screen, scripted keys and
// mouse reports, a settable clock that a poll finding nothing advances as
// far as the terminal's wait would last (host/idlewait.h: one tick while a
// button is held, else up to the clock's next minute, never past the idle
// time the script gives), the real DOS drive view over temporary
// directories, and child programs run by a handler the test supplies.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

#include "host/idlewait.h"
#include "host/platform.h"

namespace host {

// Thrown when a program keeps waiting for input after the script has run
// out: the test drove it wrong. Not derived from std::exception on purpose,
// so that a program's own error handling never swallows it.
struct ScriptExhausted {
    std::string what;
};

class HeadlessPlatform : public Platform {
public:
    struct Options {
        int rows = 25;            // the display's row count
        int columns = 80;
        bool colour = true;
        bool mouse = true;
        LocalTime time{1994, 12, 20, 9, 5, 0};
        std::uint32_t ticks = 0;  // 0: derived from time
        std::string hostDir;      // the DOS view starts here (required)
        DriveMap drives;          // empty: C: = /
        int idleLimit = 20000;    // polls with nothing left before giving up
    };
    explicit HeadlessPlatform(Options options);
    ~HeadlessPlatform() override;

    // --- script ---
    void key(std::uint8_t ch);                       // an ordinary key
    void keys(const std::string& text);              // several ordinary keys
    void extended(std::uint8_t scan, bool alt = false);
    void alt(char letterOrDigit);                    // Alt+letter / Alt+digit
    // A mouse report at a text cell with the buttons down after it.
    void mouseAt(int row, int col, int buttons);
    void click(int row, int col, int button = MouseDriver::kLeft);  // press + release
    void idle(int ticks);                            // time that passes without input
    void resizeTo(int rows, int columns);            // the terminal takes another size
    bool scriptDone() const;

    // The handler for runCommand; by default nothing can be started.
    using CommandHandler = std::function<ChildResult(const std::string& line, HeadlessPlatform& self)>;
    void setCommandHandler(CommandHandler h) { handler_ = std::move(h); }
    std::vector<std::string> commands;               // every line handed over

    void setTime(const LocalTime& t);
    // The terminal takes another size; the program's next wait for input
    // sees it.
    void setDisplaySize(int rows, int columns);

    // Text of a screen row (CP437 bytes, 80 characters) and its cells.
    std::string rowText(int row) const;
    int beeps = 0;
    int flushes = 0;
    int idleWaits = 0;                               // polls that waited through idle time
    std::vector<std::string> failures;

    // --- Platform ---
    Display& display() override { return display_; }
    int displayRows() override { return options_.rows; }
    bool colourDisplay() override { return options_.colour; }
    bool setLineCount(int n) override;
    void flush() override { ++flushes; }
    void beep() override { ++beeps; }
    bool pollKey(KeyEvent& key) override;
    KeyEvent waitKey() override;
    void wakeWithin(int ticks) override { wakeLeft_ = ticks > 0 ? static_cast<std::uint32_t>(ticks) : 0; }
    bool altKeyDown() override;
    MouseDriver& mouse() override { return mouse_; }
    std::uint32_t tickCount() override { return ticks_; }
    LocalTime localTime() override { return time_; }
    DosFs& dos() override { return *dos_; }
    ChildResult runCommand(const std::string& commandLine) override;
    void reportFailure(const std::string& line) override { failures.push_back(line); }

private:
    struct MouseEvent { int row, col, buttons; };
    struct Idle { int ticks; };
    struct Resize { int rows, columns; };
    using Event = std::variant<KeyEvent, MouseEvent, Idle, Resize>;

    void pump();
    void advance();
    bool tooSmall() const;
    void followSize();

    Options options_;
    Display display_;
    MouseDriver mouse_;
    std::unique_ptr<DosFs> dos_;
    std::deque<Event> script_;
    std::deque<KeyEvent> keys_;
    LocalTime time_;
    std::uint32_t ticks_;
    int idlePolls_ = 0;
    std::uint32_t wakeLeft_ = 0;  // ticks a timed loop still runs
    InputPacer pacer_;
    std::uint64_t shownVersion_ = ~std::uint64_t{0};
    std::vector<Cell> shown_;  // the screen as the last poll found it
    static std::vector<Cell> shownScreen(const Display& d);
    CommandHandler handler_;
};

}  // namespace host
