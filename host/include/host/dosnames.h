// The DOS names of one host directory, as the DOS drive view gives them.
//
// Every entry gets one 8.3 name, upper case, unique in its directory
// regardless of case:
//  - A regular file with an execute bit whose extension is not BAT, COM or
//    EXE gets the extension EXE appended: the whole host name is the base
//    ("htop" is HTOP.EXE; "run.sh" is RUNSH~1.EXE, its dots dropped as in
//    any alias).
//  - A name that then has the 8.3 form keeps it, upper-cased.
//  - Any other name gets an alias: leading dots are dropped (they only mark
//    a hidden entry), characters DOS forbids become "_" (a UTF-8 sequence
//    counts as one character), blanks and all dots but the last are
//    dropped, the extension is cut to 3; then the first 6 characters of
//    the base and ~1 to ~4, and when those are taken the first 2
//    characters, 4 hex digits of the name's hash (FNV-1a over the host
//    name's bytes, folded to 16 bits) and ~1 (~2 ... on a collision).
//  - Entries are named in byte order of their host names: first every
//    name that has the 8.3 form (the first of several that differ only in
//    case wins), then the aliases, each taking the first free candidate.
// The table is built afresh from the directory on every call.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace host {

struct DosEntry {
    std::string hostName;
    std::string dosName;
    bool directory = false;   // after following a symbolic link
    bool regular = false;
    bool executable = false;  // a regular file with an execute bit
    unsigned mode = 0;        // st_mode (0 when even lstat failed)
    std::uint64_t size = 0;
    std::time_t mtime = 0;
};

// The entries of hostDir ("." and ".." excluded), sorted by host name.
// Empty when the directory cannot be read.
std::vector<DosEntry> DosNameTable(const std::string& hostDir);

// The entry a name given to the view stands for: the exact host name first,
// then the DOS name (case-insensitive), then a host name that differs only
// in case. Null when nothing matches.
const DosEntry* FindDosEntry(const std::vector<DosEntry>& table, const std::string& name);

// True when the characters may appear in a DOS name (letters, digits and
// $ # @ ( ) ! { ` ~ _ - & ' ^). DOS would also allow % and }, but the menu
// stores a program's directory and name in batch lines, where % starts a
// variable and } ends a line: a host name holding either gets an alias, so
// no file name can change what a stored command does.
bool IsDosNameChar(unsigned char c);
// Letters a to z made upper case, as DOS compares names; other bytes stay.
char DosUpper(char c);
std::string DosUpper(std::string text);

// DOS wildcard matching of a name against a pattern in the 8.3 fields:
// "?" matches any character (or none at the end of a field), "*" the rest
// of its field; "*.*" matches every name, "*" only names without extension.
bool DosWildcardMatch(const std::string& pattern, const std::string& dosName);
bool HasWildcards(const std::string& name);

// FNV-1a over the bytes, folded to 16 bits (the hash in long-name aliases).
std::uint16_t DosNameHash(const std::string& hostName);

}  // namespace host
