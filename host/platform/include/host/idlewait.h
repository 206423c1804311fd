// How long a poll that finds nothing may wait for input, for both forms
// of the platform.
//
// While something is under way (a mouse button held, mouse reports not
// yet applied) a poll waits at most one timer tick, since the list box
// times its auto-repeat in ticks while a button is held. Otherwise
// nothing on the screen changes until the clock's minute does, so the
// wait may last until then: an idle program wakes about once a minute.
// Input ends any wait at once, and the terminal form also ends it when
// held-back bytes fall due (the Esc delay) or a signal comes.
//
// A program is idle only once a whole poll pass has gone by with nothing
// to do. A poll right after the program took input or sent a changed
// screen does not sleep at all: the caller is still acting on what came
// (a hot key's choice is taken on the pass after the key) and may draw
// more. InputPacer keeps that rule for both forms of the platform.
#pragma once

#include <cstdint>

namespace host {

constexpr int kTickMs = 55;  // one timer tick, about 1/18.2 second

// Milliseconds to wait, msIntoMinute being how far the local time is into
// its minute (0..59999): until just after the minute changes.
int IdleWaitMs(bool busy, int msIntoMinute);

// The same in timer ticks since midnight (1573040 a day), for a clock
// that only counts ticks: until the first tick that shows the next minute.
std::uint32_t IdleWaitTicks(bool busy, std::uint32_t ticks);

class InputPacer {
public:
    // The program took a key or a mouse report, or a changed screen went
    // out: the next poll that finds nothing returns at once.
    void noteActivity() { quiet_ = false; }
    // Asked once by every poll that finds nothing to read: true when it
    // may sleep, that is when the poll before it found nothing either.
    bool maySleep() {
        const bool may = quiet_;
        quiet_ = true;
        return may;
    }

private:
    bool quiet_ = false;
};

}  // namespace host
