#include "child.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/spawn.h"
#include "menuwatch.h"

namespace host::term {

std::string OwnDirectory() {
    const std::string path = ExecutablePath();
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string OwnName() {
    std::string path = ExecutablePath();
    if (path.empty()) path = program_invocation_name;
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CommandProcessor() {
    if (const char* spec = std::getenv("COMSPEC"); spec && *spec) return spec;
    std::string dir = OwnDirectory();
    if (!dir.empty()) {
        std::string beside = (dir == "/" ? "" : dir) + "/karvosh";
        if (::access(beside.c_str(), X_OK) == 0) return beside;
    }
    return "karvosh";
}

ChildResult RunAndWait(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                       int terminal) {
    SpawnRequest request;
    request.program = program;
    request.args = args;
    request.dir = dir;
    request.signals = ChildSignals::UndoOwnChanges;
    request.terminal = terminal;
    // The child learns whose child it is, so that it can end with us.
    const std::vector<std::string> env = EnvironmentNamingThisMenu();
    request.env = &env;
    const SpawnResult spawned = SpawnAndWait(request);
    ChildResult result;
    result.started = spawned.started;
    result.status = spawned.status;
    if (!spawned.started) {
        const char* reason = std::strerror(spawned.error);
        switch (spawned.failure) {
            case SpawnResult::Failure::Directory: result.error = dir + ": " + reason; break;
            case SpawnResult::Failure::Exec: result.error = program + ": " + reason; break;
            default: result.error = reason; break;
        }
    }
    return result;
}

}  // namespace host::term
