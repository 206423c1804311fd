// The console's file services: reading and writing whole files, directory
// search, the menu directory's lock and child programs, all through the
// DOS view (names relative to the current directory, or with drive and
// path).
//
// Their records are the host's own, named here for the programs that use
// them (the menu program, KARVO0); the dialogs need none of this and see
// only console/console.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/dosfs.h"
#include "host/menudir.h"
#include "host/platform.h"

namespace console {

// The outcome of a file operation: ok, or the system's reason in error.
using IoStatus = host::IoStatus;
// Who may read a file a write creates, and whether the write is flushed.
using NewFileAccess = host::NewFileAccess;
using Durability = host::Durability;
// One match of a directory search.
using FindResult = host::FindResult;
// The advisory lock on the menu directory, held while the object lives.
using DirectoryLock = host::DirectoryLock;
// What became of a command line handed to the command processor.
using ChildResult = host::ChildResult;

// Attribute bits of a directory entry.
constexpr std::uint8_t kAttrReadOnly = host::kAttrReadOnly;
constexpr std::uint8_t kAttrHidden = host::kAttrHidden;
constexpr std::uint8_t kAttrSystem = host::kAttrSystem;
constexpr std::uint8_t kAttrVolume = host::kAttrVolume;
constexpr std::uint8_t kAttrDirectory = host::kAttrDirectory;
constexpr std::uint8_t kAttrArchive = host::kAttrArchive;

// The DOS view of the session, for the code that takes one (the menu
// files, menufiles/menufiles.h).
host::DosFs& Dos();

IoStatus ReadFile(std::string_view name, std::vector<std::uint8_t>& data, std::size_t maxBytes = SIZE_MAX);
IoStatus WriteAtStart(std::string_view name, const std::vector<std::uint8_t>& data,
                      NewFileAccess access = NewFileAccess::Shared, Durability durability = Durability::Flushed);
IoStatus ReplaceFile(std::string_view name, const std::vector<std::uint8_t>& data,
                     NewFileAccess access = NewFileAccess::Shared, Durability durability = Durability::Flushed);
IoStatus RemoveFile(std::string_view name);
IoStatus RenameFile(std::string_view from, std::string_view to);

// Directory search: each match gives its DOS name with attributes, size,
// date and time, and the name of the host entry it stands for (hostName,
// bytes in the host's encoding, for showing beside the DOS name).
bool FindFirst(std::string_view pattern, std::uint8_t attrMask, FindResult& out);
bool FindNext(FindResult& out);

// While a OneReading lives, the DOS view answers every lookup from one
// reading of each directory it looks at, so that a run of lookups that
// together ask one question (which of these files are there) reads a
// directory once. Nothing may be written while it lives.
class OneReading {
public:
    OneReading();
    OneReading(const OneReading&) = delete;
    OneReading& operator=(const OneReading&) = delete;

private:
    host::DosNames::Hold hold_;
};

// The advisory lock that keeps a second menu program out of the current
// directory while this one runs; held until the returned object goes.
DirectoryLock LockMenuDirectory();

// Removes what saves killed part-way left in the current directory.
void RemoveLeftoverSaves();

// Takes the names the record of the current directory (a menu directory's
// KARVO.REC, host/menurecord.h) gives for the aliases the name store
// cannot vouch for, where it has a good one.
void UseMenuRecordOfCurrentDirectory();

// What batch lines name on the host as they would run from the current
// directory: the file of a menu record (host/menurecord.h) of one entry,
// for the hand-back of a program chosen where its DOS names are known.
std::vector<std::uint8_t> RecordOfLines(const std::vector<std::string>& lines);

// Runs a command line through the command processor in the current
// directory and waits for it.
ChildResult RunCommand(std::string_view commandLine);

}  // namespace console
