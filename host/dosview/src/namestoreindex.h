// The name store's index: a small file beside the store that tells, for the
// store as one version of its file holds it, which directories have rows
// and the rows of those that have few. A program that only needs to know
// the names of such directories (a menu directory: its files have their
// own names, and karvogo.bat holds its own in upper case) answers from it
// without opening the database.
//
// The version of the store is the identity of its file, the times it was
// last written and changed, and the change counter in its header, which
// the database adds one to at every transaction that changes it (its
// header is documented to say so for exactly this use); a store deleted
// and made again may get the inode of the old one, but not its times. The
// index holds the version it was made for; it answers only while the
// store's file has that version, is in the rollback journal's mode (the
// counter of a store in write-ahead logging tells nothing), has neither a
// journal beside it (a transaction that a crash left half written, or one
// being written now) nor a write-ahead log (which the database would read),
// and the index file is the store owner's and writable by no one else. Every change made to the store
// after the index was made makes it stale, and a stale index answers
// nothing: the database does. The program that changes the store brings the
// index up to date where it can tell that its own transaction was the only
// one since; a program that opens the store and finds the index stale
// makes it anew.
//
// The file: "KARVONIX", a 16-bit version, 16 reserved bits, the store
// file's device and inode (64 bits each), the nanoseconds since the epoch
// of its last write and last change (64 bits each), its change counter
// (32 bits), the number of directories (32 bits) and a digest (the first
// 64 bits of BLAKE2b) of everything before it and the body; then per
// directory its canonical path (32-bit length, bytes)
// and its number of rows (32 bits; all ones where it has more than the
// index keeps), each row its host name (16-bit length, bytes) and its DOS
// name (8-bit length, bytes); integers little-endian. It is written to a
// temporary file, readable by its owner only, and renamed into place.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/namestore.h"

namespace host {

// The version of the store's file.
struct StoreVersion {
    dev_t dev = 0;
    ino_t ino = 0;
    std::int64_t written = 0;  // st_mtim, in nanoseconds
    std::int64_t changed = 0;  // st_ctim, in nanoseconds
    std::uint32_t counter = 0;
    bool operator==(const StoreVersion&) const = default;
};

// What a look at the store's file found.
struct StoreLook {
    bool missing = false;                // no file there
    std::optional<StoreVersion> version; // where the header tells it
    uid_t owner = 0;                     // the file's
};

// The version of the store at path.
StoreLook LookAtStore(const std::string& path);

struct StoreIndex {
    StoreVersion version;
    // By canonical directory path: its rows by host name, then DOS name;
    // nothing where it has more rows than the index keeps.
    std::map<std::string, std::optional<std::vector<StoredName>>> dirs;

    // The most rows of one directory, and of all, that the index keeps.
    static constexpr std::size_t kMostRowsPerDir = 256;
    static constexpr std::size_t kMostRows = 16384;
};

// The index's file for the store at storePath.
std::string StoreIndexPath(const std::string& storePath);

// The index in the file; nothing where it is not there, not sound, or not
// owner's alone to write.
std::optional<StoreIndex> ReadStoreIndex(const std::string& path, uid_t owner);
// Writes the index in place of the file; false where it could not be.
bool WriteStoreIndex(const std::string& path, const StoreIndex& index);

// A row as read back; a damaged file may hold anything.
bool SaneStoredName(const StoredName& r);

}  // namespace host
