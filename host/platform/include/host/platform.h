// The platform the programs run on: a text display of character/attribute
// cells, a keyboard, a mouse driver, a clock, the DOS drive view of the host
// file system and the start of child programs through the command processor.
//
// Two forms exist: the real terminal (host/terminal.h) and the headless form
// used by the tests (host/headless.h). The console services are the only
// callers; no subsystem above them talks to a Platform directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/display.h"
#include "host/dosfs.h"
#include "host/mouse.h"

namespace host {

// One key as the BIOS delivers it: ch is the character code (CP437), or 0
// for an extended key whose scan code is in scan. alt is set when the key
// came with Alt (an Escape prefix on a terminal).
struct KeyEvent {
    std::uint8_t ch = 0;
    std::uint8_t scan = 0;
    bool alt = false;
};

struct LocalTime {
    int year = 1980, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

// Thrown by the calls that wait for input (pollKey, waitKey, and a mouse
// state query that reads input) once input has ended for good: the
// terminal hung up or failed, or the menu program this one serves has
// ended. Nothing more can be read, so the program ends through its
// failure path. Not derived from std::exception, so that no handler for
// other errors takes it for one of them.
struct TerminalLost {
    std::string what;
};

// Thrown by the calls that wait for input when the user pressed Esc while
// the display was too small to show the program (below 80 x 24) and the
// program allows leaving then (setLeaveWhileSmall): the program ends as
// its own way out would (Exit to DOS, the browser's Esc). Not derived from
// std::exception, for the same reason as TerminalLost.
struct LeaveAsked {};

// Result of handing a command line to the command processor.
struct ChildResult {
    bool started = false;   // false: the command processor could not be run
    int status = 0;         // its exit status when it ran
    std::string error;      // the system's reason when it could not be run
};

class Platform {
public:
    virtual ~Platform() = default;

    // The text memory. Console services write into it; flush() sends what
    // changed to the real display.
    virtual Display& display() = 0;
    // The number of text rows the display has (the terminal's row count).
    virtual int displayRows() = 0;
    // True for a colour display, false for a monochrome one.
    virtual bool colourDisplay() = 0;
    // Asks for n rows. A terminal's line count cannot be switched, so the
    // grid takes the display's rows whatever n is (waiting, with a notice,
    // while the display is below 80 x 24); false only where a display
    // refuses.
    virtual bool setLineCount(int n) = 0;
    // The display's row count changes while the program runs (a terminal
    // window made larger or smaller, still at least 80 x 24). Inside a
    // wait for input, never while the program draws, the platform calls
    // relayout with the new row count; it resizes display() and lays the
    // screen out again. Without one, the platform resizes the grid itself.
    virtual void setRelayout(std::function<void(int rows)> relayout) { relayout_ = std::move(relayout); }
    // Whether Esc leaves the program while the display is too small (the
    // notice then says so); false: the notice says the display must be
    // made larger to leave.
    virtual void setLeaveWhileSmall(bool allowed) { leaveWhileSmall_ = allowed; }
    virtual void flush() = 0;
    virtual void beep() = 0;

    // Keyboard. pollKey shows the display before it waits, and waits only
    // while nothing is to be read: one timer tick at most while anything
    // is under way (a mouse button held), else up to the clock's next
    // minute (host/idlewait.h); input ends the wait at once. A poll that
    // has just sent a changed display, or that follows a poll which took
    // input, does not wait at all: what the caller does next (the clock, a
    // hot key's choice taken on the next pass) is shown before it sleeps.
    // waitKey blocks. Both throw TerminalLost when input has ended, and
    // LeaveAsked for Esc while the display is too small.
    virtual bool pollKey(KeyEvent& key) = 0;
    virtual KeyEvent waitKey() = 0;
    // A loop timed in ticks that does not wait for input (a pause) states
    // how long it runs: until `ticks` timer ticks from now have passed, no
    // wait for input lasts past that moment. 0 takes it back.
    virtual void wakeWithin(int ticks) { (void)ticks; }
    // True while the next key waiting to be read came with Alt (or, on the
    // Linux console, while Alt is held).
    virtual bool altKeyDown() = 0;

    virtual MouseDriver& mouse() = 0;

    // Ticks since local midnight, 1573040 a day.
    virtual std::uint32_t tickCount() = 0;
    virtual LocalTime localTime() = 0;

    virtual DosFs& dos() = 0;

    // Hands the command line to the command processor in the DOS view's
    // current directory and waits for it. The terminal is given back to its
    // ordinary state for the child and taken again (with a full repaint)
    // afterwards.
    virtual ChildResult runCommand(const std::string& commandLine) = 0;
    // True when the command processor would find a program or batch file
    // for the bare command name: NAME.COM, NAME.EXE or NAME.BAT in the
    // current directory, then beside the command processor, then on PATH.
    // This default looks in the current directory only.
    virtual bool commandAvailable(const std::string& name) {
        return dos().fileExists(name + ".COM") || dos().fileExists(name + ".EXE") ||
               dos().fileExists(name + ".BAT");
    }

    // Text for the one line that reports a failure after the program ends.
    virtual void reportFailure(const std::string& line) = 0;

protected:
    // The grid takes rows, laid out again by the program where it asked to.
    void relayout(int rows) {
        if (relayout_) relayout_(rows);
        else display().resize(rows);
    }
    bool leaveWhileSmall() const { return leaveWhileSmall_; }

private:
    std::function<void(int rows)> relayout_;
    bool leaveWhileSmall_ = true;
};

}  // namespace host
