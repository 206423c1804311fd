// The command processor's terminal: bytes to standard output, one key for
// a pause, lines for the prompt, and programs started in the terminal's
// recorded modes.
//
// The terminal's modes are recorded when the ShellTerminal is made; every
// program starts with them and they are set again when it ends, with
// whatever a full-screen program may have left switched on (alternate
// screen, mouse reporting, a hidden cursor ...) switched off, so that a
// program that crashed in raw mode can never break the next program or
// the prompt. The modes are touched only while this process is in the
// terminal's foreground. Text passes as bytes; converting it is the
// caller's business (host/textcodec.h).
//
// A program that leaves the terminal raw (the menu does, at a launch) may
// have had answers or mouse reports on their way: a status report is asked
// for, the terminal stays raw, and the next program either starts in the
// background until the answers have come, or, the menu program, takes
// them over (host/chainterminal.h). The prompt, a pause and the end read
// up to them first.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "host/spawn.h"

namespace host {

// What a prompt read gave: a line; nothing, because Ctrl+C dropped it; or
// the end, at the end of the input or when the terminal hung up or failed.
enum class LineRead { Line, Interrupted, End };

class ShellTerminal {
public:
    ShellTerminal();
    // Gives the terminal the modes it had when this object was made.
    ~ShellTerminal();
    ShellTerminal(const ShellTerminal&) = delete;
    ShellTerminal& operator=(const ShellTerminal&) = delete;

    // To standard output; an output that fails with EIO counts as lost.
    void write(std::string_view bytes);
    // Clears the screen when standard output is a terminal.
    void clearScreen();
    // One key in raw mode (the rest of an escape sequence is swallowed);
    // the terminal's mode is restored afterwards.
    void waitKey();
    // A Ctrl+C caught since the last question (only once the prompt
    // catches interrupts, CatchInterruptsAtPrompt).
    bool interrupted();
    // True once the terminal has hung up or failed.
    bool lost();

    // A line from standard input without its line end, at most maxLength
    // bytes kept. A raw terminal's empty read (a program left the terminal
    // raw) is no end of input: the read waits for the next byte.
    LineRead readLine(std::string& line, std::size_t maxLength);

    // Starts the program (SpawnAndWait, with this terminal) in the recorded
    // modes and sets them again, with the reset text, when it has ended;
    // where answers are owed, as said above.
    // What was typed for a program that a signal ended is dropped.
    SpawnResult run(SpawnRequest request);

private:
    struct Terminal;
    std::unique_ptr<Terminal> terminal_;
};

// At the prompt Ctrl+C drops the line being typed and gives a new prompt,
// as a command processor's prompt does, instead of ending the process.
void CatchInterruptsAtPrompt();

// The command processor is never stopped by job control: Ctrl+Z at its
// prompt does nothing, and it takes the terminal back from a program in
// the background without being stopped for it. Its programs get the
// defaults (SpawnAndWait).
void IgnoreJobControlStops();

}  // namespace host
