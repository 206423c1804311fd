// A menu directory's record in the DOS view: reading it, and the names it
// gives for the aliases the name store cannot vouch for.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "dosfs_impl.h"
#include "host/menurecord.h"
#include "plainfile.h"

namespace host {

namespace {

RecordReading ReadRecordAt(const std::string& path) {
    RecordReading r;
    Fd fd;
    struct stat st {};
    std::vector<std::uint8_t> bytes;
    IoStatus status = OpenPlain(path, O_RDONLY, fd, st);
    if (status) status = ReadUpTo(fd.get(), bytes, kMostMenuRecordBytes + 1);
    if (!status) {
        r.state = RecordReading::State::Damaged;
        r.problem = PathInLine(path) + " cannot be read: " + status.error;
        return r;
    }
    if (bytes.size() > kMostMenuRecordBytes) {
        r.state = RecordReading::State::Damaged;
        r.problem = PathInLine(path) + " is damaged (too large)";
        return r;
    }
    return ParseMenuRecord(bytes, path);
}

}  // namespace

RecordReading ReadMenuRecordFile(const std::string& menuDir) {
    const std::string path = JoinHostPath(menuDir, kMenuRecordFile);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return RecordReading{};
    return ReadRecordAt(path);
}

RecordReading DosFs::readMenuRecord(const std::string& menuDir) {
    impl_->touch();
    const DosNames::Found f = impl_->names.find(menuDir, kMenuRecordFile);
    if (!f.entry) return RecordReading{};  // none: an older menu, or one that never named a program
    return ReadRecordAt(JoinHostPath(menuDir, f.entry->hostName));
}

void DosFs::useMenuRecord(const MenuRecord& record, const std::string& menuDirGiven) {
    // Names are kept under canonical directories.
    const std::string menuDir = RealPath(menuDirGiven).value_or(menuDirGiven);
    // Every directory a recorded path passes through, with the names the
    // line gave its entries. A DOS name given to two entries of one
    // directory vouches for neither.
    DosNames::RecordNames names;
    std::map<std::string, std::map<std::string, std::string>> seen;  // dir -> dos -> host ("" where it clashes)
    for (const RecordedEntry& e : record.entries) {
        for (const RecordedPath& p : e.paths) {
            std::string dir = p.base == RecordedPath::Base::Drive ? p.root : menuDir;
            for (std::size_t i = 0; i < p.hostParts.size(); ++i) {
                const std::string& host = p.hostParts[i];
                const std::string& dos = p.dosParts[i];
                auto [it, added] = seen[dir].emplace(dos, host);
                if (!added && it->second != host) it->second.clear();
                dir = JoinHostPath(dir, host);
            }
        }
    }
    for (const auto& [dir, byDos] : seen) {
        for (const auto& [dos, host] : byDos) {
            // A host name that is its own DOS name needs no record.
            if (host.empty() || (host == dos && dos.find('~') == std::string::npos)) continue;
            names[dir].push_back(StoredName{host, dos});
        }
    }
    impl_->names.useRecordNames(std::move(names));
    // A menu with a record has been given names: a store that is not there
    // has lost them.
    if (!record.drives.empty() || !record.entries.empty()) impl_->store.namesWereGiven();
}

}  // namespace host
