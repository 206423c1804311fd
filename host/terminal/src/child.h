// Starting the command processor as a child program and waiting for it.
#pragma once

#include <string>
#include <vector>

#include "host/platform.h"

namespace host::term {

// The command processor named by COMSPEC, else the karvosh beside this
// program's own executable, else "karvosh" (looked up along PATH).
std::string CommandProcessor();

// The directory of this program's own executable ("" when unknown).
std::string OwnDirectory();
// The base name of this program's own executable.
std::string OwnName();

// Runs program with args (args[0] is the program's name as it sees it) in
// directory dir and waits for it. While it runs this process ignores the
// keyboard's interrupt and quit signals; the child gets them. Given the
// terminal (its descriptor), the child runs in a process group of its own
// that owns the terminal until it ends, and a Ctrl+Z in it stops nothing
// (SpawnAndWait in host/process.h). The child's environment names this process
// (KARVO_MENU_PID, see menuwatch.h). started is false, with the system's
// reason, when the program cannot be run.
ChildResult RunAndWait(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                       int terminal = -1);

}  // namespace host::term
