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

void RemoveIfPresent(const std::string& name) {
    if (!console::FileExists(name)) return;
    host::IoStatus st = console::RemoveFile(name);
    if (!st) Fail("cannot delete " + name + ": " + st.error);
}

std::vector<std::string> PageBatchLines(int page) { return PageBatchLines(console::CurrentDirectoryText(), page); }

void WritePageBatch(int page) { WriteBatch(console::Dos(), PageBatchName(page), PageBatchLines(page)); }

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

void WriteLaunchBatch(const ProgramState& state, int slot) {
    std::vector<std::string> lines{"@echo off"};
    for (std::string& l : CommandLines(state.block.command(slot))) lines.push_back(std::move(l));
    WriteBatch(console::Dos(), kLaunchBatchFile, lines);
}

}  // namespace menu
