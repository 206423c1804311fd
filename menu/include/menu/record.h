// The menu's record (host/menurecord.h) as the menu program keeps it: read
// at start, written beside the menu files whenever the menu writes an
// entry's command, and used by every launch, so that an entry runs the
// program it was made for whatever DOS names the name store gives now.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "menufiles/entryrecord.h"

namespace menu {

struct ProgramState;

// Reads KARVO.REC of the menu directory (the current one) into the state
// and gives its names to the DOS view.
void ReadMenuRecord(ProgramState& state);

// Records what the command of slot of the current page names: the paths
// given (those a hand-back names), else what the DOS view resolves its
// lines to now. Entries no page holds any more are left out. A record
// that cannot be used (damaged, or of a newer version) is never written
// over: that, like a write that fails, is a run-time failure.
void RecordEntry(ProgramState& state, int slot, const std::vector<host::RecordedPath>* paths = nullptr);

// The lines the LaunchBatch takes for slot of the current page: each
// recorded path as the DOS view names it now; the field's own lines for
// an entry the record does not know (known is then false). Nothing, with
// one line in problem, where a recorded path is gone or changed, or the
// record cannot be used.
std::optional<std::vector<std::string>> LaunchLines(ProgramState& state, int slot, bool& known, std::string& problem);

// After entries of the current page moved (Arrange, Delete Application):
// what was recorded for them follows them. newSlot gives an entry's new
// slot, 0 for one that has gone.
void MoveRecordedSlots(ProgramState& state, const std::function<int(int)>& newSlot);

}  // namespace menu
