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

// A menu directory copied elsewhere (cp -a) holds PageBatches that go to
// the directory it was copied from: one of the menu's own form for
// another directory is written anew; any other content is the user's.
void KeepPageBatch(int page) {
    if (!console::FileExists(PageBatchName(page))) return WritePageBatch(page);
    const std::vector<std::string> want = PageBatchLines(page);
    constexpr std::size_t kMostBytes = 4096;
    std::vector<std::uint8_t> bytes;
    if (!console::ReadFile(PageBatchName(page), bytes, kMostBytes)) return;
    std::vector<std::string> now(1);
    for (std::uint8_t b : bytes) {
        if (b == '\n') now.emplace_back();
        else if (b != '\r') now.back() += static_cast<char>(b);
    }
    if (now.back().empty()) now.pop_back();
    const bool menusOwn = now.size() == want.size() && now[0] == want[0] && now[3] == want[3] && now[4] == want[4] &&
                          now[1].size() == 2 && now[1][1] == ':' && now[2].rfind("cd ", 0) == 0;
    if (menusOwn && now != want) WritePageBatch(page);
}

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

void WriteLaunchBatch(const std::vector<std::string>& commandLines) {
    std::vector<std::string> lines{"@echo off"};
    lines.insert(lines.end(), commandLines.begin(), commandLines.end());
    WriteBatch(console::Dos(), kLaunchBatchFile, lines);
}

}  // namespace menu
