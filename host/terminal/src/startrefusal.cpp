// What a menu's start checks before it shows or writes anything.
#include <optional>
#include <string>
#include <vector>

#include "host/commandmark.h"
#include "host/dosfs.h"
#include "host/handover.h"
#include "host/menudir.h"
#include "host/menurecord.h"
#include "host/spawn.h"

namespace host {
namespace {

std::string Join(const std::string& dir, const std::string& name) { return dir == "/" ? "/" + name : dir + "/" + name; }

}  // namespace

std::string StartRefusal(const std::vector<std::string>& files, bool startsChain) {
    std::string error;
    const std::optional<std::string> cwd = WorkingDirectory(error);
    if (!cwd) return "current directory: " + error;
    const std::string dir = CanonicalDrives({{'C', *cwd}}).at('C');

    std::string loose = WritableByOthers(dir);
    for (std::size_t i = 0; i < files.size() && loose.empty(); ++i) loose = WritableByOthers(Join(dir, files[i]));
    if (!loose.empty()) return loose + ", so another user could change what the menu runs; it is not started";
    // A menu started again in the directory of a chain that waits for the
    // program it launched would rewrite the LaunchBatch under it.
    if (BatchRunningAbove(dir))
        return "the menu of " + PathInLine(dir) + " waits for the program it launched, and this was started from it; " +
               "leave it (exit) to go back to that menu";

    const RecordReading record = ReadMenuRecordFile(dir);
    if (record.state != RecordReading::State::Good || record.record.drives.empty()) return "";
    if (DrivesGiven()) {
        const std::optional<DriveMap> given = DriveMapFromEnvironment(error);
        if (!given) return error;
        return DriveConflict(CanonicalDrives(*given), record.record.drives, record.record.drivesUsed());
    }
    // The chain that starts here takes the menu's own drives, where the
    // menu directory lies on one of them.
    if (startsChain && DriveHolding(record.record.drives, dir) != 0) UseRecordedDrives(record.record.drives);
    return "";
}

}  // namespace host
