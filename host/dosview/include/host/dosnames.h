// The DOS names of host directories, as the DOS drive view gives them.
//
// Every entry gets one 8.3 name, upper case, unique in its directory
// regardless of case:
//  - A regular file with an execute bit whose extension is not BAT, COM or
//    EXE gets the extension EXE appended: the whole host name is the base
//    ("htop" is HTOP.EXE; "run.sh" is RUNSH~1.EXE, its dots dropped as in
//    any alias).
//  - A name of ASCII characters that then has the 8.3 form keeps it,
//    upper-cased (its plain name).
//  - Any other name gets an alias: leading dots are dropped (they only mark
//    a hidden entry), a character with a CP437 form from 128 on keeps it,
//    upper-cased by DOS's rule ("café.sh" is CAFÉSH~1.EXE, É being 0x90),
//    characters DOS forbids and others without a CP437 form become "_",
//    and so does each byte that is no UTF-8 (host/utf8.h); blanks and all
//    dots but the last are dropped, the extension is cut to 3; then the
//    first 6 characters of the base and ~1 to ~4, and when those are taken
//    the first 2 characters, 4 hex digits of the name's hash (FNV-1a over
//    the host name's bytes, folded to 16 bits) and ~1 (~2 ... on a
//    collision).
//
// Names are stable: the name store (namestore.h) keeps every name handed
// out that is not the host name itself, and a directory is named in this
// order (so a name given under an earlier rule, such as CAF_SH~1.EXE,
// stays with its entry; only new entries take names by the rule above):
//  1. an entry with a stored name of the extension its kind gives keeps it;
//  2. every other entry whose plain name no entry holds or ever held takes
//     it; of several that differ only in case, the one whose host name is
//     the plain name itself, else the first in byte order;
//  3. the rest, in byte order of their host names, take the first alias
//     that no entry holds or ever held.
// A name held once never passes to another host name, even when its entry
// has gone.
//
// A name given to the view resolves (FindDosEntry is the rule, DosNames
// the same without listing where it can): a name of the 8.3 form is first
// a DOS name, and a DOS name reserved for a vanished entry resolves to
// nothing; then the exact host name; then a host name that differs only in
// case. An alias (a DOS name with "~") that the store holds no row for
// resolves through the names of the menu's record (menurecord.h), and
// through nothing else: whatever entry the sorted directory would give it
// now may be another than the one it was given to.
//
// Where the store keeps nothing, the names a process gives are kept for
// the rest of its run, so that what it shows can be chosen again; the
// record's names come first there, so that what it shows and writes
// agrees with what the record vouches for.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/cp437.h"
#include "host/namestore.h"

namespace host {

struct DosEntry {
    std::string hostName;
    std::string dosName;      // empty where not yet known (DosNames::find)
    bool directory = false;   // after following a symbolic link
    bool regular = false;
    bool executable = false;  // a regular file with an execute bit
    unsigned mode = 0;        // st_mode (0 when even lstat failed)
    std::uint64_t size = 0;
    std::time_t mtime = 0;
};

// A directory's entries with their names, sorted by host name, and the
// names reserved for host names that hold none now (DOS name to host name).
struct DosTable {
    std::vector<DosEntry> entries;
    std::map<std::string, std::string> reserved;
};

// --- the rules ---

// True when the CP437 characters may appear in a DOS name (letters,
// digits, $ # @ ( ) ! { ` ~ _ - & ' ^, and the codes from 128 on but 255,
// which shows as a blank). DOS would also allow % and }, but the menu
// stores a program's directory and name in batch lines, where % starts a
// variable and } ends a line: a host name holding either gets an alias, so
// no file name can change what a stored command does.
bool IsDosNameChar(unsigned char c);
// An upper-case 8.3 name of DOS name characters.
bool IsDosName(const std::string& name);
// The form a name given to the view has when it is compared with DOS
// names: CP437, upper case by DOS's rule. A name of UTF-8 text (karvosh
// hands on a batch line's name in the locale's encoding) is turned back
// into CP437 where each of its characters has a form there.
std::string DosNameForm(const std::string& name);
// The extension of a DOS name ("" for none).
std::string DosExtension(const std::string& dosName);
// The name an entry has when its host name has the 8.3 form.
std::optional<std::string> PlainDosName(const std::string& hostName, bool executable);
// The extension every name of such an entry has.
std::string DosExtensionFor(const std::string& hostName, bool executable);

// Names the entries (sorted by host name) after the stored rows of their
// directory; returns the names to record.
std::vector<StoredName> NameEntries(std::vector<DosEntry>& entries, const StoredRows& rows);
std::vector<StoredName> NameEntries(std::vector<DosEntry>& entries, const std::vector<StoredName>& rows);
// The reserved names of a named table: the rows its entries do not hold.
std::map<std::string, std::string> ReservedNames(const std::vector<DosEntry>& entries, const StoredRows& rows);
std::map<std::string, std::string> ReservedNames(const std::vector<DosEntry>& entries,
                                                 const std::vector<StoredName>& rows);

// The entry a name given to the view stands for, by the rule above. Null
// when nothing matches.
const DosEntry* FindDosEntry(const DosTable& table, const std::string& name);

// DOS wildcard matching of names against a pattern in the 8.3 fields:
// "?" matches any character (or none at the end of a field), "*" the rest
// of its field; "*.*" matches every name, "*" only names without extension.
class DosPattern {
public:
    // A name in the fixed fields: 8 of the base, 3 of the extension.
    using Fields = std::array<char, 11>;
    static Fields FieldsOf(std::string_view name);

    explicit DosPattern(std::string_view pattern);
    bool matches(std::string_view dosName) const { return matches(FieldsOf(dosName)); }
    bool matches(const Fields& name) const;

private:
    Fields fields_;
};
bool HasWildcards(const std::string& name);
// False when no name an entry of that host name can have (of either kind)
// matches the pattern: its first character and its extension tell.
bool MayMatchDosPattern(const std::string& hostName, const std::string& pattern);

// FNV-1a over the bytes, folded to 16 bits (the hash in long-name aliases).
std::uint16_t DosNameHash(const std::string& hostName);

// --- directories ---

// The names of host directories through a name store. Answers for one
// name try the host names and the store directly; a directory is read
// only when they cannot settle it, names only where that is enough, and
// listed whole (every entry looked at, new names recorded in one
// transaction) only for a name that may be an alias no one has recorded.
class DosNames {
public:
    explicit DosNames(NameStore& store);
    ~DosNames();
    DosNames(const DosNames&) = delete;
    DosNames& operator=(const DosNames&) = delete;

    // The whole directory (empty when it cannot be read).
    DosTable table(const std::string& hostDir);
    // The same, shared rather than copied.
    std::shared_ptr<const DosTable> listing(const std::string& hostDir);
    // The entries whose DOS names match a wildcard pattern, sorted by host
    // name. A pattern that starts with a fixed character looks only at the
    // host names that can have such a name; others list the directory.
    std::vector<DosEntry> matching(const std::string& hostDir, const std::string& pattern);

    struct Found {
        std::optional<DosEntry> entry;  // dosName filled where the name was a DOS name
        // Where nothing matched: the host name a new entry under this
        // name gets (the name as given, or the host name a reserved DOS
        // name belongs to); empty when the name may not be created.
        std::string createAs;
    };
    Found find(const std::string& hostDir, const std::string& name);
    // The DOS name of an existing entry.
    std::optional<std::string> dosNameOf(const std::string& hostDir, const std::string& hostName);

    // While a Hold lives, what was read of a directory serves every answer
    // (a command's candidates are looked up against one reading).
    class Hold {
    public:
        explicit Hold(DosNames& names);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        DosNames& names_;
    };

    // Reads the names of a large directory and keeps them up to date, by
    // the changes the system reports, for every later answer of this
    // process: a long-lived program (the command processor of a chain)
    // calls it while it waits, so that its next lookups there need neither
    // a reading nor a look at each case spelling. A small directory, or
    // one that cannot be watched, is left as it is.
    void keepNames(const std::string& hostDir);
    // The same for the large directories where an answer had to try the
    // case spellings of a name (the command search along PATH: /usr/bin).
    void keepSearchedNames();

    // The canonical path of a directory (links resolved), as its names are
    // kept under it; kept while the directory and that path stay the same
    // directory. Nothing where it cannot be resolved.
    std::optional<std::string> canonical(const std::string& hostDir);

    NameStore& store() { return store_; }

    // The names a menu's record gives: by canonical host directory, the
    // host names and DOS names of its entries.
    using RecordNames = std::map<std::string, std::vector<StoredName>>;
    void useRecordNames(RecordNames names);

private:
    struct Impl;
    NameStore& store_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
