// Drives, current directories and the resolution of DOS paths.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "dosfs_impl.h"
#include "host/spawn.h"

namespace host {
namespace {

// Resolves DOS paths to host paths and host paths back to DOS names, and holds the current drive
// with one current directory for each drive. A directory is kept as a list of host names below the
// drive's root, an empty list being the root itself. For a DOS path, parse splits the text, walk
// matches the components against real directory entries, and locate adds the last name, which may
// not exist yet; hostPath and lookup build on that. In the other direction, partsOf finds the
// drive by its root and asks for the DOS name of one component after another. Roots are compared
// as text, so they are made canonical before use.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Empty pieces are dropped: "/a//b/" gives a and b, and "/" gives an empty list, which stands for
// the drive's root.
std::vector<std::string> SplitHost(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        if (j > i) parts.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

// A path whose real path (links followed) is real exists and lies
// inside the drive's root; where not, err says why.
bool LiesInside(const std::string& root, const std::optional<std::string>& real, int& err) {
    if (!real) {
        err = ENOENT;
        return false;
    }
    // EACCES serves here as the mark for "outside the drive"; locate relies on it to tell such a
    // link from one whose target is missing.
    if (!InsideRoot(root, *real)) {
        err = EACCES;
        return false;
    }
    return true;
}

// The host path exists and, links followed, lies inside the drive's root.
bool ResolvesInside(const std::string& root, const std::string& path, int& err) {
    return LiesInside(root, RealPath(path), err);
}

}  // namespace

std::string JoinHostPath(const std::string& root, const std::vector<std::string>& parts) {
    std::string out = root;
    for (const std::string& p : parts) out = JoinHostPath(out, p);
    return out;
}

// A directory of "/" already ends in the separator, so adding another would give "//name", which
// no longer compares equal to a canonical path.
std::string JoinHostPath(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// A comparison of text only, so both paths must be canonical. The separator after the root is
// checked because a shared beginning is not enough: root "/home/a" holds "/home/a/x", but not
// "/home/ab", whose character at index 7 is 'b'.
bool InsideRoot(const std::string& root, const std::string& path) {
    if (root == "/") return !path.empty() && path[0] == '/';
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

// The longest root wins, so nested drives work: with C on "/" and D on "/home/a", the path
// "/home/a/x" belongs to D. For equal roots the first in the map's order is kept. The result is 0
// when no drive holds the path.
char DriveHolding(const DriveMap& drives, const std::string& hostPath) {
    char drive = 0;
    std::size_t best = 0;
    for (const auto& [letter, root] : drives) {
        if (InsideRoot(root, hostPath) && (drive == 0 || root.size() > best)) {
            drive = letter;
            best = root.size();
        }
    }
    return drive;
}

std::string DriveMapText(const DriveMap& drives) {
    std::string text;
    for (const auto& [letter, root] : drives)
        text.append(text.empty() ? "" : ";").append(1, letter).append("=").append(root);
    return text;
}

// Control characters become '?', so that a newline in a file name cannot split a message. The cast
// matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would otherwise be negative
// and count as below 0x20.
std::string PathInLine(const std::string& hostPath) {
    std::string out = hostPath;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

// A root that cannot be resolved stays as it was given.
DriveMap CanonicalDrives(DriveMap drives) {
    for (auto& [letter, root] : drives)
        if (std::optional<std::string> real = RealPath(root)) root = *real;
    return drives;
}

// The path must exist, or the result is empty. Given a null buffer, realpath allocates the result
// itself, so it is copied and then freed here.
std::optional<std::string> RealPath(const std::string& path) {
    char* r = realpath(path.c_str(), nullptr);
    if (!r) return std::nullopt;
    std::string s = r;
    std::free(r);
    return s;
}

IoStatus Failure(int err) {
    if (err == kLinkLeadsOutside) return IoStatus{false, "it is a symbolic link leading outside the drive"};
    return IoStatus{false, std::strerror(err)};
}

// Splits the text without looking at the disk. On success parts holds the directory to start from
// and comps the components still to be walked, with "." and ".." left in. "D:x" starts in D's own
// current directory, "D:\x" in D's root, and a path without a letter uses the current drive.
bool DosFs::Impl::parse(const std::string& dosPath, char& drive, std::vector<std::string>& parts,
                        std::vector<std::string>& comps, bool& trailingSeparator, int& err) const {
    std::string rest = dosPath;
    drive = current;
    if (rest.size() >= 2 && rest[1] == ':') {
        drive = DosUpper(rest[0]);
        // This check also guards dirs.at(drive) below, which throws for a letter that has no
        // directory.
        if (!drives.count(drive)) {
            err = ENODEV;
            return false;
        }
        rest.erase(0, 2);
    }
    const bool absolute = !rest.empty() && IsSeparator(rest[0]);
    parts = absolute ? std::vector<std::string>{} : dirs.at(drive);
    comps.clear();
    std::size_t i = 0;
    while (i < rest.size()) {
        std::size_t j = i;
        while (j < rest.size() && !IsSeparator(rest[j])) ++j;
        // Runs of separators yield no empty components: "a\\\\b\" gives a and b, with
        // trailingSeparator set.
        if (j > i) comps.push_back(rest.substr(i, j - i));
        i = j + 1;
    }
    trailingSeparator = !rest.empty() && IsSeparator(rest.back());
    return true;
}

// Extends parts, the starting directory, by one component after another. A failure can leave parts
// half changed, so callers must not keep it then.
bool DosFs::Impl::walk(char drive, std::vector<std::string>& parts, const std::vector<std::string>& comps,
                       int& err) {
    const std::string& root = drives.at(drive);
    for (const std::string& c : comps) {
        if (c == ".") continue;
        if (c == "..") {
            // At the root ".." stays at the root. Elsewhere it removes the last name walked, so
            // after a link it returns to the directory holding the link, not to the parent of the
            // link's target.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        const DosNames::Found f = names.find(JoinHostPath(root, parts), c);
        if (!f.entry) {
            err = ENOENT;
            return false;
        }
        if (!f.entry->directory) {
            err = ENOTDIR;
            return false;
        }
        // The name on the host is kept, not the component as typed, because parts is later joined
        // into host paths.
        parts.push_back(f.entry->hostName);
    }
    // Through a link the directory may lie outside the drive. Its
    // canonical path is the one the names of the directory are kept under.
    return LiesInside(root, names.canonical(JoinHostPath(root, parts)), err);
}

// Success does not mean that the last name exists. An empty leaf means the path names the
// directory itself; a leaf without an entry means that only its directory was found, or that the
// leaf has wildcards and was not looked up. A missing directory on the way is a failure.
bool DosFs::Impl::locate(const std::string& dosPath, DosLocation& out, bool pattern, int& err) {
    std::vector<std::string> comps;
    bool trailing = false;
    if (!parse(dosPath, out.drive, out.dirParts, comps, trailing, err)) return false;
    out.leaf.clear();
    // "a\b.txt" walks a and leaves b.txt as the leaf, while "a\" walks everything and leaves none.
    // A final "." or ".." is walked like a directory, except in a search, which has to match it as
    // a name.
    if (!trailing && !comps.empty() && (pattern || (comps.back() != "." && comps.back() != ".."))) {
        out.leaf = comps.back();
        comps.pop_back();
    }
    DosNames::Hold hold(names);
    if (!walk(out.drive, out.dirParts, comps, err)) return false;
    const std::string& root = drives.at(out.drive);
    out.dirHost = JoinHostPath(root, out.dirParts);
    // Cleared before the early return, so that an out used before does not carry an old entry into
    // a wildcard search.
    out.entry.reset();
    out.createAs.clear();
    if (out.leaf.empty() || HasWildcards(out.leaf)) return true;
    DosNames::Found f = names.find(out.dirHost, out.leaf);
    out.createAs = std::move(f.createAs);
    if (!f.entry) return true;
    out.entry = std::move(f.entry);
    // A link to the entry must not lead out of the drive; a search lists
    // the entry all the same, as a listing of its directory does.
    if (pattern) return true;
    // walk has already shown the directory to be inside the drive, so only a link as the last name
    // can still lead out. lstat looks at the link itself, where stat would follow it. A link with
    // no target fails with ENOENT.
    struct stat st {};
    const std::string path = JoinHostPath(out.dirHost, out.entry->hostName);
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !ResolvesInside(root, path, err)) {
        if (err == EACCES) err = kLinkLeadsOutside;
        return false;
    }
    return true;
}

// Unlike locate, this walks the last component too, so it must be an existing directory, with or
// without a trailing separator.
bool DosFs::Impl::locateDirectory(const std::string& dosPath, char& drive, std::vector<std::string>& parts,
                                  int& err) {
    std::vector<std::string> comps;
    bool trailing = false;
    if (!parse(dosPath, drive, parts, comps, trailing, err)) return false;
    return walk(drive, parts, comps, err);
}

std::string DosFs::Impl::dosNameIn(const std::string& dirHost, const std::string& hostName) {
    if (std::optional<std::string> name = names.dosNameOf(dirHost, hostName)) return *name;
    return DosUpper(hostName);  // the directory has gone; show its host name
}

// Each stored host name is translated within the directory that holds it, so walked grows only
// after the lookup. The text starts with "C:\", hence the separator from the second name on. An
// unknown drive gives an empty string.
std::string DosFs::Impl::dosPathText(char drive) {
    auto it = dirs.find(drive);
    if (it == dirs.end()) return std::string();
    std::string text(1, drive);
    text += ":\\";
    std::vector<std::string> walked;
    const std::string& root = drives.at(drive);
    DosNames::Hold hold(names);
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        const std::string& hostName = it->second[i];
        if (i > 0) text += "\\";
        text += dosNameIn(JoinHostPath(root, walked), hostName);
        walked.push_back(hostName);
    }
    return text;
}

std::unique_ptr<DosFs> DosFs::OpenHere(std::string& error) {
    std::optional<DriveMap> drives = DriveMapFromEnvironment(error);
    if (!drives) return nullptr;
    const std::optional<std::string> cwd = WorkingDirectory(error);
    if (!cwd) {
        error = "current directory: " + error;
        return nullptr;
    }
    return Open(std::move(*drives), *cwd, error);
}

// Reports the problems that the constructor would pass over by falling back on defaults. Messages
// show the roots as given, not resolved.
std::unique_ptr<DosFs> DosFs::Open(DriveMap drives, const std::string& hostCwd, std::string& error) {
    if (drives.empty()) drives.try_emplace('C', "/");
    for (const auto& [letter, root] : drives) {
        struct stat st {};
        const std::string which = "drive " + std::string(1, letter) + ": (" + root + ")";
        if (::stat(root.c_str(), &st) != 0) {
            error = "the directory of " + which + ": " + std::strerror(errno);
            return nullptr;
        }
        if (!S_ISDIR(st.st_mode)) {
            error = "the directory of " + which + " is not a directory";
            return nullptr;
        }
    }
    // The directory and the roots must both be canonical here, or a root reached through a link
    // would not match the beginning of the working directory.
    const std::string cwd = RealPath(hostCwd).value_or(hostCwd);
    DriveMap real;
    for (const auto& [letter, root] : drives) real[letter] = RealPath(root).value_or(root);
    if (DriveHolding(real, cwd) == 0) {
        error = "the current directory " + cwd + " is on none of the drives (" + DriveMapText(drives) + ")";
        return nullptr;
    }
    error.clear();
    return std::make_unique<DosFs>(std::move(drives), hostCwd);
}

// Works without Open's checks too: a root that cannot be resolved is used as given, and a working
// directory on none of the drives leaves the first drive current, at its root.
DosFs::DosFs(DriveMap drives, const std::string& hostCwd) : impl_(std::make_unique<Impl>()) {
    if (drives.empty()) drives.try_emplace('C', "/");
    for (auto& [letter, root] : drives) {
        if (auto real = RealPath(root)) root = *real;
        impl_->drives[DosUpper(letter)] = root;
    }
    // Every drive gets a directory, empty for the root, which parse and currentHostDirectory count
    // on when they call dirs.at.
    for (const auto& d : impl_->drives) impl_->dirs[d.first] = {};

    std::string cwd = hostCwd;
    if (auto real = RealPath(hostCwd)) cwd = *real;
    const char holding = DriveHolding(impl_->drives, cwd);
    impl_->current = holding != 0 ? holding : impl_->drives.begin()->first;
    if (holding != 0) {
        const std::string& root = impl_->drives.at(impl_->current);
        // With root "/home/a" and directory "/home/a/x/y", the rest "/x/y" is split into x and y.
        impl_->dirs[impl_->current] = SplitHost(root == "/" ? cwd : cwd.substr(root.size()));
    }
}

DosFs::~DosFs() = default;

char DosFs::currentDrive() const { return impl_->current; }
std::string DosFs::currentDirectoryText() const { return impl_->dosPathText(impl_->current); }
std::string DosFs::directoryTextOf(char drive) const { return impl_->dosPathText(DosUpper(drive)); }

std::string DosFs::currentHostDirectory() const {
    return JoinHostPath(impl_->drives.at(impl_->current), impl_->dirs.at(impl_->current));
}

bool DosFs::driveExists(char letter) const { return impl_->drives.count(DosUpper(letter)) != 0; }

bool DosFs::setDrive(char letter) {
    impl_->touch();
    letter = DosUpper(letter);
    if (!impl_->drives.count(letter)) return false;
    impl_->current = letter;
    return true;
}

// Changes the directory of the drive named in the path, but not the current drive. The new parts
// are stored only after every check has passed, so a failure leaves the old directory in place.
bool DosFs::changeDirectory(const std::string& dosPath) {
    impl_->touch();
    if (dosPath.empty()) return false;
    char drive = 0;
    std::vector<std::string> parts;
    int err = 0;
    if (!impl_->locateDirectory(dosPath, drive, parts, err)) return false;
    // A directory without search permission cannot be worked in.
    if (::access(JoinHostPath(impl_->drives.at(drive), parts).c_str(), X_OK) != 0) return false;
    impl_->dirs[drive] = std::move(parts);
    return true;
}

// A name that does not exist still gets a path, the one to create it under: createAs if locate
// found one, else the leaf as typed. An empty string means failure.
std::string DosFs::hostPath(const std::string& dosPath) {
    impl_->touch();
    DosLocation loc;
    int err = 0;
    if (!impl_->locate(dosPath, loc, false, err)) return std::string();
    if (loc.leaf.empty()) return loc.dirHost;
    if (loc.entry) return JoinHostPath(loc.dirHost, loc.entry->hostName);
    return JoinHostPath(loc.dirHost, loc.createAs.empty() ? loc.leaf : loc.createAs);
}

// Finds only an existing entry with a name of its own. A root, a final ".." or a trailing
// separator leaves no leaf and so gives nothing. hostPath is written only on success.
std::optional<DosEntry> DosFs::lookup(const std::string& dosPath, std::string& hostPath) {
    impl_->touch();
    DosLocation loc;
    int err = 0;
    if (!impl_->locate(dosPath, loc, false, err) || loc.leaf.empty() || !loc.entry) return std::nullopt;
    DosEntry e = std::move(*loc.entry);
    hostPath = JoinHostPath(loc.dirHost, e.hostName);
    if (e.dosName.empty()) e.dosName = impl_->dosNameIn(loc.dirHost, e.hostName);
    return e;
}

DosNames& DosFs::names() { return impl_->names; }
const std::string& DosFs::storeProblem() const { return impl_->store.problem(); }
void DosFs::onStoreProblem(std::function<void(const std::string&)> callback) {
    impl_->store.onProblem(std::move(callback));
}

void DosFs::afterEachWrite(std::function<void(const std::string&)> callback) { impl_->afterWrite = std::move(callback); }

const DriveMap& DosFs::drives() const { return impl_->drives; }

std::string DosPathParts::text() const {
    std::string t(1, drive);
    t += ":\\";
    for (std::size_t i = 0; i < dosParts.size(); ++i) t.append(i > 0 ? "\\" : "").append(dosParts[i]);
    return t;
}

std::optional<std::string> DosFs::dosPathOf(const std::string& hostPath) {
    const std::optional<DosPathParts> parts = partsOf(hostPath);
    if (!parts) return std::nullopt;
    return parts->text();
}

// The path must exist, and links are followed, so the result names a link's target. hostParts and
// dosParts run in parallel; one component without a DOS name makes the whole result empty.
std::optional<DosPathParts> DosFs::partsOf(const std::string& hostPath) {
    impl_->touch();
    const std::optional<std::string> real = RealPath(hostPath);
    if (!real) return std::nullopt;
    const char drive = DriveHolding(impl_->drives, *real);
    if (drive == 0) return std::nullopt;
    DosPathParts out;
    out.drive = drive;
    out.root = impl_->drives.at(drive);
    out.hostParts = SplitHost(out.root == "/" ? *real : real->substr(out.root.size()));
    std::string dir = out.root;
    DosNames::Hold hold(impl_->names);
    for (const std::string& part : out.hostParts) {
        std::optional<std::string> name = impl_->names.dosNameOf(dir, part);
        if (!name) return std::nullopt;
        out.dosParts.push_back(std::move(*name));
        // The next name is looked up one level deeper: for root "/home/a" and path "/home/a/x/y",
        // x is sought in "/home/a" and y in "/home/a/x".
        dir = JoinHostPath(dir, part);
    }
    return out;
}

DosFs::Place DosFs::place() const { return Place{impl_->current, impl_->dirs}; }

// Letters that are not drives here are skipped; without the check, the index operator would add a
// directory for a drive that does not exist. The directories are not checked against the disk.
void DosFs::restore(const Place& place) {
    impl_->touch();
    for (const auto& [letter, parts] : place.dirs)
        if (impl_->dirs.count(letter)) impl_->dirs[letter] = parts;
    if (impl_->drives.count(place.drive)) impl_->current = place.drive;
}

}  // namespace host
