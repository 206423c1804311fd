// Private state of the DOS drive view, shared by its source files.
#pragma once

#include <cerrno>
#include <cstdint>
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

struct DosFs::Impl {
    DriveMap drives;                                  // canonical host roots
    char current = 'C';
    std::map<char, std::vector<std::string>> dirs;    // each drive's directory, host names below its root
    // A directory search's results: its own, then those it picked from a
    // listing's.
    struct Search {
        std::vector<FindResult> own;
        std::shared_ptr<const std::vector<FindResult>> shared;
        std::vector<std::uint32_t> picks;
        std::size_t next = 0;
        std::size_t size() const { return own.size() + picks.size(); }
    };
    Search found;  // the running directory search
    NameStore store;
    DosNames names{store};

    // The listing of the last wildcard search, reused by the searches that
    // follow it directly (a browser lists *.*, then *.BAT, *.COM, *.EXE),
    // with the results made of its entries so far. Every other operation
    // ends it.
    std::uint64_t serial = 0;
    std::uint64_t listingSerial = 0;
    std::string listingDir;
    std::shared_ptr<const DosTable> listing;
    std::shared_ptr<std::vector<FindResult>> listingResults;
    std::vector<bool> listingMade;
    std::vector<DosPattern::Fields> listingFields;
    void touch() { ++serial; }

    // Takes a DOS path apart. With pattern set the last component always
    // stays the leaf (it may be "*.*", "." or ".."); otherwise a trailing
    // "." or ".." moves the directory. Sets err (errno value) on failure.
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

// root + "/" + parts, with root "/" giving "/a/b".
std::string JoinHostPath(const std::string& root, const std::vector<std::string>& parts);
std::string JoinHostPath(const std::string& dir, const std::string& name);
// True when path is root or lies below it.
bool InsideRoot(const std::string& root, const std::string& path);
// realpath() as a string; nothing when it fails.
std::optional<std::string> RealPath(const std::string& path);
IoStatus Failure(int err);

}  // namespace host
