/*
 * Asks the system for the running process's executable path, directory and environment, and tests
 * the last component of a path against fixed program names.
 */
#include "host/spawn.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace host {

std::string ExecutablePath(const char* argv0) {
    char buffer[PATH_MAX];
    // readlink adds no terminating NUL, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
    if (argv0 == nullptr) return "";
    if (char* r = ::realpath(argv0, nullptr)) {
        std::string s = r;
        std::free(r);
        return s;
    }
    return argv0;
}

std::optional<std::string> WorkingDirectory(std::string& error) {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    return std::string(cwd);
}

char** ProcessEnvironment() { return environ; }

bool IsMenuProgram(const std::string& hostPath) {
    const std::size_t slash = hostPath.rfind('/');
    // Without a slash the whole string is compared. In "/usr/bin/karvo" the last slash is at 8, so
    // the comparison starts at 9 and runs to the end; "karvo0" does not match.
    return hostPath.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, "karvo") == 0;
}

bool IsFullScreenProgramOfTheChain(const std::string& hostPath) {
    const std::size_t slash = hostPath.rfind('/');
    const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
    return IsMenuProgram(hostPath) || hostPath.compare(from, std::string::npos, "karvo0") == 0;
}

}  // namespace host
