// The command processor's own terminal: output to stdout, a key for PAUSE,
// lines for the prompt, and the real start of programs.
#pragma once

#include <string>

#include "interpreter.h"

namespace karvosh {

class TerminalIo : public Io {
public:
    void write(const std::string& text) override;
    // One key in raw mode (the rest of an escape sequence is swallowed);
    // the terminal's mode is restored afterwards.
    void waitKey() override;
    void clearScreen() override;
    // A Ctrl+C caught since the last question (only once the prompt
    // catches interrupts; before that Ctrl+C ends karvosh).
    bool interrupted() override;
};

// A line from standard input in the terminal's cooked mode, without its line
// end; Interrupted when Ctrl+C dropped it, End at the end of input.
enum class LineRead { Line, Interrupted, End };
LineRead ReadInputLine(std::string& line);

// At the prompt Ctrl+C drops the line being typed and gives a new prompt,
// as a command processor's prompt does, instead of ending karvosh.
void CatchInterruptsAtPrompt();

// Starts the program with fork and exec (no host shell), in its directory,
// in the foreground, and waits for it. While it runs this process ignores
// SIGINT and SIGQUIT; the child gets their defaults back.
ProgramOutcome RunProgram(const ProgramRequest& request);

}  // namespace karvosh
