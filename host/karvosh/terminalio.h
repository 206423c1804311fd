// The command processor's own terminal: output to stdout, a key for PAUSE,
// lines for the prompt, and the real start of programs.
//
// Text crosses here between the code page 437 of the interpreter and the
// locale's encoding (TextCodec). The terminal's modes are recorded when
// karvosh starts; every program starts with them and they are set again
// when it ends, with whatever a full-screen program may have left switched
// on (alternate screen, mouse reporting, a hidden cursor ...) switched off,
// so that a program that crashed in raw mode can never break the next
// program or the prompt. The modes are touched only while karvosh is in
// the terminal's foreground.
#pragma once

#include <memory>
#include <string>

#include "encoding.h"
#include "interpreter.h"

namespace karvosh {

// What a prompt read gave: a line; nothing, because Ctrl+C dropped it; or
// the end, at the end of the input or when the terminal hung up or failed.
enum class LineRead { Line, Interrupted, End };

class TerminalIo : public Io {
public:
    explicit TerminalIo(TextCodec codec);
    // Gives the terminal the modes it had when karvosh started.
    ~TerminalIo() override;
    TerminalIo(const TerminalIo&) = delete;
    TerminalIo& operator=(const TerminalIo&) = delete;

    void write(const std::string& text) override;
    // One key in raw mode (the rest of an escape sequence is swallowed);
    // the terminal's mode is restored afterwards.
    void waitKey() override;
    void clearScreen() override;
    // A Ctrl+C caught since the last question (only once the prompt
    // catches interrupts; before that Ctrl+C ends karvosh).
    bool interrupted() override;
    bool lost() override;

    // A line from standard input without its line end, in CP437. A raw
    // terminal's empty read (a program left the terminal raw) is no end of
    // input: the read waits for the next byte.
    LineRead readLine(std::string& line);

    // Starts the program (RunProgram) in the recorded modes and sets them
    // again, with the reset text, when it has ended.
    ProgramOutcome run(const ProgramRequest& request);

    const TextCodec& codec() const { return codec_; }

private:
    struct Terminal;
    TextCodec codec_;
    std::unique_ptr<Terminal> terminal_;
};

// At the prompt Ctrl+C drops the line being typed and gives a new prompt,
// as a command processor's prompt does, instead of ending karvosh.
void CatchInterruptsAtPrompt();

// karvosh itself is never stopped by job control: Ctrl+Z at its prompt
// does nothing, and it takes the terminal back from a program in the
// background without being stopped for it. Its programs get the defaults.
void IgnoreJobControlStops();

// Starts the program with fork and exec (no host shell), in its directory,
// in the foreground, and waits for it. While it runs this process ignores
// SIGINT and SIGQUIT; the child gets their defaults back. Given the
// terminal, the program runs in a process group of its own that owns it
// (SpawnAndWait).
ProgramOutcome RunProgram(const ProgramRequest& request, int terminal = -1);

}  // namespace karvosh
