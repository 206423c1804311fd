#include "plainfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

namespace host {
namespace {

constexpr char kTempPrefix[] = ".karvo-";
constexpr char kTempSuffix[] = ".tmp";

std::string KindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "of an unknown kind";
}

IoStatus NotPlain(mode_t mode) { return IoStatus{false, "not a regular file but " + KindOf(mode)}; }

IoStatus Error(int err) { return IoStatus{false, std::strerror(err)}; }

// Refuses what is not a regular file; nothing for one.
IoStatus CheckKind(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return Error(EISDIR);
    return NotPlain(mode);
}

// Copies what from holds from offset on to the end of to.
int CopyFrom(int from, off_t offset, int to) {
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        if (int e = WriteAll(to, buffer, static_cast<std::size_t>(n))) return e;
        offset += n;
    }
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Join(const std::string& dir, const std::string& name) { return dir == "/" ? "/" + name : dir + "/" + name; }

// Makes a rename in dir last: the directory is flushed to disk. A file
// system that cannot flush a directory (EINVAL) has nothing to flush.
int SyncDirectory(const std::string& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return 0;  // a directory that cannot be read: nothing to do
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) return errno;
    return 0;
}

}  // namespace

IoStatus OpenPlain(const std::string& path, int access, Fd& fd, struct stat& st) {
    // The entry itself first, for a clear reason; then what was opened
    // decides, since the entry can change between the two.
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) return Error(errno);
    if (IoStatus kind = CheckKind(entry.st_mode); !kind) return kind;
    fd.reset(::open(path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return errno == ELOOP ? NotPlain(S_IFLNK) : Error(errno);
    if (::fstat(fd.get(), &st) != 0) return Error(errno);
    if (IoStatus kind = CheckKind(st.st_mode); !kind) return kind;
    if ((access & O_ACCMODE) != O_RDONLY && (st.st_mode & 0222) == 0) return Error(EACCES);
    return {};
}

IoStatus ReadUpTo(int fd, std::vector<std::uint8_t>& data, std::size_t maxBytes) {
    data.clear();
    std::uint8_t buffer[8192];
    while (data.size() < maxBytes) {
        const std::size_t want = std::min(sizeof buffer, maxBytes - data.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error(errno);
        }
        if (n == 0) break;
        data.insert(data.end(), buffer, buffer + n);
    }
    return {};
}

namespace {

// Creates a temporary file of its own in dir, for its owner alone or, with
// mode 0666, as the umask gives; 0 or the error number. noTemporary is set
// when the directory refused it.
int CreateTemporary(const std::string& dir, mode_t mode, std::string& temp, Fd& fd, bool& noTemporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = Join(dir, SaveTemporaryName());
        fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.get() >= 0) return 0;
        if (errno != EEXIST) {
            noTemporary = errno == EACCES || errno == EPERM || errno == EROFS;
            return errno;
        }
    }
    return EEXIST;
}

// Gives the temporary file the old file's mode (and its owner, where the
// system lets this process), then the new content, the old file's tail
// where it is kept, and with flush the disk's copy; 0 or the error number.
int FillTemporary(int fd, const std::vector<std::uint8_t>& data, const SaveTarget* old, bool flush) {
    if (old) {
        const int owned = ::fchown(fd, old->st->st_uid, old->st->st_gid);
        (void)owned;
        if (::fchmod(fd, old->st->st_mode & 07777) != 0) return errno;
    }
    if (int e = WriteAll(fd, data.data(), data.size())) return e;
    if (old && old->keepTail && old->st->st_size > static_cast<off_t>(data.size()))
        if (int e = CopyFrom(old->fd, static_cast<off_t>(data.size()), fd)) return e;
    if (flush && ::fsync(fd) != 0) return errno;
    return 0;
}

}  // namespace

StagedFile::~StagedFile() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : temp_(std::exchange(other.temp_, {})), path_(std::move(other.path_)) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
    if (this != &other) {
        if (!temp_.empty()) ::unlink(temp_.c_str());
        temp_ = std::exchange(other.temp_, {});
        path_ = std::move(other.path_);
    }
    return *this;
}

int StagedFile::stage(const std::string& path, const std::vector<std::uint8_t>& data, const SaveTarget* old,
                      NewFileAccess access, Durability durability, bool& noTemporary) {
    const bool flush = durability == Durability::Flushed;
    noTemporary = false;
    const std::string dir = DirectoryOf(path);

    // Created for its owner alone; then given the mode it is to have, before
    // any byte goes in. A new shared file takes its mode from the umask.
    const mode_t createMode = old || access == NewFileAccess::OwnerOnly ? 0600 : 0666;
    std::string temp;
    Fd fd;
    if (int e = CreateTemporary(dir, createMode, temp, fd, noTemporary)) return e;

    int e = FillTemporary(fd.get(), data, old, flush);
    if (int c = fd.close(); e == 0) e = c;
    if (e != 0) {
        ::unlink(temp.c_str());
        return e;
    }
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_ = temp;
    path_ = path;
    return 0;
}

int StagedFile::putInPlace() {
    if (temp_.empty()) return EINVAL;
    const int e = ::rename(temp_.c_str(), path_.c_str()) == 0 ? 0 : errno;
    if (e == 0) temp_.clear();
    return e;
}

int SyncDirectoryOf(const std::string& path) { return SyncDirectory(DirectoryOf(path)); }

int SaveWhole(const std::string& path, const std::vector<std::uint8_t>& data, const SaveTarget* old,
              NewFileAccess access, Durability durability, bool& noTemporary) {
    StagedFile staged;
    if (int e = staged.stage(path, data, old, access, durability, noTemporary)) return e;
    if (old && old->unchanged) return 0;  // the temporary file goes with staged
    if (int e = staged.putInPlace()) return e;
    return durability == Durability::Flushed ? SyncDirectoryOf(path) : 0;
}

int WriteInPlace(int fd, const std::vector<std::uint8_t>& data, bool truncate, Durability durability) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    if (truncate && ::ftruncate(fd, static_cast<off_t>(data.size())) != 0) return errno;
    if (durability == Durability::Flushed && ::fsync(fd) != 0) return errno;
    return 0;
}

std::string SaveTemporaryName() {
    static std::atomic<unsigned> counter{0};
    return kTempPrefix + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + kTempSuffix;
}

bool IsSaveTemporary(const std::string& name, long& pid) {
    const std::size_t prefix = sizeof kTempPrefix - 1, suffix = sizeof kTempSuffix - 1;
    if (name.size() <= prefix + suffix || name.compare(0, prefix, kTempPrefix) != 0 ||
        name.compare(name.size() - suffix, suffix, kTempSuffix) != 0)
        return false;
    const std::string middle = name.substr(prefix, name.size() - prefix - suffix);  // PID-N
    const std::size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == middle.size() || dash > 9) return false;
    for (std::size_t i = 0; i < middle.size(); ++i)
        if (i != dash && (middle[i] < '0' || middle[i] > '9')) return false;
    pid = std::stol(middle.substr(0, dash));
    return true;
}

}  // namespace host
