// A start from a Linux shell: what the menu directory needs before the
// command processor takes over and runs the page batch.
#include <string>

#include "console/console.h"
#include "console/files.h"
#include "console/text.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {

bool StandardPageBatch(int page) {
    std::vector<std::uint8_t> held;
    const std::vector<std::uint8_t> standard = BatchBytes(PageBatchLines(page));
    return console::ReadFile(PageBatchName(page), held, standard.size() + 1) && held == standard;
}

int PrepareHandOver(const std::string& commandLine) {
    ProgramState s;
    s.argument = console::UpperCase(console::TrimLeft(commandLine));
    // Another menu program is using the directory: nothing is written here,
    // and the menu under the command processor says so.
    const host::DirectoryLock lock = console::LockMenuDirectory();
    if (lock.state() == host::DirectoryLock::State::InUse) return PageFromArgument(s.argument);
    try {
        if (s.argument.empty() && !console::FileExists(kSettingsFile)) {
            NewSettingsFile(s);
            WritePageBatch(1);
            return 1;
        }
        const int page = PageFromArgument(s.argument);
        RefuseMissingPage(page);
        KeepPageBatch(page);
        return page;
    } catch (const RuntimeFailure& failure) {
        console::ReportFailure(failure.what);
    }
    return 0;
}

}  // namespace menu
