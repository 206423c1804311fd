// The menu's record of what its entries name (host/menurecord.h), on the
// DOS view: what an entry records, the lines a launch takes from the
// record, and the record file beside the menu files. Names are relative to
// the view's current directory, the menu directory, whose canonical host
// path is menuDir.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/dosfs.h"
#include "host/menurecord.h"
#include "menufiles/records.h"

namespace menu {

using CommandLinesSet = std::set<std::vector<std::string>>;

// The lines of every slot that a page of the directory holds: page as
// block has it (the program's copy, which may not be saved yet), the
// others as their files do.
CommandLinesSet LinesInUse(host::DosFs& dos, int page, const ApplicationBlock& block);

// What the entry at page and slot with these lines records: paths, or
// where none are given what the view resolves the lines to now; only
// paths of lines the entry holds whole.
host::RecordedEntry EntryOf(host::DosFs& dos, int page, int slot, const std::vector<std::string>& lines,
                            const std::string& menuDir, const std::vector<host::RecordedPath>* paths = nullptr);

// Puts entry into record in place of what was recorded at its page and
// slot; a record that is new (fresh) gets the view's drive map, the map in
// force when the directory gets its record. False where nothing changes:
// the same entry is recorded, or it names nothing and nothing was.
bool PutEntry(host::MenuRecord& record, host::RecordedEntry entry, bool fresh, const host::DriveMap& drives);

// The record's file, holding only the entries whose lines are in use.
std::vector<std::uint8_t> RecordFileBytes(host::MenuRecord record, const CommandLinesSet& inUse);
// Writes it beside the menu files (its owner's alone, like them); a write
// that fails is a RuntimeFailure.
void WriteRecordFile(host::DosFs& dos, const std::vector<std::uint8_t>& bytes);

// The lines the LaunchBatch takes for the entry at page and slot: each
// path the record knows as the view names it now; the lines themselves
// for an entry the record does not know (known false). Nothing, with one
// line in problem, where a recorded path is gone or changed, entries with
// these lines that moved name different programs, or the record cannot be
// used.
std::optional<std::vector<std::string>> LaunchLines(host::DosFs& dos, const host::RecordReading& record, int page,
                                                    int slot, const std::vector<std::string>& lines,
                                                    const std::string& menuDir, bool& known, std::string& problem);

// The files of a menu directory whose content decides what runs: the menu
// files, the batch files, the record, the hand-back files, and the
// programs started from it by name, as the programs write them.
std::vector<std::string> FilesThatRun();

}  // namespace menu
