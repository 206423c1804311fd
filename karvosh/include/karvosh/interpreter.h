// The command interpreter of karvosh: internal commands, batch files and
// the start of programs. It knows no terminal and no process: output, key
// waits and program starts go through the Io and ProgramRunner it is given,
// so it can be driven in tests.
//
// It works in code page 437: the lines it runs, what it writes through the
// Io. What it hands a program (path, arguments, environment) is host text,
// converted by the TextCodec it is given; the environment is kept as host
// text and converted where a %NAME% puts a value into a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/dosfs.h"
#include "host/textcodec.h"
#include "karvosh/environment.h"

namespace karvosh {

struct ProgramRequest {
    std::string path;               // host path of the program file
    std::vector<std::string> argv;  // argv[0] is path; host text
    std::string cwd;                // host directory it starts in
    std::vector<std::string> env;   // NAME=VALUE, host text
    // The menu program: it ends when the command processor does, since
    // nobody would run its batch chain any more.
    bool endsWithProcessor = false;
};

struct ProgramOutcome {
    bool started = false;
    int status = 0;     // exit status; 128 + signal when a signal ended it
    std::string error;  // the system's reason when it could not be started
    int signal = 0;     // the signal that ended it; 0 when it exited
};

using ProgramRunner = std::function<ProgramOutcome(const ProgramRequest&)>;

class Io {
public:
    virtual ~Io() = default;
    virtual void write(const std::string& text) = 0;
    virtual void waitKey() = 0;  // one key, not echoed
    virtual void clearScreen() = 0;
    // True once for each Ctrl+C the user pressed between commands, where
    // it stops a running batch; programs get their own Ctrl+C.
    virtual bool interrupted() { return false; }
    // True once the terminal has hung up or failed: nothing more can be
    // read or shown, and the command processor ends.
    virtual bool lost() { return false; }
};

// The limits of the command processor, as DOS had them: batch files CALLed
// from one another ("CALL nesting too deep" ends the whole chain), and the
// room for its environment, NAME=VALUE and a terminating byte each ("Out of
// environment space" refuses a SET that would need more; an environment
// inherited larger is kept, and may only shrink).
constexpr std::size_t kMaxCallDepth = 32;
constexpr std::size_t kEnvironmentSpace = 32 * 1024;  // the most DOS gave (/E:32768)

class Interpreter {
public:
    // selfDir: the directory of the command processor, searched after the
    // current directory and before PATH (taken from env).
    Interpreter(host::DosFs& fs, Environment env, ProgramRunner runner, Io& io, std::string selfDir,
                host::TextCodec codec = host::TextCodec::Utf8());

    // Runs one command line and every batch file it passes control to,
    // until the chain has ended (or EXIT).
    //
    // A command of a batch file that fails ("Bad command or file name",
    // "Invalid directory", "Invalid drive", a program that cannot be
    // started, a child command processor that ends with a non-zero
    // status) makes the batch pause with "Press any key to continue . . ."
    // before it passes control to another batch file (the menu's restart),
    // unless a PAUSE has run since, so that the failure can be read before
    // the menu draws over it.
    //
    // A chain in which the menu program (KARVO) ran, or that began with
    // its LaunchBatch (the menu handed over at a launch), but which ends
    // after something else (a program, or a batch file other than the
    // LaunchBatch, ran after the menu ended), says so in one line that
    // tells how to get the menu back: the menu did not come back.
    //
    // The menu program (host::IsMenuProgram) that ends with a status other
    // than 0 ends the chain at its line: a menu that failed, was killed or
    // could not start has not written the LaunchBatch for a launch (on a
    // read-only disk it may not even have put it back to its idle form), so
    // the line after it (KARVOGO) must not run.
    void run(const std::string& line);
    // What that line tells the user to type: "karvo" where the command
    // processor ends into a Linux shell; by default the page batch that
    // started the menu last ("1").
    void setMenuCommand(std::string command) { menuCommand_ = std::move(command); }

    std::string prompt() const;  // "C:\MENU>"
    bool echo() const { return echo_; }
    bool exitRequested() const { return exit_; }
    int status() const { return status_; }
    Environment& environment() { return env_; }

private:
    struct Batch {
        std::string hostPath;  // fixed when the batch starts
        std::uint64_t offset = 0;
        std::vector<std::string> params;  // %0 to %9
    };

    void execute(const std::string& rawLine, bool fromBatch);
    void dispatch(const std::string& line);
    void external(const std::string& line, bool viaCall);
    std::string expand(const std::string& line, bool fromBatch) const;
    void useRecordBeside(const std::string& batchFile);

    void fail(const std::string& message);
    void pause();
    std::string startDirectory(const std::string& programPath) const;
    // The host form of a name or an argument; false, after one line that
    // says so (status 1), when a character of it has no form in the
    // locale's encoding: nothing is ever run on a name it had to change.
    bool hostForm(const std::string& text, std::string& out);

    void doEcho(const std::string& rest);
    void doChangeDirectory(const std::string& rest);
    void doExit(const std::string& rest);
    void doGoto(const std::string& rest);
    void doSet(const std::string& rest);

    host::DosFs& fs_;
    Environment env_;
    ProgramRunner runner_;
    Io& io_;
    std::string selfDir_;
    host::TextCodec codec_;
    std::vector<Batch> batches_;  // the running batch on top; lower ones were CALLed from
    std::string recordDir_;       // where the menu record in use was read
    bool echo_ = true;
    bool exit_ = false;
    int status_ = 0;
    // The running chain: a failure not yet paused for; whether the menu
    // program ran, and whether it was the last program to run, with the
    // page it was started on.
    bool failed_ = false;
    bool menuRan_ = false;
    bool menuLast_ = false;
    std::string menuPage_ = "1";
    std::string menuCommand_;
};

}  // namespace karvosh
