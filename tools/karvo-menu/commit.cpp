// Putting a plan's files in place. Every new file is first written whole
// beside the menu files under a name of its own; only when all of them are
// there (the disk had room, the directory took them) is each menu file
// replaced, one whole file at a time, and the pages left over removed.
#include "console/console.h"
#include "console/files.h"
#include "host/menudir.h"
#include "menutext.h"

namespace menutext {

namespace {

constexpr std::uint8_t kFiles = host::kAttrReadOnly | host::kAttrHidden | host::kAttrSystem | host::kAttrArchive;

// The menu's records hold password digests: a new one is the owner's alone,
// as the menu program makes them. The page batches are for everyone.
host::NewFileAccess AccessOf(const std::string& name) {
    return name.rfind("KARVO", 0) == 0 ? host::NewFileAccess::OwnerOnly : host::NewFileAccess::Shared;
}

std::string StageName(std::size_t index) {
    const std::string number = std::to_string(index + 1);
    return "KARVOM$.T" + std::string(2 - std::min<std::size_t>(2, number.size()), '0') + number;
}

// Stage files an interrupted run left behind.
void RemoveOldStages() {
    std::vector<std::string> old;
    host::FindResult found;
    for (bool more = console::FindFirst("KARVOM$.T*", kFiles, found); more; more = console::FindNext(found))
        old.push_back(found.name);
    for (const std::string& name : old) console::RemoveFile(name);
}

}  // namespace

std::optional<host::DirectoryLock> HoldMenuDirectory(Problems& problems) {
    host::DirectoryLock lock = console::LockMenuDirectory();
    if (lock.state() != host::DirectoryLock::State::InUse) return lock;
    problems.error({}, console::CurrentDirectoryText() + " is in use by a menu program; nothing was written");
    return std::nullopt;
}

bool CommitPlan(const FilePlan& plan, Problems& problems) {
    const std::string where = console::CurrentDirectoryText();
    if (plan.writes.empty() && plan.removals.empty()) return true;
    RemoveOldStages();
    std::size_t staged = 0;
    for (; staged < plan.writes.size(); ++staged) {
        const host::IoStatus status =
            console::ReplaceFile(StageName(staged), plan.writes[staged].second, host::NewFileAccess::OwnerOnly);
        if (!status) {
            problems.error({}, "cannot write in " + where + " (" + plan.writes[staged].first + "): " + status.error +
                                   "; no menu file was changed");
            break;
        }
    }
    if (staged < plan.writes.size()) {
        for (std::size_t i = 0; i <= staged && i < plan.writes.size(); ++i) console::RemoveFile(StageName(i));
        return false;
    }

    for (std::size_t i = 0; i < plan.writes.size(); ++i) {
        // The staged copy makes room for the file's own replacement.
        console::RemoveFile(StageName(i));
        const auto& [name, bytes] = plan.writes[i];
        const host::IoStatus status = console::ReplaceFile(name, bytes, AccessOf(name));
        if (!status) {
            std::string done;
            for (std::size_t k = 0; k < i; ++k) done += (done.empty() ? "" : ", ") + plan.writes[k].first;
            problems.error({}, "cannot write " + name + " in " + where + ": " + status.error +
                                   (done.empty() ? "; no menu file was changed" : "; already written: " + done));
            for (std::size_t k = i + 1; k < plan.writes.size(); ++k) console::RemoveFile(StageName(k));
            return false;
        }
    }
    for (const std::string& name : plan.removals) {
        const host::IoStatus status = console::RemoveFile(name);
        if (!status) {
            problems.error({}, "cannot remove " + name + " in " + where + ": " + status.error);
            return false;
        }
    }
    return true;
}

}  // namespace menutext
