// What the command processor tells the programs it starts, so that a
// program can tell whether the command processor itself started it.
//
// COMSPEC cannot tell: karvosh sets it for everything it starts, and a
// shell launched from the menu hands it on to whatever is typed there. So
// karvosh gives each program it starts a mark of its own (KARVOSH_CHILD):
// its process id and the start time of its process (a reused id is another
// process), and the device and inode of the program file it started (a
// program it started that started, or became by exec, another program is
// not that program). A program is the command processor's child only when
// its parent process and its own program file are the ones the mark names.
//
// The mark also lists the directory of every batch file that a command
// processor above is running (KARVOSH_BATCHES): a menu started again in
// such a directory, from a shell a launch started, would rewrite the
// batch file the waiting command processor goes on reading.
#pragma once

#include <string>
#include <vector>

namespace host {

inline constexpr char kChildMarkVariable[] = "KARVOSH_CHILD";
inline constexpr char kBatchesVariable[] = "KARVOSH_BATCHES";

// Sets the two variables in env (NAME=VALUE texts) for the program at
// programPath that this process, a command processor, starts while it
// runs the batch files batchFiles (host paths, the outermost first).
void MarkChildEnvironment(std::vector<std::string>& env, const std::string& programPath,
                          const std::vector<std::string>& batchFiles);

// True when this process is the program its parent, a command processor,
// started (KARVOSH_CHILD names the parent and this program file).
bool StartedByCommandProcessor();

// True when a command processor that is still running, other than this
// process's parent, is running a batch file of the directory hostDir.
bool BatchRunningAbove(const std::string& hostDir);

}  // namespace host
