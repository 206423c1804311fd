// Putting a plan's files in place. Every new file is first written whole
// beside the menu files under a name of its own; only when all of them are
// there (the disk had room, the directory took them) is each menu file
// replaced, one whole file at a time, and the pages left over removed.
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
void RemoveOldStages(host::DosFs& dos) {
    std::vector<std::string> old;
    host::FindResult found;
    for (bool more = dos.findFirst("KARVOM$.T*", kFiles, found); more; more = dos.findNext(found))
        old.push_back(found.name);
    for (const std::string& name : old) dos.removeFile(name);
}

}  // namespace

std::optional<host::DirectoryLock> HoldMenuDirectory(host::DosFs& dos, Problems& problems) {
    host::DirectoryLock lock = host::DirectoryLock::Take(dos.currentHostDirectory());
    if (lock.state() != host::DirectoryLock::State::InUse) return lock;
    problems.error({}, dos.currentDirectoryText() + " is in use by a menu program; nothing was written");
    return std::nullopt;
}

bool CommitPlan(host::DosFs& dos, const FilePlan& plan, Problems& problems) {
    const std::string where = dos.currentDirectoryText();
    if (plan.writes.empty() && plan.removals.empty()) return true;
    RemoveOldStages(dos);
    std::size_t staged = 0;
    for (; staged < plan.writes.size(); ++staged) {
        const host::IoStatus status =
            dos.replaceFile(StageName(staged), plan.writes[staged].second, host::NewFileAccess::OwnerOnly);
        if (!status) {
            problems.error({}, "cannot write in " + where + " (" + plan.writes[staged].first + "): " + status.error +
                                   "; no menu file was changed");
            break;
        }
    }
    if (staged < plan.writes.size()) {
        for (std::size_t i = 0; i <= staged && i < plan.writes.size(); ++i) dos.removeFile(StageName(i));
        return false;
    }

    for (std::size_t i = 0; i < plan.writes.size(); ++i) {
        // The staged copy makes room for the file's own replacement.
        dos.removeFile(StageName(i));
        const auto& [name, bytes] = plan.writes[i];
        const host::IoStatus status = dos.replaceFile(name, bytes, AccessOf(name));
        if (!status) {
            std::string done;
            for (std::size_t k = 0; k < i; ++k) done += (done.empty() ? "" : ", ") + plan.writes[k].first;
            problems.error({}, "cannot write " + name + " in " + where + ": " + status.error +
                                   (done.empty() ? "; no menu file was changed" : "; already written: " + done));
            for (std::size_t k = i + 1; k < plan.writes.size(); ++k) dos.removeFile(StageName(k));
            return false;
        }
    }
    for (const std::string& name : plan.removals) {
        const host::IoStatus status = dos.removeFile(name);
        if (!status) {
            problems.error({}, "cannot remove " + name + " in " + where + ": " + status.error);
            return false;
        }
    }
    return true;
}

}  // namespace menutext
