// Plain-file input and output under the DOS view.
//
// Only a regular file of the directory itself is ever opened: an entry that
// is a symbolic link, a FIFO, a device, a socket or a directory is refused
// without being followed and without an open that could wait (O_NOFOLLOW,
// O_NONBLOCK, then fstat of what was opened). A file with no write bit for
// anyone is read-only, as the DOS attribute says, even for root.
//
// A save puts the new content in place in one step: it goes to a temporary
// file beside the target, created with the target's final mode before its
// first byte, flushed to disk, renamed over the target, and the directory is
// flushed after the rename (a Transient write skips both flushes). A killed
// save can leave only its temporary file, which the sweep of host/menudir.h
// clears at the next start.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/dosfs.h"
#include "host/fd.h"

namespace host {

// Opens the existing entry at path with access (O_RDONLY or O_RDWR) when it
// is a regular file; st receives the status of what was opened. For O_RDWR
// a read-only file (no write bit) is refused with "Permission denied".
IoStatus OpenPlain(const std::string& path, int access, Fd& fd, struct stat& st);

// Reads from the start of fd until the end or maxBytes.
IoStatus ReadUpTo(int fd, std::vector<std::uint8_t>& data, std::size_t maxBytes);

// The file a save replaces: open for reading, with its status.
struct SaveTarget {
    int fd = -1;
    const struct stat* st = nullptr;
    bool keepTail = false;  // its bytes beyond the new data follow them
    // It holds the new data already: the temporary file is still written,
    // so that a save fails where it would have (a read-only or full disk),
    // and then removed, and the file stays as it is.
    bool unchanged = false;
};

// A save's new content in its temporary file beside the target, made as
// SaveWhole makes it (the mode it is to have before its first byte, then
// the bytes, flushed unless Transient) but not yet in place: putInPlace()
// renames it over the target. One that goes without being put in place is
// removed.
class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&& other) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Arguments and result as for SaveWhole; old->unchanged is not looked at.
    int stage(const std::string& path, const std::vector<std::uint8_t>& data, const SaveTarget* old,
              NewFileAccess access, Durability durability, bool& noTemporary);
    // 0 or the error number of the rename; the directory is not flushed.
    int putInPlace();

private:
    std::string temp_;  // "" once in place, or before stage
    std::string path_;
};

// Flushes the directory that holds path, so that the renames in it last.
int SyncDirectoryOf(const std::string& path);

// Saves data as the content of path (old: the file there now, or nullptr
// for a new file). A new file is readable by its owner only when access
// says so, else as the umask gives; an existing one keeps its mode and,
// where the system allows, its owner. Returns 0 or the error number;
// noTemporary is set when the directory refused the temporary file
// (nothing was written anywhere).
int SaveWhole(const std::string& path, const std::vector<std::uint8_t>& data, const SaveTarget* old,
              NewFileAccess access, Durability durability, bool& noTemporary);

// Writes data over the start of the open file and flushes it: for a
// writable file in a directory that takes no new file. With truncate the
// file ends after data.
int WriteInPlace(int fd, const std::vector<std::uint8_t>& data, bool truncate, Durability durability);

// The name of a save's temporary file (".karvo-PID-N.tmp"), and whether a
// name is one, with the process that made it.
std::string SaveTemporaryName();
bool IsSaveTemporary(const std::string& name, long& pid);

}  // namespace host
