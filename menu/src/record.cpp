// The menu's record of what its entries name: read at start, written with
// every command the menu writes, used by every launch.
#include "menu/record.h"

#include <algorithm>
#include <set>

#include "console/console.h"
#include "console/files.h"
#include "console/session.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {
namespace {

host::DosFs& Dos() { return console::Platform().dos(); }

// The lines every slot of every page holds now: the current page as the
// program holds it, the others as their files do.
std::set<std::vector<std::string>> LinesInUse(const ProgramState& s) {
    std::set<std::vector<std::string>> used;
    for (int page = 1; page <= kPages; ++page) {
        ApplicationBlock block;
        if (page == s.currentPage) {
            block = s.block;
        } else {
            std::vector<std::uint8_t> bytes;
            if (!console::FileExists(PageFileName(page)) ||
                !console::ReadFile(PageFileName(page), bytes, ApplicationBlock::kSize))
                continue;
            std::copy_n(bytes.begin(), std::min(bytes.size(), ApplicationBlock::kSize), block.bytes.begin());
        }
        for (int slot = 1; slot <= kSlots; ++slot) used.insert(CommandLines(block.command(slot)));
    }
    return used;
}

void WriteRecord(ProgramState& s, host::MenuRecord record) {
    const std::set<std::vector<std::string>> used = LinesInUse(s);
    std::erase_if(record.entries, [&](const host::RecordedEntry& e) { return used.count(e.lines) == 0; });
    // Like the menu files, which hold password digests: the owner's alone.
    const host::IoStatus st = console::ReplaceFile(host::kMenuRecordFile, host::MenuRecordBytes(record),
                                                   host::NewFileAccess::OwnerOnly);
    if (!st) Fail("cannot write " + host::kMenuRecordFile + ": " + st.error);
    Dos().useMenuRecord(record, s.menuDir);
    s.record.state = host::RecordReading::State::Good;
    s.record.record = std::move(record);
}

void RefuseUnusable(const ProgramState& s) {
    if (!s.record.usable()) Fail(s.record.problem + "; nothing was written to it");
}

}  // namespace

void ReadMenuRecord(ProgramState& s) {
    s.menuDir = Dos().currentHostDirectory();
    s.record = Dos().readMenuRecord(s.menuDir);
    if (s.record.state == host::RecordReading::State::Good) Dos().useMenuRecord(s.record.record, s.menuDir);
}

void RecordEntry(ProgramState& s, int slot, const std::vector<host::RecordedPath>* paths) {
    RefuseUnusable(s);
    host::RecordedEntry entry;
    entry.page = s.currentPage;
    entry.slot = slot;
    entry.lines = CommandLines(s.block.command(slot));
    entry.paths = paths != nullptr ? *paths : host::RecordLines(Dos(), entry.lines, s.menuDir);
    // Only paths of lines the field holds whole (the last may not fit).
    std::erase_if(entry.paths, [&](const host::RecordedPath& p) {
        return p.line >= entry.lines.size() || p.at + p.length > entry.lines[p.line].size() ||
               (p.form == host::RecordedPath::Form::DriveLine && p.line == 0);
    });
    host::MenuRecord record = s.record.record;
    // The map in force when the directory gets its record stays with it.
    if (s.record.state == host::RecordReading::State::Missing) record.drives = Dos().drives();
    bool ambiguous = false;
    const host::RecordedEntry* before = record.find(entry.page, entry.slot, entry.lines, ambiguous);
    if (before != nullptr && before->page == entry.page && before->slot == entry.slot && *before == entry) return;
    if (before == nullptr && entry.paths.empty()) return;  // it names nothing a store could give another name
    record.put(std::move(entry));
    WriteRecord(s, std::move(record));
}

std::optional<std::vector<std::string>> LaunchLines(ProgramState& s, int slot, bool& known, std::string& problem) {
    const std::vector<std::string> lines = CommandLines(s.block.command(slot));
    known = false;
    if (!s.record.usable()) {
        problem = s.record.problem;
        return std::nullopt;
    }
    bool ambiguous = false;
    const host::RecordedEntry* e = s.record.record.find(s.currentPage, slot, lines, ambiguous);
    if (ambiguous) {
        problem = "entries with these command lines were made for different programs, and this one has moved since";
        return std::nullopt;
    }
    if (e == nullptr) return lines;
    known = true;
    return host::RewriteRecordedLines(Dos(), *e, s.menuDir, problem);
}

void MoveRecordedSlots(ProgramState& s, const std::function<int(int)>& newSlot) {
    if (s.record.state != host::RecordReading::State::Good) return;
    host::MenuRecord record = s.record.record;
    bool moved = false;
    for (host::RecordedEntry& e : record.entries) {
        if (e.page != s.currentPage) continue;
        const int to = newSlot(e.slot);
        if (to != e.slot) moved = true;
        e.slot = to;
    }
    if (!moved) return;
    std::erase_if(record.entries, [](const host::RecordedEntry& e) { return e.slot == 0; });
    std::sort(record.entries.begin(), record.entries.end(), [](const host::RecordedEntry& a, const host::RecordedEntry& b) {
        return a.page != b.page ? a.page < b.page : a.slot < b.slot;
    });
    WriteRecord(s, std::move(record));
}

}  // namespace menu
