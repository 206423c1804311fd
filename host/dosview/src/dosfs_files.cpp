// Reading, writing, replacing, deleting and renaming files in the DOS view.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dosfs_impl.h"
#include "plainfile.h"

namespace host {
namespace {

// A name a new file may be created under.
bool CreatableName(const std::string& leaf) {
    if (leaf.empty() || leaf == "." || leaf == ".." || HasWildcards(leaf)) return false;
    for (unsigned char c : leaf)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// The host path a write goes to: the existing entry (which must then be a
// regular file, see OpenPlain), or a new file under the name as given.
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
    if (loc.createAs.empty()) {  // its DOS name belongs to another entry
        err = EEXIST;
        return false;
    }
    path = JoinHostPath(loc.dirHost, loc.createAs);
    return true;
}

IoStatus Status(int err) { return err == 0 ? IoStatus{} : Failure(err); }

// Whether the open file holds exactly data.
bool Holds(int fd, const struct stat& st, const std::vector<std::uint8_t>& data) {
    constexpr std::size_t kMost = 4096;
    if (static_cast<std::size_t>(st.st_size) != data.size() || data.size() > kMost) return false;
    std::vector<std::uint8_t> now;
    return ReadUpTo(fd, now, kMost) && now == data;
}

// Puts data in place of the file at path, or creates it. An existing file
// must be a regular one this process may write (never a link followed, a
// read-only file replaced by a rename); with keepTail its bytes beyond
// data stay after them. Where the directory takes no temporary file, an
// existing file is written in place. A small file that is not flushed and
// already holds data is left as it is once a temporary file of data has
// been written (replacing a file costs the file system far more than
// making one; a flushed save goes through, since the bytes there may not
// be on disk yet).
IoStatus ReplaceWhole(const std::string& path, bool existingEntry, const std::vector<std::uint8_t>& data,
                      NewFileAccess access, Durability durability, bool keepTail) {
    bool noTemporary = false;
    if (!existingEntry) return Status(SaveWhole(path, data, nullptr, access, durability, noTemporary));
    Fd fd;
    struct stat st {};
    if (IoStatus opened = OpenPlain(path, O_RDWR, fd, st); !opened) return opened;
    const bool unchanged = durability == Durability::Transient && !keepTail && Holds(fd.get(), st, data);
    const SaveTarget old{fd.get(), &st, keepTail, unchanged};
    const int e = SaveWhole(path, data, &old, access, durability, noTemporary);
    if (e != 0 && noTemporary) return Status(WriteInPlace(fd.get(), data, !keepTail, durability));
    return Status(e);
}

}  // namespace

IoStatus DosFs::readFile(const std::string& name, std::vector<std::uint8_t>& data, std::size_t maxBytes) {
    impl_->touch();
    data.clear();
    DosLocation loc;
    int err = 0;
    if (!impl_->locate(name, loc, false, err)) return Failure(err);
    if (loc.leaf.empty() || (loc.entry && loc.entry->directory)) return Failure(EISDIR);
    if (!loc.entry) return Failure(ENOENT);
    Fd fd;
    struct stat st {};
    if (IoStatus opened = OpenPlain(JoinHostPath(loc.dirHost, loc.entry->hostName), O_RDONLY, fd, st); !opened)
        return opened;
    return ReadUpTo(fd.get(), data, maxBytes);
}

IoStatus DosFs::writeAtStart(const std::string& name, const std::vector<std::uint8_t>& data, NewFileAccess access,
                             Durability durability) {
    impl_->touch();
    DosLocation loc;
    int err = 0;
    std::string path;
    if (!impl_->locate(name, loc, false, err) || !WriteTarget(loc, path, err)) return Failure(err);
    return impl_->wrote(name, ReplaceWhole(path, loc.entry.has_value(), data, access, durability, true));
}

IoStatus DosFs::replaceFile(const std::string& name, const std::vector<std::uint8_t>& data, NewFileAccess access,
                            Durability durability) {
    impl_->touch();
    DosLocation loc;
    int err = 0;
    std::string path;
    if (!impl_->locate(name, loc, false, err) || !WriteTarget(loc, path, err)) return Failure(err);
    return impl_->wrote(name, ReplaceWhole(path, loc.entry.has_value(), data, access, durability, false));
}

DosFs::ReplaceOutcome DosFs::replaceFiles(const std::vector<Replacement>& files) {
    impl_->touch();
    ReplaceOutcome outcome;
    const auto fail = [&outcome](ReplaceOutcome::Step step, std::size_t i, IoStatus status) {
        outcome.failedAt = step;
        outcome.failed = i;
        outcome.status = std::move(status);
        return outcome;
    };
    struct Target {
        std::string path;
        bool exists = false;
        struct stat st {};
    };
    std::vector<Target> targets(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        DosLocation loc;
        int err = 0;
        if (!impl_->locate(files[i].name, loc, false, err) || !WriteTarget(loc, targets[i].path, err))
            return fail(ReplaceOutcome::Step::Check, i, Failure(err));
        targets[i].exists = loc.entry.has_value();
        if (!targets[i].exists) continue;
        Fd fd;
        if (IoStatus opened = OpenPlain(targets[i].path, O_RDWR, fd, targets[i].st); !opened)
            return fail(ReplaceOutcome::Step::Check, i, opened);
    }
    std::vector<StagedFile> staged(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const SaveTarget old{-1, &targets[i].st, false, false};
        bool noTemporary = false;
        if (int e = staged[i].stage(targets[i].path, files[i].data, targets[i].exists ? &old : nullptr,
                                    files[i].access, Durability::Flushed, noTemporary))
            return fail(ReplaceOutcome::Step::Write, i, Failure(e));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (int e = staged[i].putInPlace()) return fail(ReplaceOutcome::Step::Rename, i, Failure(e));
        outcome.replaced = i + 1;
        impl_->wrote(files[i].name, {});
    }
    std::string synced;  // the directory flushed last: the files are mostly in one
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string dir = targets[i].path.substr(0, targets[i].path.rfind('/'));
        if (dir == synced) continue;
        if (int e = SyncDirectoryOf(targets[i].path)) return fail(ReplaceOutcome::Step::Rename, i, Failure(e));
        synced = dir;
    }
    return outcome;
}

IoStatus DosFs::removeFile(const std::string& name) {
    impl_->touch();
    DosLocation loc;
    int err = 0;
    if (!impl_->locate(name, loc, false, err)) return Failure(err);
    if (loc.leaf.empty() || (loc.entry && loc.entry->directory)) return Failure(EISDIR);
    if (!loc.entry) return Failure(ENOENT);
    if (::unlink(JoinHostPath(loc.dirHost, loc.entry->hostName).c_str()) != 0) return Failure(errno);
    return impl_->wrote(name, {});
}

IoStatus DosFs::renameFile(const std::string& from, const std::string& to) {
    impl_->touch();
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
        DosNames::Found f = impl_->names.find(dst.dirHost, to);
        dst.entry = std::move(f.entry);
        dst.createAs = std::move(f.createAs);
    } else if (!impl_->locate(to, dst, false, err)) {
        return Failure(err);
    }
    if (dst.drive != src.drive) return Failure(EXDEV);
    if (!CreatableName(dst.leaf)) return Failure(EINVAL);
    const std::string srcPath = JoinHostPath(src.dirHost, src.entry->hostName);
    const bool sameEntry = dst.entry && dst.dirHost == src.dirHost && dst.entry->hostName == src.entry->hostName;
    if (dst.entry && !sameEntry) return Failure(EEXIST);
    // Renaming an entry onto itself in another case takes the new text.
    if (!sameEntry && dst.createAs.empty()) return Failure(EEXIST);
    const std::string dstPath = JoinHostPath(dst.dirHost, sameEntry ? dst.leaf : dst.createAs);
    if (::rename(srcPath.c_str(), dstPath.c_str()) != 0) return Failure(errno);
    return impl_->wrote(to, {});
}

}  // namespace host
