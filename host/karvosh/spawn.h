// Starting a program as a child process and waiting for it: fork and exec,
// no shell in between. Both karvo and karvosh start their programs here.
#pragma once

#include <string>
#include <vector>

namespace karvosh {

// How the child's signal handling is set up before exec.
enum class ChildSignals {
    // SIGINT and SIGQUIT get their default actions.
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
};

struct SpawnResult {
    enum class Failure { None, Start, Directory, Exec };
    bool started = false;
    int status = 0;                   // exit status; 128 + signal when a signal ended it
    Failure failure = Failure::None;  // Start: no pipe or no fork
    int error = 0;                    // errno value of the failure
};

// Runs the program in the foreground and waits for it. While it runs this
// process ignores SIGINT and SIGQUIT, so the keyboard's interrupt reaches
// the child only; their handling is restored afterwards.
SpawnResult SpawnAndWait(const SpawnRequest& request);

}  // namespace karvosh
