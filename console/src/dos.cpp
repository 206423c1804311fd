// DOS services: file checks and the file operations of the DOS view.
#include <algorithm>

#include "console/console.h"
#include "console/files.h"
#include "context.h"
#include "host/cp437.h"
#include "host/menurecord.h"

namespace console {
// Console calls for files, directories, drives and commands are passed on to the DOS view or the
// platform of the current session, with string_view arguments copied into std::string on the way.
// Reaching either goes through Platform(), so these calls need a living Session; the small text
// helpers and the CP437 conversions do not. Menu records are the one place where several steps are
// combined: reading and adopting one, or building one from batch lines.
host::DosFs& Dos() { return Platform().dos(); }

namespace {
std::string S(std::string_view v) { return std::string(v); }
}  // namespace

bool FileExists(std::string_view name) {
    // An empty name or one over 64 bytes is answered without asking the DOS view; exactly 64 still
    // goes through.
    if (name.empty() || name.size() > 64) return false;
    return Dos().fileExists(S(name));
}

int FirstCharCode(std::string_view text) {
    // -1 cannot be mistaken for a character: the cast below keeps codes in 0 to 255, so byte 0x82
    // gives 130 even where char is signed.
    if (text.empty()) return -1;
    return static_cast<unsigned char>(text[0]);
}

int TextLength(std::string_view text) { return static_cast<int>(text.size()); }

int LastNonEmpty(const std::vector<std::string>& entries, int n) {
    // The size is made signed before 1 is taken off, so an empty vector gives -1, the loop does
    // not run and the answer is 0. With 5 entries and n = 9 the scan starts at index 4.
    n = std::min<int>(n, static_cast<int>(entries.size()) - 1);
    for (int i = n; i >= 1; --i)
        if (!entries[static_cast<std::size_t>(i)].empty()) return i;
    return 0;
}

int MinOf(int a, int b) { return b < a ? b : a; }

host::IoStatus ReadFile(std::string_view name, std::vector<std::uint8_t>& data, std::size_t maxBytes) {
    return Dos().readFile(S(name), data, maxBytes);
}
host::IoStatus WriteAtStart(std::string_view name, const std::vector<std::uint8_t>& data,
                            host::NewFileAccess access, host::Durability durability) {
    return Dos().writeAtStart(S(name), data, access, durability);
}
host::IoStatus ReplaceFile(std::string_view name, const std::vector<std::uint8_t>& data,
                           host::NewFileAccess access, host::Durability durability) {
    return Dos().replaceFile(S(name), data, access, durability);
}
host::IoStatus RemoveFile(std::string_view name) { return Dos().removeFile(S(name)); }
host::IoStatus RenameFile(std::string_view from, std::string_view to) { return Dos().renameFile(S(from), S(to)); }
bool FindFirst(std::string_view pattern, std::uint8_t attrMask, host::FindResult& out) {
    return Dos().findFirst(S(pattern), attrMask, out);
}
bool FindNext(host::FindResult& out) { return Dos().findNext(out); }
OneReading::OneReading() : hold_(Dos().names()) {}
std::string CurrentDirectoryText() { return Dos().currentDirectoryText(); }
host::DirectoryLock LockMenuDirectory() { return host::DirectoryLock::Take(Dos().currentHostDirectory()); }
void RemoveLeftoverSaves() { host::RemoveLeftoverSaves(Dos().currentHostDirectory()); }
char CurrentDrive() { return Dos().currentDrive(); }
bool SetDrive(char letter) { return Dos().setDrive(letter); }
bool ChangeDirectory(std::string_view dosPath) { return Dos().changeDirectory(S(dosPath)); }

void UseMenuRecordOfCurrentDirectory() {
    const std::string dir = Dos().currentHostDirectory();
    const host::RecordReading r = Dos().readMenuRecord(dir);
    // A record in any other state is passed over silently, and the caller is not told.
    if (r.state == host::RecordReading::State::Good) Dos().useMenuRecord(r.record, dir);
}

// The lines are resolved against the directory current at the time of the call, so change to the
// right one first.
std::vector<std::uint8_t> RecordOfLines(const std::vector<std::string>& lines) {
    host::MenuRecord record;
    record.drives = Dos().drives();
    record.entries.push_back({0, 0, lines, host::RecordLines(Dos(), lines, Dos().currentHostDirectory())});
    return host::MenuRecordBytes(record);
}

host::ChildResult RunCommand(std::string_view commandLine) {
    return Platform().runCommand(S(commandLine));
}

bool CommandAvailable(std::string_view name) { return Platform().commandAvailable(S(name)); }

std::string Cp437(std::string_view utf8) { return host::Utf8ToCp437(utf8); }
std::string Utf8(std::string_view cp437) { return host::Cp437ToUtf8(cp437); }

}  // namespace console
