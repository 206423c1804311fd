// The batch files the menu program writes: the PageBatch n.BAT that starts
// the menu on page n, and the LaunchBatch karvogo.bat.
#include <string>
#include <vector>

#include "console/console.h"
#include "console/files.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {
namespace {

std::vector<std::uint8_t> BatchBytes(const std::vector<std::string>& lines) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return bytes;
}

// karvogo.bat is rewritten at every start and launch; it is not flushed to
// disk, since losing its last form in a crash does no harm (the chain then
// runs an idle batch, or none) and a flush costs milliseconds each time.
host::Durability DurabilityOf(const std::string& name) {
    return name == kLaunchBatchFile ? host::Durability::Transient : host::Durability::Flushed;
}

void WriteBatch(const std::string& name, const std::vector<std::string>& lines) {
    host::IoStatus st = console::ReplaceFile(name, BatchBytes(lines), host::NewFileAccess::Shared, DurabilityOf(name));
    if (!st) Fail("cannot write " + name + ": " + st.error);
}

}  // namespace

void RemoveIfPresent(const std::string& name) {
    if (!console::FileExists(name)) return;
    host::IoStatus st = console::RemoveFile(name);
    if (!st) Fail("cannot delete " + name + ": " + st.error);
}

std::vector<std::string> PageBatchLines(int page) {
    const std::string dir = console::CurrentDirectoryText();
    return {"@echo off", dir.substr(0, 2), "cd " + dir.substr(2), "KARVO " + std::to_string(page), "KARVOGO"};
}

void WritePageBatch(int page) { WriteBatch(PageBatchName(page), PageBatchLines(page)); }

// The idle form replaces whatever karvogo.bat holds in one step. Where it
// cannot be written (a full disk, a file that is not a plain file), the
// file is deleted instead, so that the PageBatch finds nothing to run
// again; the failure then ends the program as any other.
void WriteIdleLaunchBatch() {
    const host::IoStatus written =
        console::ReplaceFile(kLaunchBatchFile, BatchBytes({"cd \\"}), host::NewFileAccess::Shared, host::Durability::Transient);
    if (written) return;
    if (console::FileExists(kLaunchBatchFile)) console::RemoveFile(kLaunchBatchFile);
    Fail("cannot write " + kLaunchBatchFile + ": " + written.error);
}

void ResetLaunchBatchQuietly() {
    try {
        WriteIdleLaunchBatch();
    } catch (const RuntimeFailure&) {
        // Already reported, or about to be: the failure that led here.
    }
}

std::vector<std::string> CommandLines(const std::string& field) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (true) {
        std::size_t end = field.find('}', pos);
        if (end == std::string::npos) break;
        lines.push_back(field.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

void WriteLaunchBatch(const std::vector<std::string>& commandLines) {
    std::vector<std::string> lines{"@echo off"};
    lines.insert(lines.end(), commandLines.begin(), commandLines.end());
    WriteBatch(kLaunchBatchFile, lines);
}

}  // namespace menu
