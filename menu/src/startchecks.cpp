// What a start checks before it shows or writes anything: that no other
// user can change what the menu runs, and the drive map the menu's record
// brings.
#include <string>
#include <vector>

#include "host/commandmark.h"
#include "host/dosfs.h"
#include "host/handover.h"
#include "host/menudir.h"
#include "host/menurecord.h"
#include "host/process.h"
#include "menu/files.h"
#include "menu/menu.h"

namespace menu {
namespace {

// The files of a menu directory whose content decides what runs: the menu
// files, the batch files, the record, the hand-back files, and the
// programs the menu starts from the directory by name, as the programs
// write them (the LaunchBatch in lower case).
std::vector<std::string> FilesThatRun() {
    std::vector<std::string> names = {kSettingsFile, kDirectoryFile, kLaunchBatchFile, "KARVOGO.BAT",
                                      kHandBackFile, kHandBackRecordFile, host::kMenuRecordFile};
    for (int n = 1; n <= kPages; ++n) {
        names.push_back(PageFileName(n));
        names.push_back(PageBatchName(n));
    }
    for (const std::string& program : {kCalculatorCommand, kLocatorCommand, std::string("KARVO")})
        for (const char* ext : {".COM", ".EXE", ".BAT"}) names.push_back(program + ext);
    names.push_back("karvo0");
    names.push_back("karvo");
    names.push_back("numro");
    return names;
}

std::string Join(const std::string& dir, const std::string& name) { return dir == "/" ? "/" + name : dir + "/" + name; }

}  // namespace

std::string StartRefusal(bool startsChain) {
    std::string error;
    const std::optional<std::string> cwd = host::WorkingDirectory(error);
    if (!cwd) return "current directory: " + error;
    const std::string dir = host::CanonicalDrives({{'C', *cwd}}).at('C');

    const std::string why = " (another user could change what its entries run); the menu is not started";
    std::string loose = host::WritableByOthers(dir);
    for (const std::string& name : FilesThatRun()) {
        if (!loose.empty()) break;
        loose = host::WritableByOthers(Join(dir, name));
    }
    if (!loose.empty()) return loose + why;
    // A menu started again in the directory of a chain that waits for the
    // program it launched would rewrite the LaunchBatch under it.
    if (host::BatchRunningAbove(dir))
        return "the menu of " + dir + " is waiting for the program it launched, which this runs in; leave it (exit) to go back to that menu";

    const host::RecordReading record = host::ReadMenuRecordFile(dir);
    if (record.state != host::RecordReading::State::Good || record.record.drives.empty()) return "";
    if (host::DrivesGiven()) {
        const std::optional<host::DriveMap> given = host::DriveMapFromEnvironment(error);
        if (!given) return error;
        return host::DriveConflict(host::CanonicalDrives(*given), record.record.drives, record.record.drivesUsed());
    }
    // The chain that starts here takes the menu's own drives, where the
    // menu directory lies on one of them.
    if (startsChain && host::DriveHolding(record.record.drives, dir) != 0) host::UseRecordedDrives(record.record.drives);
    return "";
}

}  // namespace menu
