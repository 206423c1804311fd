// The DOS drive view of the host file system.
//
// Drives map to host directories (KARVO_DRIVES, default C: = /). Each drive
// has its own current directory. Every host entry has one DOS 8.3 name,
// unique in its directory regardless of case and kept in the name store
// (dosnames.h, namestore.h) so that it never moves; DOS names and paths
// given to the view resolve through the same names. Every file the programs open,
// create, delete, rename or test goes through this view.
//
// Names and paths are CP437 texts in DOS form: "KARVO.CNF", "SUB\FILE.EXE",
// "\APPS\WP", "D:\X", "..". A resolved path never leaves its drive's root.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/dosnames.h"

namespace host {

// Attribute bits as DOS reports them.
enum : std::uint8_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrVolume = 0x08,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
};

struct FindResult {
    std::string name;        // DOS name, upper case ("." and ".." as such)
    std::uint8_t attr = 0;
    std::uint16_t time = 0;  // packed: hours << 11 | minutes << 5 | seconds / 2
    std::uint16_t date = 0;  // packed: (year - 1980) << 9 | month << 5 | day
    std::uint32_t size = 0;
    std::string hostName;    // the host entry's own name, bytes as the host has them
};

// Outcome of a file operation; error holds the system's reason on failure.
struct IoStatus {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
};

// Who may read a file that a write creates: OwnerOnly for files that hold
// password digests (0600), Shared for the others (0666 less the umask). A
// file that exists keeps its mode.
enum class NewFileAccess { Shared, OwnerOnly };

// Whether a write reaches the disk before it returns: Flushed (the file and
// its directory) for what the user keeps, Transient for a scratch file that
// is rewritten at every start (karvogo.bat), where a crash that loses the
// last write does no harm and a flush would only cost time.
enum class Durability { Flushed, Transient };

// Drive letter (upper case) to host directory (absolute, no trailing slash
// except for "/").
using DriveMap = std::map<char, std::string>;

// Parses "C=/;D=/mnt/data;H=/home/alice". Returns nothing and sets error
// for a malformed value.
std::optional<DriveMap> ParseDriveMap(const std::string& text, std::string& error);
// KARVO_DRIVES from the environment, or C: = / when it is not set.
std::optional<DriveMap> DriveMapFromEnvironment(std::string& error);
// The map with each root as its canonical path (links resolved), as the
// DOS view takes them; a root that cannot be resolved stays as given.
DriveMap CanonicalDrives(DriveMap drives);

// The drive map a menu's record brings (host/menurecord.h): a menu started
// from a shell puts it in KARVO_DRIVES for its chain, marked so
// (KARVO_RECORDED_DRIVES holds the same value).
// True when KARVO_DRIVES is set by the user, not taken from a record.
bool DrivesGiven();
// Forgets a KARVO_DRIVES that a record gave (the menu of another directory,
// started from the shell that a launch started).
void ForgetRecordedDrives();
void UseRecordedDrives(const DriveMap& drives);
// The map in the form KARVO_DRIVES takes ("C=/;D=/mnt/data"), for messages.
std::string DriveMapText(const DriveMap& drives);
// One line naming the first of the letters used that drives (the map in
// force, canonical roots) gives another root than recorded does; "" when
// none does (a letter drives lacks is no conflict).
std::string DriveConflict(const DriveMap& drives, const DriveMap& recorded, const std::vector<char>& used);
// A host path as a line of a message can show it: control characters
// (a newline, an escape that a terminal would act on) as "?".
std::string PathInLine(const std::string& hostPath);
// The drive whose root is the longest prefix of the host path (both as
// given, canonical); 0 when the path is on none of them.
char DriveHolding(const DriveMap& drives, const std::string& hostPath);

// A host file or directory as the DOS view shows it: its drive, the
// drive's root, and the host names below the root with their DOS names.
struct DosPathParts {
    char drive = 0;
    std::string root;
    std::vector<std::string> hostParts;
    std::vector<std::string> dosParts;
    std::string text() const;  // "C:\USR\BIN", "C:\" at the root
};

struct MenuRecord;
struct RecordReading;

class DosFs {
public:
    // The view a program starts with: on the drive whose root is the
    // longest prefix of hostCwd, in the DOS directory hostCwd names.
    // Nothing, and one line in error naming the cause, when a drive's root
    // does not exist or is not a directory, or hostCwd lies outside every
    // drive: a program never falls back to another directory.
    static std::unique_ptr<DosFs> Open(DriveMap drives, const std::string& hostCwd, std::string& error);
    // Open over the drives of KARVO_DRIVES in the process's current
    // directory, as every program starts.
    static std::unique_ptr<DosFs> OpenHere(std::string& error);
    // The same without those checks (tests over their own directories): a
    // hostCwd outside every drive starts at the first drive's root. DOS
    // names are kept in the name store the environment names.
    DosFs(DriveMap drives, const std::string& hostCwd);
    ~DosFs();
    DosFs(const DosFs&) = delete;
    DosFs& operator=(const DosFs&) = delete;

    // --- drives and directories ---
    char currentDrive() const;
    // "C:\MENU", "C:\" at a root.
    std::string currentDirectoryText() const;
    // The same for another drive's own current directory.
    std::string directoryTextOf(char drive) const;
    std::string currentHostDirectory() const;
    bool driveExists(char letter) const;
    // Selects a drive (its own current directory stays); false if absent.
    bool setDrive(char letter);
    // CD: "\", "..", "SUB", "\A\B", "D:\X" (sets D's directory without
    // changing drive). False when the directory does not exist or cannot
    // be entered (no search permission).
    bool changeDirectory(const std::string& dosPath);

    // --- files ---
    // FileExists semantics: true when at least one non-directory entry
    // matches (wildcards * and ? allowed in the last component).
    bool fileExists(const std::string& pattern);
    // Reading and writing touch only regular files: an entry that is a
    // symbolic link, a FIFO, a device or a directory is refused, never
    // followed or waited on. A file with no write bit cannot be written.
    // Reads at most maxBytes from the start of the file.
    IoStatus readFile(const std::string& name, std::vector<std::uint8_t>& data,
                      std::size_t maxBytes = SIZE_MAX);
    // Writes data at offset 0, creating the file if needed, without
    // truncating a longer file.
    IoStatus writeAtStart(const std::string& name, const std::vector<std::uint8_t>& data,
                          NewFileAccess access = NewFileAccess::Shared, Durability durability = Durability::Flushed);
    // Replaces the file whole.
    //
    // Both put the new content in place in one step: it goes to a temporary
    // file beside the target that is renamed over it (flushed to disk first,
    // unless Transient), so a file is never left half written. Only where
    // the directory takes no new file (a writable file in a read-only
    // directory) is the file written in place. A Transient replace of a
    // small file that holds data already writes the temporary file and
    // removes it, and leaves the file as it is: it fails where a replace
    // would (a read-only or a full disk) at a fraction of the cost.
    IoStatus replaceFile(const std::string& name, const std::vector<std::uint8_t>& data,
                         NewFileAccess access = NewFileAccess::Shared, Durability durability = Durability::Flushed);
    IoStatus removeFile(const std::string& name);
    IoStatus renameFile(const std::string& from, const std::string& to);

    // Several files replaced whole as one change. First every target is
    // checked (an existing entry must be a regular file this process may
    // write, never a link, nor one leading out of the drive; a new one needs
    // a name a file may take), then every new content is written to its
    // temporary file beside its target and flushed; only when all of that
    // has held is each temporary file renamed over its target, in order,
    // and the directories flushed. A failure before the first rename
    // changes nothing (no file is written in place here, not even in a
    // directory that takes no new file); one in the renames leaves the
    // files before it replaced.
    struct Replacement {
        std::string name;
        std::vector<std::uint8_t> data;
        NewFileAccess access = NewFileAccess::Shared;
    };
    struct ReplaceOutcome {
        enum class Step { Done, Check, Write, Rename };
        Step failedAt = Step::Done;
        std::size_t failed = 0;    // the index of the file that failed
        std::size_t replaced = 0;  // how many were put in place
        IoStatus status;           // the failure's reason
    };
    ReplaceOutcome replaceFiles(const std::vector<Replacement>& files);

    // --- directory search ---
    // attrMask as DOS takes it: directories, hidden and system entries are
    // found only when their bits are in the mask (0x3F all, 0x27 files).
    bool findFirst(const std::string& pattern, std::uint8_t attrMask, FindResult& out);
    bool findNext(FindResult& out);

    // The host path that a DOS name or path resolves to (for existing
    // entries, the entry; otherwise the name as given in its resolved
    // directory). Empty when the path leaves its drive or the directory
    // does not exist.
    std::string hostPath(const std::string& dosPath);
    // The DOS path of an existing host file or directory
    // ("C:\USR\BIN\HELLO-~1.EXE"), on the drive whose root is the
    // longest prefix of its canonical path; nothing when it does not exist
    // or lies outside every drive.
    std::optional<std::string> dosPathOf(const std::string& hostPath);
    // The same taken apart; dosPathOf is its text.
    std::optional<DosPathParts> partsOf(const std::string& hostPath);
    // The entry a DOS path names, with its DOS name, and its host path;
    // nothing when no entry answers to it (or it leads out of its drive).
    std::optional<DosEntry> lookup(const std::string& dosPath, std::string& hostPath);

    // The current drive and every drive's current directory, to go back to
    // after following a batch file's lines.
    struct Place {
        char drive = 0;
        std::map<char, std::vector<std::string>> dirs;
    };
    Place place() const;
    void restore(const Place& place);

    // The menu record in the host directory menuDir (menurecord.h): read
    // only from a regular file, never through a link; Missing where there
    // is none.
    RecordReading readMenuRecord(const std::string& menuDir);
    // Takes the names record gives (for the menu directory menuDir) for the
    // aliases the name store cannot vouch for; a record read later replaces
    // them.
    void useMenuRecord(const MenuRecord& record, const std::string& menuDir);

    // The DOS names of host directories, through the store this view uses
    // (for directories outside the drives, such as those of PATH).
    DosNames& names();
    // The one line saying that the name store cannot be used, or "".
    const std::string& storeProblem() const;
    // Called once with that line when it arises (and at once if it has).
    void onStoreProblem(std::function<void(const std::string&)> callback);

    // Called with the name given after every write that has put a file in
    // place (writeAtStart, replaceFile, each file of replaceFiles) or
    // removed or renamed one. For tests, which stop a program there as a
    // kill would, to see what each moment leaves on disk.
    void afterEachWrite(std::function<void(const std::string& name)> callback);

    const DriveMap& drives() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
