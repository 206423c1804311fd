// The menu's record of what its entries name: read at start, written with
// every command the menu writes, used by every launch.
#include "menu/record.h"

#include <algorithm>

#include "console/files.h"
#include "menu/state.h"
#include "menufiles/entryrecord.h"

namespace menu {
namespace {

void Write(ProgramState& s, host::MenuRecord record) {
    WriteRecordFile(console::Dos(), RecordFileBytes(record, LinesInUse(console::Dos(), s.currentPage, s.block)));
    console::Dos().useMenuRecord(record, s.menuDir);
    s.record.state = host::RecordReading::State::Good;
    s.record.record = std::move(record);
}

}  // namespace

void ReadMenuRecord(ProgramState& s) {
    s.menuDir = console::Dos().currentHostDirectory();
    s.record = console::Dos().readMenuRecord(s.menuDir);
    if (s.record.state == host::RecordReading::State::Good) console::Dos().useMenuRecord(s.record.record, s.menuDir);
}

void RecordEntry(ProgramState& s, int slot, const std::vector<host::RecordedPath>* paths) {
    if (!s.record.usable()) Fail(s.record.problem + "; nothing was written to it");
    host::MenuRecord record = s.record.record;
    host::RecordedEntry entry =
        EntryOf(console::Dos(), s.currentPage, slot, CommandLines(s.block.command(slot)), s.menuDir, paths);
    const bool fresh = s.record.state == host::RecordReading::State::Missing;
    if (PutEntry(record, std::move(entry), fresh, console::Dos().drives())) Write(s, std::move(record));
}

std::optional<std::vector<std::string>> LaunchLines(ProgramState& s, int slot, bool& known, std::string& problem) {
    return menu::LaunchLines(console::Dos(), s.record, s.currentPage, slot, CommandLines(s.block.command(slot)),
                             s.menuDir, known, problem);
}

void MoveRecordedSlots(ProgramState& s, const std::function<int(int)>& newSlot) {
    if (s.record.state != host::RecordReading::State::Good) return;
    host::MenuRecord record = s.record.record;
    bool moved = false;
    for (host::RecordedEntry& e : record.entries) {
        if (e.page != s.currentPage) continue;
        const int to = newSlot(e.slot);
        moved = moved || to != e.slot;
        e.slot = to;
    }
    if (!moved) return;
    std::erase_if(record.entries, [](const host::RecordedEntry& e) { return e.slot == 0; });
    std::sort(record.entries.begin(), record.entries.end(), [](const host::RecordedEntry& a, const host::RecordedEntry& b) {
        return a.page != b.page ? a.page < b.page : a.slot < b.slot;
    });
    Write(s, std::move(record));
}

}  // namespace menu
