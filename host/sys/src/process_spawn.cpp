#include "host/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace host {
namespace {

// What the child reports through the close-on-exec pipe when it fails
// before or in exec.
struct ChildReport {
    SpawnResult::Failure failure;
    int error;
};

bool ReadAll(int fd, void* data, std::size_t length) {
    auto* p = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::read(fd, p + got, length - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

std::vector<char*> PointerArray(const std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (const std::string& t : texts) out.push_back(const_cast<char*>(t.c_str()));
    out.push_back(nullptr);
    return out;
}

// Makes group the terminal's foreground. A process outside the foreground
// that does so is sent SIGTTOU, which would stop it: it is blocked for the
// call. Async-signal-safe (used in the child too).
bool SetForeground(int terminal, pid_t group) {
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &ttou, &old);
    int r;
    while ((r = ::tcsetpgrp(terminal, group)) != 0 && errno == EINTR) {
    }
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    return r == 0;
}

// In the child, before exec. It shares the parent's memory until then
// (vfork): no handler of the parent may run in it, so every signal the
// parent catches gets its default action first (exec would reset them
// anyway), with all signals blocked since the parent made the child; the
// mask the program gets is set last.
void SetUpChildSignals(ChildSignals mode, const struct sigaction& oldInt, const struct sigaction& oldQuit,
                       const sigset_t& parentMask) {
    struct sigaction dfl{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction now{};
        if (::sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN)
            ::sigaction(sig, &dfl, nullptr);
    }
    if (mode == ChildSignals::Defaults) {
        for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU}) ::sigaction(sig, &dfl, nullptr);
        ::sigprocmask(SIG_SETMASK, &parentMask, nullptr);
        return;
    }
    if (oldInt.sa_handler != SIG_IGN) ::sigaction(SIGINT, &dfl, nullptr);
    if (oldQuit.sa_handler != SIG_IGN) ::sigaction(SIGQUIT, &dfl, nullptr);
    ::sigaction(SIGXFSZ, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The terminal is this process's to give and take while the process that
// started it lives. Once that has gone, the shell above it takes the
// terminal back, and this process must not take it from the shell.
bool StarterLives(pid_t starter) { return ::getppid() == starter; }

// True when the child is still there after ms milliseconds (a child that
// stops meanwhile counts as there). Where its end cannot be watched
// (a kernel without pidfd), false: the work waits for another time.
bool RunsFor(pid_t pid, int ms) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    int r;
    while ((r = ::poll(&p, 1, ms)) < 0 && errno == EINTR) {
    }
    ::close(fd);
    return r == 0;
}

// Waits until the child has ended, undoing every stop on the way (see
// SpawnAndWait in the header).
int WaitForEnd(pid_t pid, bool ownGroup, int terminal, pid_t starter) {
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        if (!WIFSTOPPED(status)) return status;
        const int stop = WSTOPSIG(status);
        const bool terminalStop = stop == SIGTTIN || stop == SIGTTOU;
        if (ownGroup) {
            if (!(StarterLives(starter) && SetForeground(terminal, pid)) && terminalStop) {
                ::kill(-pid, SIGKILL);
                continue;
            }
            ::kill(-pid, SIGCONT);
        } else if (!terminalStop) {
            ::kill(pid, SIGCONT);
        }
    }
}

// Gives the child the terminal once settle says it may have it; a child
// that stopped meanwhile (it read the terminal or set its modes in the
// background) is continued, its stop taken here so that the wait that
// follows does not see it again.
void GiveWhenSettled(const std::function<bool(int)>& settle, pid_t pid, int terminal, pid_t starter) {
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const bool give = settle(ended);
    if (ended >= 0) ::close(ended);
    if (!give || !StarterLives(starter) || !SetForeground(terminal, pid)) return;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WNOHANG) == 0 && info.si_pid == pid &&
        info.si_code == CLD_STOPPED)
        ::kill(-pid, SIGCONT);
}

}  // namespace

SpawnResult SpawnAndWait(const SpawnRequest& request) {
    SpawnResult result;
    std::vector<char*> argv = PointerArray(request.args);
    std::vector<char*> envp = request.env ? PointerArray(*request.env) : std::vector<char*>{};
    const bool search = request.program.find('/') == std::string::npos;
    const int terminal = request.terminal;
    // volatile: read again after the vfork, which the compiler treats as a
    // second return.
    const volatile bool ownGroup = terminal >= 0 && ::tcgetpgrp(terminal) == ::getpgrp();

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        result.failure = SpawnResult::Failure::Start;
        result.error = errno;
        return result;
    }

    struct sigaction ignore{}, oldInt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);

    const pid_t self = ::getpid();
    const pid_t starter = ::getppid();
    // vfork: the child borrows this process's memory until its exec, so
    // that a start does not copy the page tables of the whole process. It
    // writes nothing of it but its own report.
    sigset_t all, parentMask;
    ::sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, &parentMask);
    const pid_t pid = ::vfork();
    if (pid == 0) {
        if (request.endsWithThisProcess) {
            // Asked for first and checked second: a starter that ended
            // before the request was made has made this process an orphan.
            struct sigaction dfl{};
            dfl.sa_handler = SIG_DFL;
            sigemptyset(&dfl.sa_mask);
            ::sigaction(SIGHUP, &dfl, nullptr);
            if (::prctl(PR_SET_PDEATHSIG, SIGHUP) != 0 || ::getppid() != self) ::_exit(127);
        }
        if (ownGroup) {
            ::setpgid(0, 0);
            if (!request.whileInBackground) SetForeground(terminal, ::getpid());
        }
        if (request.keepOpen >= 0) ::fcntl(request.keepOpen, F_SETFD, 0);
        SetUpChildSignals(request.signals, oldInt, oldQuit, parentMask);
        ::close(report[0]);
        ChildReport failed{SpawnResult::Failure::Directory, 0};
        if (request.dir.empty() || ::chdir(request.dir.c_str()) == 0) {
            failed.failure = SpawnResult::Failure::Exec;
            const char* file = request.program.c_str();
            if (request.env && search) ::execvpe(file, argv.data(), envp.data());
            else if (request.env) ::execve(file, argv.data(), envp.data());
            else if (search) ::execvp(file, argv.data());
            else ::execv(file, argv.data());
        }
        failed.error = errno;
        ssize_t ignored = ::write(report[1], &failed, sizeof failed);
        (void)ignored;
        ::_exit(127);
    }
    const int forkError = errno;
    ::sigprocmask(SIG_SETMASK, &parentMask, nullptr);
    ::close(report[1]);
    if (pid < 0) {
        result.failure = SpawnResult::Failure::Start;
        result.error = forkError;
    } else {
        if (ownGroup) {  // both sides set the group, so neither waits on the other
            ::setpgid(pid, pid);
            if (request.whileInBackground) GiveWhenSettled(request.whileInBackground, pid, terminal, starter);
            else SetForeground(terminal, pid);
        }
        if (request.meanwhile && RunsFor(pid, SpawnRequest::kMeanwhileAfterMs)) request.meanwhile();
        // Waited for first: a child stopped before its exec would never
        // close the pipe. Its report, a few bytes, waits in the pipe.
        const int status = WaitForEnd(pid, ownGroup, terminal, starter);
        if (ownGroup && (StarterLives(starter) || ::tcgetpgrp(terminal) == pid)) SetForeground(terminal, ::getpgrp());
        ChildReport failed{};
        if (ReadAll(report[0], &failed, sizeof failed)) {
            result.failure = failed.failure;
            result.error = failed.error;
        } else {
            result.started = true;
            if (WIFEXITED(status)) {
                result.status = WEXITSTATUS(status);
            } else if (WIFSIGNALED(status)) {
                result.signal = WTERMSIG(status);
                result.status = 128 + result.signal;
            }
        }
    }
    ::close(report[0]);
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    return result;
}

}  // namespace host
