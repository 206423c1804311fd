// A menu started from a Linux shell hands itself to the command processor,
// so that the batch chain that launches applications and restarts the menu
// has someone to run it; and the work it does before, on the DOS view alone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/platform.h"

namespace host {

// True when no command processor started this program: its parent is not
// the karvosh that marked it (host/commandmark.h). COMSPEC cannot tell, as
// a shell launched from the menu has it too.
bool OutsideCommandProcessor();

// One line saying why the menu of the current directory must not start;
// "" when it may. Refused: the directory or one of files (the names of its
// files that decide what runs) can be written by another user, root aside
// (host/menudir.h); a chain of the same directory waits above for the
// program it launched (host/commandmark.h); KARVO_DRIVES maps a letter the
// menu's entries use to another root than the menu's record has. Where
// KARVO_DRIVES is not given and startsChain (a start from a shell, which
// starts the command processor), the menu's recorded drive map is put in
// the environment for the chain.
std::string StartRefusal(const std::vector<std::string>& files, bool startsChain);

// True when this program's parent is a command processor that a hand-over
// started: when its batch chain ends, the user is back in a host shell.
bool UnderHandOver();

// Replaces this program by the command processor (as runCommand finds it:
// the karvosh beside this program, else along PATH) running "/C line" in
// the current directory, marked as a hand-over for the programs it starts.
// Returns only when that fails, with the system's reason.
std::string HandOverToCommandProcessor(const std::string& line);
// True when that command processor is there to be started.
bool CommandProcessorFound();


// A platform with the DOS drive view and nothing of a terminal, for the
// files written before a hand-over: its grid is never shown, it reads no
// keys and starts no programs; it tells a colour display from a monochrome
// one as the terminal would. A failure reported on it is printed to
// standard error, one line, when it is closed. Nothing, with error set,
// when the drive map is malformed or the current directory unknown.
std::unique_ptr<Platform> OpenDosViewPlatform(std::string& error);

}  // namespace host
