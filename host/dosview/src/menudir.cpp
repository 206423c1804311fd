/*
 * Holds an exclusive flock on a menu directory while a DirectoryLock lives, and deletes save
 * temporaries whose writers have ended. Take opens the directory and tries for the lock without
 * waiting; the open descriptor carries the lock, so a move hands it on and closing it lets go.
 * RemoveLeftoverSaves also deletes temporaries bearing the caller's own pid, so it has to run
 * before this process has a save under way.
 */
#include "host/menudir.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "plainfile.h"

namespace host {

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) ::close(fd_);
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::NotLocked)),
      reason_(std::move(other.reason_)) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::NotLocked);
        reason_ = std::move(other.reason_);
    }
    return *this;
}

DirectoryLock DirectoryLock::Take(const std::string& hostDir) {
    DirectoryLock lock;
    const int fd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        lock.reason_ = std::strerror(errno);
        return lock;
    }
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r == 0) {
        lock.fd_ = fd;
        lock.state_ = State::Held;
        return lock;
    }
    // Kept before close, which may overwrite errno.
    const int e = errno;
    ::close(fd);
    // EWOULDBLOCK means another open descriptor holds the lock; other failures say nothing about a
    // second user, so they stay NotLocked.
    lock.state_ = e == EWOULDBLOCK ? State::InUse : State::NotLocked;
    lock.reason_ = std::strerror(e);
    return lock;
}

namespace {

// A process of this pid other than the caller is running (one of another
// user counts too).
bool Running(long pid) {
    // To kill, pid 0 or a negative pid means a process group, so neither reaches it.
    if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void Sweep(int dirFd) {
    // On success the stream owns dirFd, which stays usable below until closedir closes it.
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    while (const dirent* e = ::readdir(dir)) {
        long pid = 0;
        if (!IsSaveTemporary(e->d_name, pid) || Running(pid)) continue;
        struct stat st {};
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dirFd, e->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace

void RemoveLeftoverSaves(const std::string& hostDir) {
    const int dirFd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) Sweep(dirFd);
}

}  // namespace host
