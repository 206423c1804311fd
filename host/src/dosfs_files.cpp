// Reading, writing, replacing, deleting and renaming files in the DOS view.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "dosfs_impl.h"

namespace host {
namespace {

// A name a new file may be created under.
bool CreatableName(const std::string& leaf) {
    if (leaf.empty() || leaf == "." || leaf == ".." || HasWildcards(leaf)) return false;
    for (unsigned char c : leaf)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the error close() gives.
    int close() {
        int r = ::close(fd_);
        fd_ = -1;
        return r == 0 ? 0 : errno;
    }

private:
    int fd_;
};

int WriteAll(int fd, const std::vector<std::uint8_t>& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The host path a write goes to: the existing entry (through its link, if
// it is one), or a new file under the name as given.
bool WriteTarget(const DosLocation& loc, std::string& path, int& err) {
    if (loc.leaf.empty()) {
        err = EISDIR;
        return false;
    }
    if (loc.entry) {
        if (loc.entry->directory) {
            err = EISDIR;
            return false;
        }
        path = JoinHostPath(loc.dirHost, loc.entry->hostName);
        return true;
    }
    if (!CreatableName(loc.leaf)) {
        err = EINVAL;
        return false;
    }
    path = JoinHostPath(loc.dirHost, loc.leaf);
    return true;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Puts data in place of the file at path (or creates it) in one step: the
// bytes go to a temporary file beside it that is renamed over it. Returns
// 0 or the error number.
int ReplaceWhole(std::string path, bool existingEntry, const std::vector<std::uint8_t>& data) {
    // Replace what a link points to, not the link.
    struct stat st {};
    bool existing = false;
    if (existingEntry) {
        if (auto real = RealPath(path)) path = *real;
        existing = ::stat(path.c_str(), &st) == 0;
    }
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fdNumber = -1;
    for (int attempt = 0; attempt < 100 && fdNumber < 0; ++attempt) {
        temp = JoinHostPath(DirectoryOf(path), ".karvo-" + std::to_string(::getpid()) + "-" +
                                                   std::to_string(counter.fetch_add(1)) + ".tmp");
        fdNumber = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fdNumber < 0 && errno != EEXIST) return errno;
    }
    if (fdNumber < 0) return EEXIST;
    Fd fd(fdNumber);
    int e = WriteAll(fd.get(), data);
    if (e == 0 && existing && ::fchmod(fd.get(), st.st_mode & 07777) != 0) e = errno;
    if (int c = fd.close(); e == 0) e = c;
    if (e == 0 && ::rename(temp.c_str(), path.c_str()) != 0) e = errno;
    if (e != 0) ::unlink(temp.c_str());
    return e;
}

}  // namespace

IoStatus DosFs::readFile(const std::string& name, std::vector<std::uint8_t>& data, std::size_t maxBytes) {
    data.clear();
    DosLocation loc;
    int err = 0;
    if (!impl_->locate(name, loc, false, err)) return Failure(err);
    if (loc.leaf.empty() || (loc.entry && loc.entry->directory)) return Failure(EISDIR);
    if (!loc.entry) return Failure(ENOENT);
    Fd fd(::open(JoinHostPath(loc.dirHost, loc.entry->hostName).c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return Failure(errno);
    std::uint8_t buffer[8192];
    while (data.size() < maxBytes) {
        const std::size_t want = std::min(sizeof buffer, maxBytes - data.size());
        ssize_t n = ::read(fd.get(), buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Failure(errno);
        }
        if (n == 0) break;
        data.insert(data.end(), buffer, buffer + n);
    }
    return IoStatus{};
}

IoStatus DosFs::writeAtStart(const std::string& name, const std::vector<std::uint8_t>& data) {
    DosLocation loc;
    int err = 0;
    std::string path;
    if (!impl_->locate(name, loc, false, err) || !WriteTarget(loc, path, err)) return Failure(err);
    // The record goes over the start of what the file holds, and the whole
    // is put in place in one step, so a failed write (a full disk) leaves
    // the old file, never a half-written one. Where no file can be made
    // beside it (a read-only directory holding a writable file), it is
    // written in place.
    std::vector<std::uint8_t> whole;
    if (!loc.entry || readFile(name, whole)) {
        if (whole.size() < data.size()) whole.resize(data.size());
        std::copy(data.begin(), data.end(), whole.begin());
        int e = ReplaceWhole(path, loc.entry.has_value(), whole);
        if (e == 0) return IoStatus{};
        if (!loc.entry || (e != EACCES && e != EROFS && e != EPERM)) return Failure(e);
    }
    const int flags = loc.entry ? O_WRONLY | O_CLOEXEC : O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    Fd fd(::open(path.c_str(), flags, 0666));
    if (fd.get() < 0) return Failure(errno);
    if (int e = WriteAll(fd.get(), data)) return Failure(e);
    if (int e = fd.close()) return Failure(e);
    return IoStatus{};
}

IoStatus DosFs::replaceFile(const std::string& name, const std::vector<std::uint8_t>& data) {
    DosLocation loc;
    int err = 0;
    std::string path;
    if (!impl_->locate(name, loc, false, err) || !WriteTarget(loc, path, err)) return Failure(err);
    if (int e = ReplaceWhole(path, loc.entry.has_value(), data)) return Failure(e);
    return IoStatus{};
}

IoStatus DosFs::removeFile(const std::string& name) {
    DosLocation loc;
    int err = 0;
    if (!impl_->locate(name, loc, false, err)) return Failure(err);
    if (loc.leaf.empty() || (loc.entry && loc.entry->directory)) return Failure(EISDIR);
    if (!loc.entry) return Failure(ENOENT);
    if (::unlink(JoinHostPath(loc.dirHost, loc.entry->hostName).c_str()) != 0) return Failure(errno);
    return IoStatus{};
}

IoStatus DosFs::renameFile(const std::string& from, const std::string& to) {
    DosLocation src;
    int err = 0;
    if (!impl_->locate(from, src, false, err)) return Failure(err);
    if (src.leaf.empty()) return Failure(EINVAL);
    if (!src.entry) return Failure(ENOENT);

    // A bare target name stays in the source's directory.
    DosLocation dst;
    if (to.find_first_of("\\/:") == std::string::npos) {
        dst = src;
        dst.leaf = to;
        dst.entry.reset();
        if (const DosEntry* e = FindDosEntry(dst.table, to)) dst.entry = *e;
    } else if (!impl_->locate(to, dst, false, err)) {
        return Failure(err);
    }
    if (dst.drive != src.drive) return Failure(EXDEV);
    if (!CreatableName(dst.leaf)) return Failure(EINVAL);
    const std::string srcPath = JoinHostPath(src.dirHost, src.entry->hostName);
    const bool sameEntry = dst.entry && dst.dirHost == src.dirHost && dst.entry->hostName == src.entry->hostName;
    if (dst.entry && !sameEntry) return Failure(EEXIST);
    // Renaming an entry onto itself in another case takes the new text.
    const std::string dstPath = JoinHostPath(dst.dirHost, dst.leaf);
    if (::rename(srcPath.c_str(), dstPath.c_str()) != 0) return Failure(errno);
    return IoStatus{};
}

}  // namespace host
