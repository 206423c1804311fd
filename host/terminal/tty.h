// The controlling terminal: raw mode in and out, and the guard that gives
// the terminal back on every way the process can end (normal exit, exit()
// without unwinding, the signals that end a process and crashes).
#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

namespace host::term {

// Signals seen since the last look (set by the handlers).
struct SignalFlags {
    bool resized = false;
    bool continued = false;
};

class Tty {
public:
    // Opens /dev/tty (or standard input when it is a terminal). Only one
    // Tty exists at a time. Returns nothing when there is no terminal.
    static std::unique_ptr<Tty> Open();
    ~Tty();
    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;

    int fd() const { return fd_; }

    // Raw mode: no echo, no line editing, no signal keys, no flow control,
    // reads that never wait. setup is written after the mode is set;
    // restore is the prepared text that gives the terminal back (written
    // by leaveRaw, at exit and from the signal handlers).
    void enterRaw(std::string_view setup, const std::string& restore);
    // Writes the restore text, lets the terminal settle, drops what it
    // still sends and sets the saved mode again. Until the next enterRaw
    // (a child owns the terminal) the signal handlers leave it alone.
    void leaveRaw();
    bool raw() const { return raw_; }

    void write(std::string_view bytes);
    // The terminal's size; false when it cannot tell.
    bool size(int& rows, int& cols) const;

    // Takes and clears the flags set by SIGWINCH and SIGCONT.
    SignalFlags takeSignals();

private:
    explicit Tty(int fd, const termios& saved);

    int fd_;
    termios saved_;
    bool raw_ = false;
};

}  // namespace host::term
