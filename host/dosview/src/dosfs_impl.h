// Private state of the DOS drive view, shared by its source files.
#pragma once

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/dosfs.h"
#include "host/dosnames.h"
#include "host/namestore.h"

namespace host {

// A DOS path taken apart: the directory it lies in and its last component.
struct DosLocation {
    char drive = 0;
    std::vector<std::string> dirParts;  // host names below the drive's root
    std::string dirHost;                // host path of that directory
    std::string leaf;                   // last component as given; empty: the path names dirHost itself
    std::optional<DosEntry> entry;      // the entry leaf stands for (no wildcards)
    // Without an entry: the host name a file made under leaf gets; empty
    // when leaf may not be created (its DOS name belongs to another entry).
    std::string createAs;
};

// The packed date and time of the last modification time made into them
// (the entries of a directory often share their times).
struct DateCache {
    bool valid = false;
    std::time_t t = 0;
    std::uint16_t date = 0;
    std::uint16_t time = 0;
};

struct DosFs::Impl {
    DriveMap drives;                                  // canonical host roots
    char current = 'C';
    std::map<char, std::vector<std::string>> dirs;    // each drive's directory, host names below its root
    // A directory search's results: its own, then the entries it picked
    // from a listing, each made into a result as it is handed out (a
    // listing of a hundred thousand entries is not copied).
    struct Search {
        std::vector<FindResult> own;
        std::shared_ptr<const DosTable> listing;
        std::vector<std::uint32_t> picks;
        std::size_t next = 0;
        DateCache dates;
        std::size_t size() const { return own.size() + picks.size(); }
    };
    Search found;  // the running directory search
    std::function<void(const std::string&)> afterWrite;
    // Tells afterWrite of a write of name that succeeded; passes st on.
    IoStatus wrote(const std::string& name, IoStatus st) {
        if (st && afterWrite) afterWrite(name);
        return st;
    }
    NameStore store;
    DosNames names{store};

    // The listing of the last wildcard search, reused by the searches that
    // follow it directly (a browser lists *.*, then *.BAT, *.COM, *.EXE).
    // Every other operation ends it.
    std::uint64_t serial = 0;
    std::uint64_t listingSerial = 0;
    std::string listingDir;
    std::shared_ptr<const DosTable> listing;
    void touch() { ++serial; }

    // Takes a DOS path apart. With pattern set the last component always
    // stays the leaf (it may be "*.*", "." or ".."), and an entry that is a
    // link leading out of the drive is found as it is, for a search to
    // list; otherwise a trailing "." or ".." moves the directory, and such
    // a link fails with kLinkLeadsOutside, since what it leads to must not
    // be read or written. Sets err (errno value) on failure.
    bool locate(const std::string& dosPath, DosLocation& out, bool pattern, int& err);
    // Resolves a DOS path that names a directory.
    bool locateDirectory(const std::string& dosPath, char& drive, std::vector<std::string>& parts, int& err);
    std::string dosPathText(char drive);
    bool search(const std::string& pattern, std::uint8_t attrMask, Search& out);
    // The DOS name of an existing entry of a directory (its host name in
    // upper case when it has gone).
    std::string dosNameIn(const std::string& dirHost, const std::string& hostName);

private:
    bool parse(const std::string& dosPath, char& drive, std::vector<std::string>& parts,
               std::vector<std::string>& comps, bool& trailingSeparator, int& err) const;
    bool walk(char drive, std::vector<std::string>& parts, const std::vector<std::string>& comps, int& err);
};

// The reason (in the errno values the view passes around) that an entry
// is a symbolic link whose target lies outside its drive; Failure gives it
// its own text, since no errno value says it.
constexpr int kLinkLeadsOutside = -1;

// root + "/" + parts, with root "/" giving "/a/b".
std::string JoinHostPath(const std::string& root, const std::vector<std::string>& parts);
std::string JoinHostPath(const std::string& dir, const std::string& name);
// True when path is root or lies below it.
bool InsideRoot(const std::string& root, const std::string& path);
// realpath() as a string; nothing when it fails.
std::optional<std::string> RealPath(const std::string& path);
// The failure with err's text (strerror, or the view's own reasons above).
IoStatus Failure(int err);

}  // namespace host
