#include "menuwatch.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/procstat.h"

extern char** environ;

namespace host::term {
namespace {

// The parent of process pid, from /proc; 0 when unknown.
long ParentOf(long pid) { return static_cast<long>(ProcessStatNumber(pid, 4)); }

bool IsAncestor(long pid) {
    long p = ::getppid();
    for (int depth = 0; depth < 64 && p > 1; ++depth) {
        if (p == pid) return true;
        p = ParentOf(p);
    }
    return false;
}

}  // namespace

MenuWatch MenuWatch::FromEnvironment() {
    const char* value = std::getenv(kMenuPidVariable);
    if (!value) return MenuWatch();
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(value, &end, 10);
    const bool valid = errno == 0 && end != value && *end == 0 && pid > 1;
    ::unsetenv(kMenuPidVariable);
    if (!valid) return MenuWatch();
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (fd < 0) return MenuWatch();
    // Opened first, checked second: if the process with that number is
    // still an ancestor, the descriptor is the menu's and not a process
    // that took the number over after the menu had gone.
    if (!IsAncestor(pid)) {
        ::close(fd);
        return MenuWatch();
    }
    return MenuWatch(fd);
}

MenuWatch::~MenuWatch() {
    if (fd_ >= 0) ::close(fd_);
}

MenuWatch::MenuWatch(MenuWatch&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

MenuWatch& MenuWatch::operator=(MenuWatch&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::vector<std::string> EnvironmentNamingThisMenu() {
    std::vector<std::string> env;
    const std::string prefix = std::string(kMenuPidVariable) + "=";
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*e);
    }
    env.push_back(prefix + std::to_string(::getpid()));
    return env;
}

}  // namespace host::term
