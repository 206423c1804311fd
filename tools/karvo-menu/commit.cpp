// Putting a plan's files in place, as one change of the DOS view
// (DosFs::replaceFiles): every menu file to write is checked, and every new
// file written whole beside the menu files under a name of its own, before
// the first menu file is replaced; then the pages left over are removed.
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

// Stage files that a run of an earlier version, interrupted, left behind
// (KARVOM$.T01 and so on); the temporary files of today's writes are
// swept as every save's are.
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
    // A page to remove must be a file here: checked with the writes, before
    // anything changes.
    for (const std::string& name : plan.removals) {
        std::string hostPath;
        const std::optional<host::DosEntry> entry = dos.lookup(name, hostPath);
        if (!entry || entry->directory) {
            problems.error({}, "cannot remove " + name + " in " + where + ": " +
                                   (entry ? "it is a directory" : "it cannot be found") + "; no menu file was changed");
            return false;
        }
    }
    std::vector<host::DosFs::Replacement> files;
    for (const auto& [name, bytes] : plan.writes) files.push_back({name, bytes, AccessOf(name)});
    const host::DosFs::ReplaceOutcome outcome = dos.replaceFiles(files);
    using Step = host::DosFs::ReplaceOutcome::Step;
    if (outcome.failedAt != Step::Done) {
        const std::string& name = plan.writes[outcome.failed].first;
        std::string done;
        for (std::size_t k = 0; k < outcome.replaced; ++k) done += (done.empty() ? "" : ", ") + plan.writes[k].first;
        const std::string consequence = done.empty() ? "; no menu file was changed" : "; already written: " + done;
        if (outcome.failedAt == Step::Write)
            problems.error({}, "cannot write in " + where + " (" + name + "): " + outcome.status.error + consequence);
        else
            problems.error({}, "cannot write " + name + " in " + where + ": " + outcome.status.error + consequence);
        return false;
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
