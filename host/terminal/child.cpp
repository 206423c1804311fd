/*
 * Finds this program's own path and the command processor, and runs a child program to its end.
 * The command processor is COMSPEC when set, else an executable beside the running program, else a
 * bare name, which RunAndWait would look up along PATH. RunAndWait forks, and a close-on-exec pipe
 * tells a failed start from a program that ran: a successful exec closes it unwritten, a failure
 * sends its stage and errno through it. The parent ignores SIGINT and SIGQUIT from before the fork
 * until the child has ended.
 */
#include "child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace host::term {
namespace {

// What the child reports through the close-on-exec pipe when it fails
// before or in exec.
struct ChildFailure {
    int stage;  // 1: entering the directory, 2: exec
    int error;
};

bool ReadAll(int fd, void* data, std::size_t length) {
    auto* p = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < length) {
        ssize_t n = ::read(fd, p + got, length - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string OwnDirectory() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, static_cast<std::size_t>(n));
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    // For "/karvosh" the slash is at 0 and substr would give "", which here means that the
    // directory is unknown.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string OwnName() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string(program_invocation_name);
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CommandProcessor() {
    if (const char* spec = std::getenv("COMSPEC"); spec && *spec) return spec;
    std::string dir = OwnDirectory();
    if (!dir.empty()) {
        // Root adds nothing, so the result is "/karvosh" and not "//karvosh".
        std::string beside = (dir == "/" ? "" : dir) + "/karvosh";
        if (::access(beside.c_str(), X_OK) == 0) return beside;
    }
    return "karvosh";
}

ChildResult RunAndWait(const std::string& program, const std::vector<std::string>& args, const std::string& dir) {
    ChildResult result;
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // The pointers borrow the strings of args, and exec finds the end of the list by this null.
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        return result;
    }

    struct sigaction ignore{}, oldInt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);

    pid_t pid = ::fork();
    if (pid == 0) {
        // The child: default signal handling (unless the signal was
        // ignored when this program started), then the program.
        struct sigaction dfl{};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        // An ignored signal stays ignored across exec, so the ignoring set before the fork has to
        // be undone here.
        if (oldInt.sa_handler != SIG_IGN) ::sigaction(SIGINT, &dfl, nullptr);
        if (oldQuit.sa_handler != SIG_IGN) ::sigaction(SIGQUIT, &dfl, nullptr);
        ::sigaction(SIGXFSZ, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::close(pipeFds[0]);
        // The stage moves to 2 only once the directory is entered, so it names the step that the
        // errno belongs to.
        ChildFailure failure{1, 0};
        if (dir.empty() || ::chdir(dir.c_str()) == 0) {
            failure.stage = 2;
            if (program.find('/') != std::string::npos) ::execv(program.c_str(), argv.data());
            else ::execvp(program.c_str(), argv.data());
        }
        failure.error = errno;
        ssize_t ignored = ::write(pipeFds[1], &failure, sizeof failure);
        (void)ignored;
        ::_exit(127);
    }
    // Kept at once, since the close that follows may change errno.
    int forkError = errno;
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        result.error = std::strerror(forkError);
    } else {
        ChildFailure failure{};
        // Blocks until the child reports or its exec closes the write end. The parent's own copy
        // had to be closed before, or end of file would never come.
        bool failed = ReadAll(pipeFds[0], &failure, sizeof failure);
        ::close(pipeFds[0]);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (failed) {
            result.error = failure.stage == 1 ? dir + ": " + std::strerror(failure.error)
                                              : program + ": " + std::strerror(failure.error);
        } else {
            result.started = true;
            // An exit code passes unchanged; an end by signal 9 gives 128 + 9 = 137.
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
        }
    }
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    return result;
}

}  // namespace host::term
