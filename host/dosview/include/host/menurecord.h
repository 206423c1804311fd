// A menu's own record: the host paths that the commands of a menu
// directory's entries name, kept beside the menu files in KARVO.REC.
//
// A menu entry stores DOS names in its batch lines, and DOS names come from
// the name store of one user on one machine: another user, a lost store or
// another machine would resolve the same alias to another entry. The record
// says, for each entry the menu wrote, which directory and which program
// each of its lines named when it was written, and the drive map in force
// when the directory got its record. A launch turns each recorded host path
// back into the DOS path it has now (RewriteRecordedLines), and the DOS
// view takes the record's names for the aliases the store cannot vouch for
// (DosFs::useMenuRecord).
//
// A path inside the menu directory is kept relative to it, so that a copy
// of the directory (cp -a) names its own files and returns to itself.
//
// The file: "KARVOREC", a 16-bit version, 16 reserved bits, the body's
// length (32 bits) and a 16-byte BLAKE2b digest of the body, then the body;
// integers little-endian. A record that is truncated, damaged, of a newer
// version, or not a regular file is never taken for a good one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/dosfs.h"

namespace host {

inline const std::string kMenuRecordFile = "KARVO.REC";
constexpr std::uint16_t kMenuRecordVersion = 1;

// One directory or program that a line of an entry names.
struct RecordedPath {
    enum class Kind : std::uint8_t { Directory = 1, Program = 2 };
    // Where the host path starts: a drive's root, or the menu directory.
    enum class Base : std::uint8_t { Drive = 1, Menu = 2 };
    // How the line names it, which a rewritten line keeps:
    //   Directory: DriveLine ("D:" on the line before, "CD \A\B"),
    //              WithDrive ("CD D:\A\B"), NoDrive ("CD \A\B").
    //   Program:   Bare ("WP"), Named ("WP.EXE"), FullPath ("D:\A\WP.EXE").
    enum class Form : std::uint8_t { DriveLine = 1, WithDrive, NoDrive, Bare, Named, FullPath };

    std::size_t line = 0;  // the line, 0-based
    std::size_t at = 0;    // the bytes of the line that name it
    std::size_t length = 0;
    Kind kind = Kind::Directory;
    Base base = Base::Drive;
    Form form = Form::NoDrive;
    char drive = 0;        // the drive the line named it on
    std::string root;      // Base::Drive: that drive's root, as the map had it
    std::vector<std::string> hostParts;  // host names below the base
    std::vector<std::string> dosParts;   // the DOS names the line gave them
    bool link = false;     // a program whose entry was a symbolic link

    bool operator==(const RecordedPath&) const = default;
};

// What one entry's lines named when the menu wrote them.
struct RecordedEntry {
    // Where it was written (1..19; 0 for a hand-back, which is in no page
    // yet); an entry moved since may be elsewhere now.
    int page = 0;
    int slot = 0;
    std::vector<std::string> lines;  // the command field's lines
    std::vector<RecordedPath> paths;

    bool operator==(const RecordedEntry&) const = default;
};

struct MenuRecord {
    DriveMap drives;  // the map in force when the directory got its record
    std::vector<RecordedEntry> entries;

    // The entry written at page and slot with these lines; else the one
    // entry (or several that agree) with these lines elsewhere, as when an
    // entry was moved. Null when none is known; ambiguous is set when
    // entries with these lines name different paths.
    const RecordedEntry* find(int page, int slot, const std::vector<std::string>& lines, bool& ambiguous) const;
    // Puts entry in the place of whatever was recorded at its page and slot.
    void put(RecordedEntry entry);
    // The drive letters its entries named paths on.
    std::vector<char> drivesUsed() const;
};

// What reading a record found.
struct RecordReading {
    enum class State { Missing, Good, Damaged, Newer };
    State state = State::Missing;
    MenuRecord record;
    std::string problem;  // one line for Damaged and Newer
    bool usable() const { return state == State::Missing || state == State::Good; }
};

std::vector<std::uint8_t> MenuRecordBytes(const MenuRecord& record);
// The record in bytes read from a file; problem names the file as what.
RecordReading ParseMenuRecord(const std::vector<std::uint8_t>& bytes, const std::string& what);

// The most a record can hold (19 pages of 19 entries with long paths).
constexpr std::size_t kMostMenuRecordBytes = 8u << 20;

// The record of a menu directory by its file's own name, KARVO.REC, before
// any DOS view is open (DosFs::readMenuRecord finds it by its DOS name):
// read only from a regular file, never through a link.
RecordReading ReadMenuRecordFile(const std::string& menuDir);

// --- lines and paths, through a DOS view ---

// What the lines of an entry name, resolved as the command processor would
// run them from the menu directory (the view's current directory, its
// host path menuDir): each drive and CD line, and each program found in
// the directory it runs in. The view's drives and directories are as they
// were afterwards. A name the view cannot resolve is not recorded.
std::vector<RecordedPath> RecordLines(DosFs& fs, const std::vector<std::string>& lines, const std::string& menuDir);

// The lines of a recorded entry with each recorded path as the view names
// it now; nothing, with one line in problem naming the host path, where a
// recorded path is gone, is no longer what it was (a directory where a
// program was, a link where there was none), or has no DOS path.
std::optional<std::vector<std::string>> RewriteRecordedLines(DosFs& fs, const RecordedEntry& entry,
                                                             const std::string& menuDir, std::string& problem);

// The host path a recorded path names, for a menu directory.
std::string RecordedHostPath(const RecordedPath& path, const std::string& menuDir);

}  // namespace host
