// The process service of the system layer: this process's own executable,
// directory and environment, and the start of a program as a child process
// that is waited for (vfork and exec, no shell in between). The command
// search over the DOS view (host/process.h) and the terminals of the
// programs start their children here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The path of this program's own executable file: /proc/self/exe, else
// argv0 made absolute, else argv0 as given ("" when argv0 is null and
// the link cannot be read).
std::string ExecutablePath(const char* argv0 = nullptr);

// The host directory this process runs in; nullopt, with the system's
// reason in error, when it cannot be read.
std::optional<std::string> WorkingDirectory(std::string& error);

// This process's environment: NAME=VALUE texts ending in a null pointer.
char** ProcessEnvironment();

// True when the program file at hostPath is the menu program: its host
// name is "karvo", as the page batches start it (KARVO).
bool IsMenuProgram(const std::string& hostPath);
// True for the menu program and the File Location Service ("karvo0"): the
// programs that leave the terminal raw for the command processor, and
// take the answers it still owes (host/chainterminal.h).
bool IsFullScreenProgramOfTheChain(const std::string& hostPath);

// --- Starting a program and waiting for it ---

// How the child's signal handling is set up before exec.
enum class ChildSignals {
    // SIGINT, SIGQUIT and the job-control stops (SIGTSTP, SIGTTIN, SIGTTOU)
    // get their default actions.
    Defaults,
    // SIGINT and SIGQUIT get their default actions unless this process
    // found them ignored; SIGXFSZ its default; no signal blocked.
    UndoOwnChanges,
};

struct SpawnRequest {
    std::string program;                            // with a '/': that file; else looked up along PATH
    std::vector<std::string> args;                  // args[0]: the name the program sees
    const std::vector<std::string>* env = nullptr;  // NAME=VALUE; null: this process's environment
    std::string dir;                                // where it starts; "": this process's directory
    ChildSignals signals = ChildSignals::Defaults;
    // The controlling terminal, or -1. When this process is in the
    // terminal's foreground, the program runs in a process group of its own
    // that is given the terminal: the keyboard's signals (Ctrl+C, Ctrl+\,
    // Ctrl+Z) reach it and its children only, never this process or the
    // ones above it. The terminal comes back to this process's group when
    // the program has ended, however it ended, unless the process that
    // started this one has ended meanwhile and the terminal has gone to
    // another group (the shell above has taken it back).
    int terminal = -1;
    // The program ends with this process: when this process ends, however
    // it ends, the program gets SIGHUP (at its default action, even where
    // this process ignores it), and a program whose starter has already
    // gone is not run at all. For the menu program, which must not live on
    // drawing into a terminal whose batch chain has gone.
    bool endsWithThisProcess = false;
    // Work this process does while the program runs, once the program has
    // run for kMeanwhileAfterMs without ending: its own start, which may
    // need the same files and directories, is not held up by it. Not done
    // when the program ends before then.
    std::function<void()> meanwhile;
    static constexpr int kMeanwhileAfterMs = 20;
    // Where this process must first settle the terminal (read up to the
    // answers it still owes): called once the program has started in its
    // own group but before it is given the terminal, while it runs in the
    // background, where it is stopped if it reads the terminal or sets its
    // modes (host/chainterminal.h). childEnded becomes readable when the
    // program ends (-1 where that cannot be watched). It returns true once
    // the program may have the terminal (it is then given it, and
    // continued where it stopped), false where the program has ended first.
    std::function<bool(int childEnded)> whileInBackground;
    // A descriptor of this process that the program keeps (the others are
    // closed on exec), or -1.
    int keepOpen = -1;
};

struct SpawnResult {
    enum class Failure { None, Start, Directory, Exec };
    bool started = false;
    int status = 0;                   // exit status; 128 + signal when a signal ended it
    int signal = 0;                   // the signal that ended it; 0 when it exited
    Failure failure = Failure::None;  // Start: no pipe or no fork
    int error = 0;                    // errno value of the failure
};

// Runs the program in the foreground and waits for it. While it runs this
// process ignores SIGINT and SIGQUIT, so the keyboard's interrupt reaches
// the child only; their handling is restored afterwards.
//
// There is no job control here, as there is none under DOS: a program
// that is stopped (Ctrl+Z, SIGSTOP) is continued at once, with the
// terminal given back to its group, so a stop can never hand the terminal
// to whoever started this process. A program that stops because it used
// a terminal it does not own (SIGTTIN, SIGTTOU) is continued with the
// terminal when this process can give it (never once the process that
// started this one has ended: the terminal is the shell's again); when it
// cannot, the program is killed if it has a group of its own (it would
// stop again at once), and
// otherwise, sharing this process's group in the background, it stays
// stopped until the job control above resumes the group.
SpawnResult SpawnAndWait(const SpawnRequest& request);

}  // namespace host
