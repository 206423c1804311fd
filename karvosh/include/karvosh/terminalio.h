// The command processor's own terminal: output to stdout, a key for PAUSE,
// lines for the prompt, and the real start of programs, through the host's
// shell terminal (host/shellterminal.h), which records the terminal's modes
// when karvosh starts and gives them to every program.
//
// Text crosses here between the code page 437 of the interpreter and the
// locale's encoding (TextCodec).
#pragma once

#include <functional>
#include <string>

#include "host/shellterminal.h"
#include "host/textcodec.h"
#include "karvosh/interpreter.h"

namespace karvosh {

using host::LineRead;

class TerminalIo : public Io {
public:
    explicit TerminalIo(host::TextCodec codec);

    void write(const std::string& text) override;
    void waitKey() override;
    void clearScreen() override;
    // A Ctrl+C caught since the last question (only once the prompt
    // catches interrupts; before that Ctrl+C ends karvosh).
    bool interrupted() override;
    bool lost() override;

    // A line typed at the prompt, in CP437, without its line end.
    LineRead readLine(std::string& line);

    // Starts the program in the recorded modes and sets them again, with
    // the reset text, when it has ended.
    ProgramOutcome run(const ProgramRequest& request);
    // Work done while each program runs (the command processor's look
    // ahead at the directory its next commands are found in).
    void whileRunning(std::function<void()> work) { meanwhile_ = std::move(work); }

    const host::TextCodec& codec() const { return codec_; }

private:
    host::TextCodec codec_;
    host::ShellTerminal terminal_;
    std::function<void()> meanwhile_;
};

}  // namespace karvosh
