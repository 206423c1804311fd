/*
 * Writes marks into the environment of a program about to be started, and checks such marks from
 * inside the started program. Processes are named by id and start time, files and directories by
 * device and inode, so both sides compare plain texts. MarkChildEnvironment runs in the command
 * processor, whose own id goes into the marks; the two checks read the variables back and test
 * them against the running processes.
 */
#include "host/commandmark.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/procstat.h"

namespace host {
namespace {

// The start time of a process (clock ticks after boot, /proc/PID/stat
// field 22); 0 where it cannot be read.
unsigned long long StartTime(long pid) { return ProcessStatNumber(pid, 22); }

// "PID.START", this process's or another's.
std::string ProcessId(long pid) { return std::to_string(pid) + "." + std::to_string(StartTime(pid)); }

// stat follows links, so different paths to one file give the same text; that is how a program
// path can be compared with /proc/self/exe.
std::string FileId(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "0.0";
    return std::to_string(st.st_dev) + "." + std::to_string(st.st_ino);
}

// A process id of the form ProcessId gives names a process running now.
bool Alive(const std::string& id, long& pid) {
    const std::size_t dot = id.find('.');
    if (dot == std::string::npos) return false;
    // strtol stops at the dot: "812.45001" gives process 812, and the start time is read after the
    // dot.
    pid = std::strtol(id.c_str(), nullptr, 10);
    if (pid <= 0) return false;
    const unsigned long long start = std::strtoull(id.c_str() + dot + 1, nullptr, 10);
    const unsigned long long now = StartTime(pid);
    // Without /proc only the id tells.
    return now == start && (now != 0 || ::kill(static_cast<pid_t>(pid), 0) == 0);
}

void Set(std::vector<std::string>& env, const std::string& name, const std::string& value) {
    // The "=" belongs to the prefix, so a longer variable name that begins with name is not taken
    // for it.
    const std::string prefix = name + "=";
    for (std::string& e : env) {
        if (e.compare(0, prefix.size(), prefix) == 0) {
            e = prefix + value;
            return;
        }
    }
    env.push_back(prefix + value);
}

}  // namespace

void MarkChildEnvironment(std::vector<std::string>& env, const std::string& programPath,
                          const std::vector<std::string>& batchFiles) {
    const std::string self = ProcessId(::getpid());
    Set(env, kChildMarkVariable, self + " " + FileId(programPath));
    std::string batches;
    // The list this process inherited comes first, so the batches of command processors further up
    // stay known to the child.
    if (const char* above = std::getenv(kBatchesVariable)) batches = above;
    for (const std::string& file : batchFiles) {
        const std::size_t slash = file.rfind('/');
        // "/a/b.bat" gives "/a", "/b.bat" gives "/", and a bare "b.bat" gives ".".
        const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
        batches.append(batches.empty() ? "" : " ").append(self + "@" + FileId(dir));
    }
    Set(env, kBatchesVariable, batches);
}

bool StartedByCommandProcessor() {
    const char* mark = std::getenv(kChildMarkVariable);
    if (mark == nullptr) return false;
    const std::string text = mark;
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos) return false;
    long pid = 0;
    // The mark is inherited by later descendants too; the parent and program file tests rule those
    // out.
    return Alive(text.substr(0, blank), pid) && pid == static_cast<long>(::getppid()) &&
           text.substr(blank + 1) == FileId("/proc/self/exe");
}

bool BatchRunningAbove(const std::string& hostDir) {
    const char* batches = std::getenv(kBatchesVariable);
    if (batches == nullptr) return false;
    const std::string dir = FileId(hostDir);
    const std::string items = batches;
    for (std::size_t i = 0; i < items.size();) {
        const std::size_t end = std::min(items.find_first_of(" \t\n\v\f\r", i), items.size());
        const std::string item = items.substr(i, end - i);
        i = end + 1;
        if (item.empty()) continue;
        const std::size_t at = item.find('@');
        long pid = 0;
        // Entries of command processors that have ended stay in the inherited list, so each one is
        // checked for a live process.
        if (at == std::string::npos || item.substr(at + 1) != dir || !Alive(item.substr(0, at), pid)) continue;
        if (pid != static_cast<long>(::getppid())) return true;
    }
    return false;
}

}  // namespace host
