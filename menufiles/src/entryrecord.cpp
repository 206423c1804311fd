// The menu's record of what its entries name.
#include "menufiles/entryrecord.h"

#include <algorithm>

#include "menufiles/menufiles.h"

namespace menu {

// Every slot adds its list of lines as one element, so duplicates merge and all slots without a
// "}" share the empty list.
CommandLinesSet LinesInUse(host::DosFs& dos, int page, const ApplicationBlock& block) {
    CommandLinesSet used;
    for (int p = 1; p <= kPages; ++p) {
        ApplicationBlock b = block;
        if (p != page) {
            std::vector<std::uint8_t> bytes;
            if (!dos.fileExists(PageFileName(p)) || !dos.readFile(PageFileName(p), bytes, ApplicationBlock::kSize))
                continue;
            // Starts from zero bytes, so a slot that a short file does not hold has no "}" and
            // yields no lines.
            b = ApplicationBlock{};
            std::copy_n(bytes.begin(), std::min(bytes.size(), ApplicationBlock::kSize), b.bytes.begin());
        }
        for (int slot = 1; slot <= kSlots; ++slot) used.insert(CommandLines(b.command(slot)));
    }
    return used;
}

host::RecordedEntry EntryOf(host::DosFs& dos, int page, int slot, const std::vector<std::string>& lines,
                            const std::string& menuDir, const std::vector<host::RecordedPath>* paths) {
    host::RecordedEntry entry{page, slot, lines, paths != nullptr ? *paths : host::RecordLines(dos, lines, menuDir)};
    // A field cut at its size may lack a last line that was handed back.
    std::erase_if(entry.paths, [&](const host::RecordedPath& p) {
        // The line index is tested first, so that lines[p.line] stays in range. A path at 3 of
        // length 8 ends at 11 and is dropped from a 10-character line.
        return p.line >= lines.size() || p.at + p.length > lines[p.line].size() ||
               (p.form == host::RecordedPath::Form::DriveLine && p.line == 0);
    });
    return entry;
}

// Both comparisons with the recorded entry come before put, because entry is moved from there. The
// drive map is set only once a change is certain, so a call that returns false leaves record
// untouched.
bool PutEntry(host::MenuRecord& record, host::RecordedEntry entry, bool fresh, const host::DriveMap& drives) {
    bool ambiguous = false;
    const host::RecordedEntry* before = record.find(entry.page, entry.slot, entry.lines, ambiguous);
    if (before != nullptr && *before == entry) return false;
    if (before == nullptr && entry.paths.empty()) return false;  // it names nothing a store could name otherwise
    if (fresh) record.drives = drives;
    record.put(std::move(entry));
    return true;
}

// Takes record by value, so the caller's copy keeps its entries. An entry is kept by its lines
// alone, not its page and slot, so one whose command moved to another slot survives.
std::vector<std::uint8_t> RecordFileBytes(host::MenuRecord record, const CommandLinesSet& inUse) {
    std::erase_if(record.entries, [&](const host::RecordedEntry& e) { return inUse.count(e.lines) == 0; });
    return host::MenuRecordBytes(record);
}

void WriteRecordFile(host::DosFs& dos, const std::vector<std::uint8_t>& bytes) {
    const host::IoStatus st = dos.replaceFile(host::kMenuRecordFile, bytes, host::NewFileAccess::OwnerOnly);
    if (!st) Fail("cannot write " + host::kMenuRecordFile + ": " + st.error);
}

std::optional<std::vector<std::string>> LaunchLines(host::DosFs& dos, const host::RecordReading& record, int page,
                                                    int slot, const std::vector<std::string>& lines,
                                                    const std::string& menuDir, bool& known, std::string& problem) {
    known = false;
    if (!record.usable()) {
        problem = record.problem;
        return std::nullopt;
    }
    bool ambiguous = false;
    const host::RecordedEntry* e = record.record.find(page, slot, lines, ambiguous);
    // Tested before e, so that an ambiguous find never falls through to returning the plain lines.
    if (ambiguous) {
        problem = "entries with these command lines were made for different programs, and this one has moved since";
        return std::nullopt;
    }
    if (e == nullptr) return lines;
    // Set before the rewrite, so known is true even when that returns nothing and fills problem.
    known = true;
    return host::RewriteRecordedLines(dos, *e, menuDir, problem);
}

std::vector<std::string> FilesThatRun() {
    // The launch batch is listed in both spellings, since a host file system may tell upper from
    // lower case.
    std::vector<std::string> names = {kSettingsFile, kDirectoryFile, kLaunchBatchFile, "KARVOGO.BAT",
                                      kHandBackFile, kHandBackRecordFile, host::kMenuRecordFile};
    for (int n = 1; n <= kPages; ++n) {
        names.push_back(PageFileName(n));
        names.push_back(PageBatchName(n));
    }
    // Each program gives four names: NUMRO gives NUMRO.COM, NUMRO.EXE, NUMRO.BAT and numro.
    for (const std::string& program : {kCalculatorCommand, kLocatorCommand, std::string("KARVO")}) {
        for (const char* ext : {".COM", ".EXE", ".BAT"}) names.push_back(program + ext);
        std::string lower;
        for (char c : program) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        names.push_back(lower);  // a host program with an execute bit and no extension
    }
    return names;
}

}  // namespace menu
