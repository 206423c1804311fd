// The controlling terminal: raw mode in and out, and the guard that gives
// the terminal back on every way the process can end (normal exit, exit()
// without unwinding, the signals that end a process and crashes).
#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/fd.h"

namespace host::term {

// Sent after the terminal is given back at an abnormal end (a signal, a
// failure, an exit past the program's own end): the cursor to the last
// row, then a fresh line.
constexpr std::string_view kFreshLastLine = "\r\x1b[999B\r\n";

// Signals seen since the last look (set by the handlers).
struct SignalFlags {
    bool resized = false;
    bool continued = false;
};

class Tty {
public:
    // Opens /dev/tty (or standard input when it is a terminal). Only one
    // Tty exists at a time. Returns nothing when there is no terminal.
    // Where the chain's command processor has handed this program the
    // terminal raw (host/chainterminal.h), the modes to give back are the
    // chain's it names, and the answers it still owes are this program's
    // to read.
    static std::unique_ptr<Tty> Open();
    ~Tty();
    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;

    int fd() const { return fd_; }

    // Raw mode: no echo, no line editing, no signal keys, no flow control,
    // a read returns what has come, at least one byte (the program reads
    // only after a poll has found input). setup is written after the mode is set;
    // restore is the prepared text that gives the terminal back (written
    // by leaveRaw, at exit and from the signal handlers).
    void enterRaw(std::string_view setup, const std::string& restore);
    // Writes the restore text and sets the saved mode again. With fence
    // (mouse reporting was on) it also asks the terminal for a status
    // report and reads up to the answer: the terminal answers only after
    // it has taken the restore text, so every report it sent before is
    // read by then and never reaches the next reader as typed text. The
    // wait lasts as long as the terminal takes to answer, and gives up after
    // kFenceTimeoutMs for one that never does. Nothing after the answer
    // is read. Returns what was read before it. A process that is no
    // longer in the terminal's foreground writes the restore text and sets
    // the saved mode only where the terminal still has the raw one (a
    // shell that took it over keeps its own); it asks nothing. Until the
    // next enterRaw (a child owns the terminal) the signal handlers leave
    // it alone.
    // The answers handed on by the command processor are read first, in
    // either case, before the saved modes could echo them.
    std::string leaveRaw(bool fence = false);
    static constexpr int kFenceTimeoutMs = 200;
    // The end of a program the chain's command processor started, with
    // things still on their way to the terminal: the restore text goes
    // out, the terminal stays raw, and nothing waits; the command
    // processor reads up to them (host/chainterminal.h), told how many of
    // the answers it handed on are still owed. Only in the foreground;
    // otherwise as leaveRaw.
    void leaveRawForChain();
    // An answer to a status request has been read (by the key decoder).
    void statusAnswered();
    // True while answers handed on by the command processor are still on
    // their way and the terminal has not yet been given up on.
    bool awaitingHandedAnswers() const;
    // Answers handed on by the command processor and not yet read.
    int owed() const { return owed_; }
    bool raw() const { return raw_; }

    void write(std::string_view bytes);
    // True while this process's group is the terminal's foreground (or
    // the terminal cannot tell).
    bool foreground() const;
    // The terminal's size; false when it cannot tell.
    bool size(int& rows, int& cols) const;

    // Takes and clears the flags set by SIGWINCH and SIGCONT.
    SignalFlags takeSignals();
    // Becomes readable when a signal has set a flag, so that a wait for
    // input can watch it too: a signal that lands between the look at the
    // flags and the start of the wait still ends the wait at once.
    // takeSignals empties it.
    int signalFd() const;

private:
    explicit Tty(int fd, const termios& saved);
    // Tells the command processor, once, how many answers are still owed.
    void tellOwed();

    int fd_;
    termios saved_;
    bool raw_ = false;
    int owed_ = 0;
    std::int64_t askedAt_ = 0;  // when they were asked for, monotonic ms
    Fd report_;                 // the command processor's pipe
};

}  // namespace host::term
