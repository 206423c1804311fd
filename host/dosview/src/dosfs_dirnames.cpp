// The names of host directories through the name store: direct tries of
// host names and stored names first, a reading of the directory's names
// where they cannot settle an answer, a whole listing only where an alias
// may be unrecorded.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <thread>
#include <unordered_map>

#include "host/dosnames.h"

namespace host {
namespace {

// Directories whose names are kept between answers.
constexpr std::size_t kScansKept = 8;
// Threads that look at directory entries at once.
constexpr std::size_t kMostThreads = 4;
// A directory this large (about 1000 entries) is worth keeping the names
// of: below it a reading, where one is needed, costs little.
constexpr long long kKeptDirectoryBytes = 32 * 1024;

std::string Join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::optional<std::string> Canonical(const std::string& path) {
    char* r = ::realpath(path.c_str(), nullptr);
    if (r == nullptr) return std::nullopt;
    std::string s = r;
    std::free(r);
    return s;
}

void Fill(DosEntry& e, const struct stat& st) {
    e.mode = st.st_mode;
    e.directory = S_ISDIR(st.st_mode);
    e.regular = S_ISREG(st.st_mode);
    e.executable = e.regular && (st.st_mode & 0111) != 0;
    e.size = e.regular ? static_cast<std::uint64_t>(st.st_size) : 0;
    e.mtime = st.st_mtime;
}

// The entry of that name, links followed (a broken or looping link as
// itself); false when there is none.
bool StatEntry(const std::string& dir, const std::string& name, DosEntry& e) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    const std::string path = Join(dir, name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        if (::stat(path.c_str(), &target) == 0) st = target;
    }
    e = DosEntry{};
    e.hostName = name;
    Fill(e, st);
    return true;
}

// Looks at entries [from, to) of the directory fd, links followed (a
// broken or looping link as itself).
void LookAt(int fd, std::vector<DosEntry>& entries, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        DosEntry& e = entries[i];
        struct stat st {};
        if (::fstatat(fd, e.hostName.c_str(), &st, 0) == 0 ||
            ::fstatat(fd, e.hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            Fill(e, st);
    }
}

// Does work(share, from, to) over [0, n) in shares of at least perShare
// items, in up to four threads at once: the system's work per item (a look
// at a directory entry) is most of the time such a loop takes. The helper
// threads take no signals, which stay with the program's own thread; where
// no thread can be had, the calling thread does the rest.
template <typename Work>
void InShares(std::size_t n, std::size_t perShare, const Work& work) {
    // A small directory, the usual case, is done here without asking how
    // many processors there are (that reads a file of the system each time).
    if (n / perShare <= 1) {
        work(std::size_t{0}, std::size_t{0}, n);
        return;
    }
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t shares = std::min({kMostThreads, cores, n / perShare});
    if (shares <= 1) {
        work(std::size_t{0}, std::size_t{0}, n);
        return;
    }
    const auto from = [&](std::size_t t) { return n * t / shares; };
    sigset_t all, old;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(shares - 1);
        for (std::size_t t = 1; t < shares; ++t) helpers.emplace_back(std::cref(work), t, from(t), from(t + 1));
    } catch (const std::exception&) {
        // No thread to spare: the rest is done here.
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    work(std::size_t{0}, from(0), from(1));
    for (std::thread& h : helpers) h.join();
    for (std::size_t t = helpers.size() + 1; t < shares; ++t) work(t, from(t), from(t + 1));
}

// Looks at every entry, a directory of thousands in a few threads.
void LookAtAll(int fd, std::vector<DosEntry>& entries) {
    InShares(entries.size(), 2048,
             [&](std::size_t, std::size_t from, std::size_t to) { LookAt(fd, entries, from, to); });
}

// Every entry, looked at, sorted by host name. A directory that goes away
// while it is read gives what was read.
std::vector<DosEntry> ReadEntries(const std::string& hostDir) {
    std::vector<DosEntry> read;
    DIR* dir = ::opendir(hostDir.c_str());
    if (dir == nullptr) return read;
    // The names first, one after another in one string, so that the
    // entries are made once, as many as there are.
    std::string names;
    std::size_t count = 0;
    while (dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        names.append(d->d_name).push_back('\0');
        ++count;
    }
    read.resize(count);
    for (std::size_t i = 0, at = 0; i < count; ++i) {
        const std::size_t end = names.find('\0', at);
        read[i].hostName.assign(names, at, end - at);
        at = end + 1;
    }
    std::string().swap(names);
    LookAtAll(::dirfd(dir), read);
    ::closedir(dir);
    // Sorted by keys of their first 16 bytes (most names differ there), each
    // entry moved once, within the one vector.
    struct Key {
        std::uint64_t high, low;
        std::uint32_t index;
    };
    const auto bigEndian = [](const std::string& s, std::size_t from) {
        std::uint64_t v = 0;
        for (std::size_t i = from; i < from + 8; ++i)
            v = v << 8 | (i < s.size() ? static_cast<unsigned char>(s[i]) : 0u);
        return v;
    };
    std::vector<Key> keys(read.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        keys[i] = Key{bigEndian(read[i].hostName, 0), bigEndian(read[i].hostName, 8), static_cast<std::uint32_t>(i)};
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        return read[a.index].hostName < read[b.index].hostName;
    });
    // Put in that order where they are: entry k goes to place k, each
    // cycle of the order followed once.
    std::vector<bool> placed(read.size(), false);
    for (std::size_t start = 0; start < keys.size(); ++start) {
        if (placed[start]) continue;
        DosEntry held = std::move(read[start]);
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const std::size_t from = keys[at].index;
            if (from == start) break;
            read[at] = std::move(read[from]);
            at = from;
        }
        read[at] = std::move(held);
    }
    return read;
}

bool MatchesKind(const std::vector<std::string>& stored, const DosEntry& e, std::string* pick = nullptr) {
    const std::string ext = DosExtensionFor(e.hostName, e.executable);
    for (const std::string& d : stored) {
        if (DosExtension(d) == ext) {
            if (pick != nullptr) *pick = d;
            return true;
        }
    }
    return false;
}


// The names that differ from upper (an upper-cased name) at most in the
// case of letters, in byte order.
std::vector<std::string> TwinsAmong(const std::vector<std::string>& names, const std::string& upper) {
    std::vector<std::string> out;
    for (const std::string& n : names)
        if (n.size() == upper.size() && DosUpper(n) == upper) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

// Every spelling of upper with its letters (at the positions given) in
// either case that is an entry of the directory open as dirFd, in byte
// order; the tries are shared among a few threads.
std::vector<std::string> SpellingsPresent(int dirFd, const std::string& upper, const std::vector<std::size_t>& letters,
                                          std::size_t tries) {
    std::vector<std::string> found[kMostThreads];
    InShares(tries, 256, [&](std::size_t share, std::size_t from, std::size_t to) {
        std::string spelling = upper;
        for (std::size_t mask = from; mask < to; ++mask) {
            for (std::size_t b = 0; b < letters.size(); ++b) {
                const char c = upper[letters[b]];
                spelling[letters[b]] = (mask >> b & 1) ? static_cast<char>(c - 'A' + 'a') : c;
            }
            struct stat at {};
            if (::fstatat(dirFd, spelling.c_str(), &at, AT_SYMLINK_NOFOLLOW) == 0) found[share].push_back(spelling);
        }
    });
    std::vector<std::string> out;
    for (std::vector<std::string>& f : found) out.insert(out.end(), f.begin(), f.end());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

struct DosNames::Impl {
    explicit Impl(NameStore& s) : store(s) {}
    NameStore& store;
    unsigned holds = 0;
    std::uint64_t epoch = 0;

    // The names of a directory as read once.
    struct Scan {
        dev_t dev = 0;
        ino_t ino = 0;
        timespec mtime{};
        bool trusted = false;  // its modification time is old enough to tell a later change
        std::uint64_t epoch = 0;
        std::vector<std::string> names;
        int watch = -1;        // kept up to date by the changes the watch reports (keepNames)
    };
    std::unordered_map<std::string, Scan> scans;

    // The watches of kept directories: each change of their entries the
    // system reports is applied to the names read, so that they answer
    // for the rest of the run without a reading or a look at a spelling.
    int notify = -1;
    std::unordered_map<int, std::string> watched;  // watch to directory
    // The large directories whose case spellings were tried, the latest last.
    std::vector<std::string> searched;
    ~Impl() {
        if (notify >= 0) ::close(notify);
    }
    void applyChanges();
    void forget(Scan& s) {
        if (s.watch < 0) return;
        ::inotify_rm_watch(notify, s.watch);
        watched.erase(s.watch);
        s.watch = -1;
        s.trusted = false;
    }
    void keep(const std::string& dir);
    // The last whole listing, for the rest of one answer.
    std::string tableDir;
    std::uint64_t tableEpoch = 0;
    std::shared_ptr<const DosTable> lastTable;

    void tick() {
        if (holds == 0) newEpoch();
    }
    // A new answer: what was read before is looked at again, the store's
    // version too.
    void newEpoch() {
        ++epoch;
        store.lookAgain();
    }

    // The canonical paths of directories, the key of their names in the
    // store; one stays good while both paths still lead to the directory
    // it was made for.
    struct Known {
        std::string canon;
        dev_t dev = 0;
        ino_t ino = 0;
    };
    std::unordered_map<std::string, Known> canonical;
    // The last directory made canonical in this epoch: while a Hold lives
    // it is not looked at again.
    std::string canonDir, canonPath;
    std::uint64_t canonEpoch = 0;
    std::optional<std::string> canonicalOf(const std::string& dir);
    std::optional<std::string> canonicalNow(const std::string& dir);

    // A reading of the directory's names that still tells (null when
    // there is none), and one made now where it does not.
    const std::vector<std::string>* currentNames(const std::string& dir, const struct stat* st);
    const std::vector<std::string>& namesIn(const std::string& dir);
    // The host names of a directory that differ from name at most in the
    // case of letters (name itself when it is there), in byte order.
    std::vector<std::string> caseTwins(const std::string& dir, const std::string& name);
    std::vector<std::string> findTwins(const std::string& dir, const std::string& upper);
    // The twins found by trying each spelling of upper's letters, where
    // that costs less than reading the directory (st is its status) and
    // settles it; nothing where the directory's names must tell.
    std::optional<std::vector<std::string>> trySpellings(const std::string& dir, const struct stat& st,
                                                         const std::string& upper);
    // True when the names of dir read in this epoch, a few hundred at most,
    // do not hold name.
    bool surelyAbsent(const std::string& dir, const std::string& name) const {
        const auto it = scans.find(dir);
        if (it == scans.end() || it->second.epoch != epoch || it->second.names.size() > 256) return false;
        const std::vector<std::string>& names = it->second.names;
        return std::find(names.begin(), names.end(), name) == names.end();
    }
    // What caseTwins found in this epoch, by directory and upper-case name.
    std::uint64_t twinsEpoch = 0;
    std::size_t probesInEpoch = 0;
    std::unordered_map<std::string, std::vector<std::string>> twins;
    std::shared_ptr<const DosTable> table(const std::string& dir);

    enum class State { Free, Held, Reserved };
    struct Lookup {
        State state = State::Free;
        DosEntry entry;      // Held
        std::string host;    // Reserved: the host name the name belongs to
        bool present = false;
        bool plainAbsent = false;  // no entry has the DOS name as its host name
    };
    Lookup lookupDos(const std::string& canon, const std::string& dir, const std::string& dos);
    std::optional<std::string> nameOf(const std::string& canon, const std::string& dir, const DosEntry& e);
    Lookup fromTable(const std::string& dir, const std::string& dos);
    bool hasStoredName(const std::string& canon, const DosEntry& e) {
        return MatchesKind(namesOf(canon, e.hostName), e);
    }

    // The store's rows of the directory last asked about, read once for
    // the rest of one answer where they are few (most directories have
    // none); without them each name is asked for.
    static constexpr std::size_t kFewRows = 64;
    std::string rowsDir;
    std::uint64_t rowsEpoch = 0;
    std::optional<std::vector<StoredName>> rowsRead;
    const std::vector<StoredName>* fewRows(const std::string& canon) {
        if (holds == 0) return nullptr;
        if (rowsEpoch != epoch || rowsDir != canon) {
            rowsRead = store.rowsIfFew(canon, kFewRows);
            rowsDir = canon;
            rowsEpoch = epoch;
        }
        return rowsRead ? &*rowsRead : nullptr;
    }
    std::optional<std::string> holderOf(const std::string& canon, const std::string& dos) {
        if (const std::vector<StoredName>* rows = fewRows(canon)) {
            for (const StoredName& r : *rows)
                if (r.dos == dos) return r.host;
        } else if (std::optional<std::string> host = store.holderOf(canon, dos)) {
            return host;
        }
        for (const StoredName& r : extraRows(canon))
            if (r.dos == dos) return r.host;
        return std::nullopt;
    }
    std::vector<std::string> namesOf(const std::string& canon, const std::string& host) {
        std::vector<std::string> out;
        if (const std::vector<StoredName>* rows = fewRows(canon)) {
            for (const StoredName& r : *rows)
                if (r.host == host) out.push_back(r.dos);  // by DOS name, as the rows are
        } else {
            out = store.namesOf(canon, host);
        }
        for (const StoredName& r : extraRows(canon))
            if (r.host == host) out.push_back(r.dos);
        return out;
    }

    // The names the store cannot vouch for: those of the menu's record
    // (without the ones it gives two entries), and those this process gave
    // where the store could not keep them.
    RecordNames recordNames;
    std::unordered_map<std::string, std::vector<StoredName>> unkept;
    // The host name the record gives an alias in dir.
    std::optional<std::string> recordHolder(const std::string& canon, const std::string& dos) const {
        const auto it = recordNames.find(canon);
        if (it == recordNames.end()) return std::nullopt;
        for (const StoredName& r : it->second)
            if (r.dos == dos) return r.host;
        return std::nullopt;
    }
    // Where the store keeps nothing, the rows that stand in for it: what
    // this process gave, then the record's names, each only where no row
    // before it has its DOS name or gives its host name one of that kind.
    std::vector<StoredName> extraRows(const std::string& canon) {
        std::vector<StoredName> out;
        if (store.keeping()) return out;
        const std::vector<StoredName> stored = store.rows(canon);
        const auto add = [&](const StoredName& r) {
            for (const std::vector<StoredName>* rows : {&stored, static_cast<const std::vector<StoredName>*>(&out)})
                for (const StoredName& x : *rows)
                    if (x.dos == r.dos || (x.host == r.host && DosExtension(x.dos) == DosExtension(r.dos))) return;
            out.push_back(r);
        };
        if (const auto it = unkept.find(canon); it != unkept.end())
            for (const StoredName& r : it->second) add(r);
        if (const auto it = recordNames.find(canon); it != recordNames.end())
            for (const StoredName& r : it->second) add(r);
        return out;
    }
    // Rows are added through here, so that what was read of them is read again.
    bool assign(const std::string& canon, const NameStore::Assigner& fn) {
        rowsEpoch = 0;
        rowsDir.clear();
        return store.assign(canon, fn);
    }
};

std::optional<std::string> DosNames::Impl::canonicalOf(const std::string& dir) {
    if (holds > 0 && canonEpoch == epoch && canonDir == dir) return canonPath;
    std::optional<std::string> canon = canonicalNow(dir);
    if (canon) {
        canonDir = dir;
        canonPath = *canon;
        canonEpoch = epoch;
    }
    return canon;
}

std::optional<std::string> DosNames::Impl::canonicalNow(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return std::nullopt;
    if (auto it = canonical.find(dir); it != canonical.end()) {
        // A path that is its own canonical path needs no second look.
        struct stat at {};
        if (st.st_dev == it->second.dev && st.st_ino == it->second.ino &&
            (it->second.canon == dir ||
             (::stat(it->second.canon.c_str(), &at) == 0 && at.st_dev == st.st_dev && at.st_ino == st.st_ino)))
            return it->second.canon;
    }
    std::optional<std::string> canon = Canonical(dir);
    if (!canon) return std::nullopt;
    if (canonical.size() >= 256) canonical.clear();
    canonical[dir] = Known{*canon, st.st_dev, st.st_ino};
    return canon;
}

const std::vector<std::string>* DosNames::Impl::currentNames(const std::string& dir, const struct stat* st) {
    applyChanges();
    auto it = scans.find(dir);
    if (it == scans.end()) return nullptr;
    Scan& s = it->second;
    if (s.epoch == epoch) return &s.names;
    if (s.watch >= 0) {
        // The path may lead to another directory now (one of its parents
        // was renamed): then the watch tells nothing of it.
        if (st != nullptr && st->st_dev == s.dev && st->st_ino == s.ino) {
            s.epoch = epoch;
            return &s.names;
        }
        forget(s);
    }
    if (s.trusted && st != nullptr && st->st_dev == s.dev && st->st_ino == s.ino &&
        st->st_mtim.tv_sec == s.mtime.tv_sec && st->st_mtim.tv_nsec == s.mtime.tv_nsec) {
        s.epoch = epoch;  // still good: the rest of this answer takes it as it is
        return &s.names;
    }
    return nullptr;
}

const std::vector<std::string>& DosNames::Impl::namesIn(const std::string& dir) {
    struct stat st {};
    const bool known = ::stat(dir.c_str(), &st) == 0;
    if (const std::vector<std::string>* names = currentNames(dir, known ? &st : nullptr)) return *names;
    Scan s;
    s.epoch = epoch;
    if (known) {
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.mtime = st.st_mtim;
        // A change within the file system's clock step of the reading
        // could leave the time as it was: only an older time tells.
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        // File systems stamp times from the coarse clock; one that keeps
        // whole seconds only may step by two of them.
        timespec step{};
        ::clock_getres(CLOCK_REALTIME_COARSE, &step);
        const long long margin =
            st.st_mtim.tv_nsec == 0 ? 2'000'000'000LL : 2 * (step.tv_sec * 1'000'000'000LL + step.tv_nsec) + 1'000'000LL;
        const long long age = (now.tv_sec - st.st_mtim.tv_sec) * 1'000'000'000LL + (now.tv_nsec - st.st_mtim.tv_nsec);
        s.trusted = age > margin;
    }
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) s.names.emplace_back(e->d_name);
        ::closedir(d);
    } else {
        s.trusted = false;
    }
    if (scans.size() >= kScansKept && !scans.count(dir)) {
        auto oldest = scans.begin();
        for (auto i = scans.begin(); i != scans.end(); ++i)
            if ((i->second.watch < 0) > (oldest->second.watch < 0) ||
                ((i->second.watch < 0) == (oldest->second.watch < 0) && i->second.epoch < oldest->second.epoch))
                oldest = i;
        forget(oldest->second);
        scans.erase(oldest);
    }
    Scan& slot = scans[dir];
    forget(slot);
    slot = std::move(s);
    return slot.names;
}

void DosNames::Impl::applyChanges() {
    if (notify < 0 || watched.empty()) return;
    alignas(inotify_event) char buf[16384];
    for (;;) {
        const ssize_t n = ::read(notify, buf, sizeof buf);
        if (n <= 0) return;  // nothing more (EAGAIN), or the descriptor failed
        for (ssize_t at = 0; at < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            if (ev->mask & IN_Q_OVERFLOW) {  // changes were lost: every kept reading goes
                for (auto& [dir, scan] : scans) forget(scan);
                continue;
            }
            const auto w = watched.find(ev->wd);
            if (w == watched.end()) continue;
            Scan& scan = scans[w->second];
            if (ev->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                if (ev->mask & IN_IGNORED) {  // the system has dropped the watch itself
                    watched.erase(w);
                    scan.watch = -1;
                    scan.trusted = false;
                } else {
                    forget(scan);
                }
                scan.epoch = 0;
                continue;
            }
            if (ev->len == 0) continue;
            const std::string name(ev->name);
            std::vector<std::string>& names = scan.names;
            const auto found = std::find(names.begin(), names.end(), name);
            if (ev->mask & (IN_CREATE | IN_MOVED_TO)) {
                if (found == names.end()) names.push_back(name);
            } else if (ev->mask & (IN_DELETE | IN_MOVED_FROM)) {
                if (found != names.end()) {
                    *found = std::move(names.back());
                    names.pop_back();
                }
            }
        }
    }
}

void DosNames::Impl::keep(const std::string& dir) {
    applyChanges();
    if (auto it = scans.find(dir); it != scans.end() && it->second.watch >= 0) return;
    if (notify < 0) notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notify < 0) return;
    // Watched before it is read: a change while it is read is reported,
    // and applying it to what was read gives the directory as it is.
    const int watch = ::inotify_add_watch(notify, dir.c_str(),
                                          IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                              IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK);
    if (watch < 0) return;
    if (auto it = watched.find(watch); it != watched.end() && it->second != dir) {
        // The same directory under another path: kept under this one now.
        if (auto other = scans.find(it->second); other != scans.end()) {
            other->second.watch = -1;
            other->second.epoch = 0;
        }
    }
    newEpoch();  // the reading is made anew
    namesIn(dir);
    Scan& s = scans[dir];
    if (s.dev == 0 && s.ino == 0) {  // it could not be looked at
        ::inotify_rm_watch(notify, watch);
        return;
    }
    s.watch = watch;
    watched[watch] = dir;
}

std::vector<std::string> DosNames::Impl::caseTwins(const std::string& dir, const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return {};
    if (twinsEpoch != epoch) {
        twinsEpoch = epoch;
        probesInEpoch = 0;
        twins.clear();
    }
    const std::string upper = DosUpper(name);
    const std::string key = dir + '\0' + upper;
    if (auto it = twins.find(key); it != twins.end()) return it->second;
    return twins[key] = findTwins(dir, upper);
}

std::vector<std::string> DosNames::Impl::findTwins(const std::string& dir, const std::string& upper) {
    if (auto it = scans.find(dir); it != scans.end() && it->second.epoch == epoch)
        return TwinsAmong(it->second.names, upper);
    struct stat st {};
    const bool known = ::stat(dir.c_str(), &st) == 0;
    if (const std::vector<std::string>* names = currentNames(dir, known ? &st : nullptr)) return TwinsAmong(*names, upper);
    if (known) {
        if (std::optional<std::vector<std::string>> tried = trySpellings(dir, st, upper)) return *tried;
    }
    return TwinsAmong(namesIn(dir), upper);
}

std::optional<std::vector<std::string>> DosNames::Impl::trySpellings(const std::string& dir, const struct stat& st,
                                                                     const std::string& upper) {
    // Each spelling tried directly costs about what reading a few entries
    // does, so a large directory is not read for a name with few letters;
    // one that fits in a block is read at one call, for less than a few
    // tries cost.
    // Only a directory whose names could be read is tried (one that may
    // only be searched tells nothing to a reading either).
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < upper.size(); ++i)
        if (upper[i] >= 'A' && upper[i] <= 'Z') letters.push_back(i);
    constexpr std::size_t kMostLetters = 12;
    constexpr long long kDirectoryBytesPerTry = 128;
    const std::size_t tries = std::size_t{1} << std::min(letters.size(), kMostLetters);
    const bool worthIt = S_ISDIR(st.st_mode) && letters.size() <= kMostLetters && st.st_size > st.st_blksize &&
                         static_cast<long long>(probesInEpoch + tries) * kDirectoryBytesPerTry <
                             static_cast<long long>(st.st_size) &&
                         ::access(dir.c_str(), R_OK) == 0;
    if (!worthIt) return std::nullopt;
    // A large directory looked into so: worth keeping the names of in a
    // long-lived program (keepSearchedNames).
    if (std::find(searched.begin(), searched.end(), dir) == searched.end()) {
        if (searched.size() >= kScansKept) searched.erase(searched.begin());
        searched.push_back(dir);
    }
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    probesInEpoch += tries;
    std::vector<std::string> out = SpellingsPresent(fd, upper, letters, tries);
    ::close(fd);
    // Where one name answers to several spellings (a file system that
    // ignores case) or twins are there, the names tell which.
    if (out.size() <= 1) return out;
    return std::nullopt;
}

std::shared_ptr<const DosTable> DosNames::Impl::table(const std::string& dir) {
    if (lastTable && tableDir == dir && tableEpoch == epoch) return lastTable;
    auto t = std::make_shared<DosTable>();
    t->entries = ReadEntries(dir);
    const std::optional<std::string> canon = canonicalOf(dir);
    // A large directory's rows are held in one buffer while it is named.
    StoredRows rows;
    std::vector<StoredName> extra;
    if (canon) {
        rows = store.storedRows(*canon);
        extra = extraRows(*canon);
        rows.add(extra);
    }
    std::vector<StoredName> added = NameEntries(t->entries, rows);
    if (!added.empty() && canon) {
        const bool kept = extra.empty() && assign(*canon, [&](const std::vector<StoredName>& current) {
            // Named again only when another program has added rows since.
            if (!rows.sameAs(current)) {
                rows = StoredRows(current);
                added = NameEntries(t->entries, rows);
            }
            return added;
        });
        // Not kept: this process keeps the names it shows for itself.
        if (!kept) {
            std::vector<StoredName>& mine = unkept[*canon];
            mine.insert(mine.end(), added.begin(), added.end());
        }
    }
    rows.add(added);
    t->reserved = ReservedNames(t->entries, rows);
    tableDir = dir;
    tableEpoch = epoch;
    lastTable = std::move(t);
    return lastTable;
}

DosNames::Impl::Lookup DosNames::Impl::fromTable(const std::string& dir, const std::string& dos) {
    const std::shared_ptr<const DosTable> table = this->table(dir);
    const DosTable& t = *table;
    Lookup l;
    for (const DosEntry& e : t.entries) {
        if (e.dosName == dos) {
            l.state = State::Held;
            l.entry = e;
            return l;
        }
    }
    if (auto r = t.reserved.find(dos); r != t.reserved.end()) {
        l.state = State::Reserved;
        l.host = r->second;
        l.present = std::any_of(t.entries.begin(), t.entries.end(),
                                [&](const DosEntry& e) { return e.hostName == r->second; });
    }
    return l;
}

DosNames::Impl::Lookup DosNames::Impl::lookupDos(const std::string& canon, const std::string& dir,
                                                const std::string& dos) {
    Lookup l;
    // A stored name: it belongs to its host name, present or not.
    if (std::optional<std::string> host = holderOf(canon, dos)) {
        l.host = *host;
        DosEntry e;
        if (!StatEntry(dir, *host, e)) {
            l.state = State::Reserved;
            return l;
        }
        std::string pick;
        if (MatchesKind(namesOf(canon, *host), e, &pick) && pick == dos) {
            l.state = State::Held;
            l.entry = e;
            l.entry.dosName = dos;
            return l;
        }
        l.state = State::Reserved;  // its entry holds another name now
        l.present = true;
        return l;
    }
    // An alias the store holds no row for: the name of some entry to
    // someone else, or to this user once, in a store that is gone. Only the
    // menu's record can vouch for it; the sorted directory cannot.
    if (dos.find('~') != std::string::npos) {
        DosEntry e;
        const std::optional<std::string> host = recordHolder(canon, dos);
        if (host && StatEntry(dir, *host, e) && MatchesKind({dos}, e)) {
            l.state = State::Held;
            l.entry = e;
            l.entry.dosName = dos;
        }
        return l;
    }

    // A plain name: the host name itself claims it before any other. A
    // small directory's names read in this answer tell when it is not there.
    DosEntry e;
    const bool plain = !surelyAbsent(dir, dos) && StatEntry(dir, dos, e);
    l.plainAbsent = !plain;
    if (plain && PlainDosName(dos, e.executable) == dos && !hasStoredName(canon, e)) {
        l.state = State::Held;
        l.entry = e;
        l.entry.dosName = dos;
        return l;
    }
    // Otherwise the first host name in byte order that differs only in
    // case (or, for NAME.EXE, an executable NAME).
    const bool exe = DosExtension(dos) == "EXE";
    std::vector<std::string> candidates;
    for (std::string& n : caseTwins(dir, dos))
        if (n != dos) candidates.push_back(std::move(n));
    if (exe)
        for (std::string& n : caseTwins(dir, dos.substr(0, dos.size() - 4))) candidates.push_back(std::move(n));
    std::sort(candidates.begin(), candidates.end());
    for (const std::string& n : candidates) {
        if (!StatEntry(dir, n, e) || PlainDosName(n, e.executable) != dos || hasStoredName(canon, e)) continue;
        // Recorded, so that a twin that sorts before it later cannot take
        // the name; another program may have named the directory meanwhile.
        bool conflict = false;
        if (store.readable()) {
            assign(canon, [&](const std::vector<StoredName>& current) {
                for (const StoredName& r : current) {
                    if (r.dos == dos || (r.host == n && DosExtension(r.dos) == DosExtensionFor(n, e.executable))) {
                        conflict = true;
                        return std::vector<StoredName>{};
                    }
                }
                return std::vector<StoredName>{{n, dos}};
            });
        }
        if (conflict) return fromTable(dir, dos);
        l.state = State::Held;
        l.entry = e;
        l.entry.dosName = dos;
        return l;
    }
    return l;
}

DosNames::DosNames(NameStore& store) : store_(store), impl_(std::make_unique<Impl>(store)) {}
DosNames::~DosNames() = default;

void DosNames::useRecordNames(RecordNames names) {
    impl_->tick();
    impl_->lastTable.reset();
    impl_->recordNames = std::move(names);
}

DosNames::Hold::Hold(DosNames& names) : names_(names) {
    if (names_.impl_->holds++ == 0) names_.impl_->newEpoch();
}
DosNames::Hold::~Hold() { --names_.impl_->holds; }

std::optional<std::string> DosNames::canonical(const std::string& hostDir) { return impl_->canonicalOf(hostDir); }

void DosNames::keepNames(const std::string& hostDir) {
    struct stat st {};
    if (::stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_size < kKeptDirectoryBytes) return;
    impl_->keep(hostDir);
}

void DosNames::keepSearchedNames() {
    const std::vector<std::string> dirs = impl_->searched;
    for (const std::string& dir : dirs) keepNames(dir);
}

DosTable DosNames::table(const std::string& hostDir) {
    impl_->tick();
    return *impl_->table(hostDir);
}

std::shared_ptr<const DosTable> DosNames::listing(const std::string& hostDir) {
    impl_->tick();
    return impl_->table(hostDir);
}

DosNames::Found DosNames::find(const std::string& hostDir, const std::string& name) {
    impl_->tick();
    Found f;
    if (name.empty()) return f;
    const std::optional<std::string> canon = impl_->canonicalOf(hostDir);
    if (!canon) {
        f.createAs = name;
        return f;
    }
    const std::string upper = DosNameForm(name);
    bool tried = false;  // name itself is known to be absent
    if (IsDosName(upper)) {
        Impl::Lookup l = impl_->lookupDos(*canon, hostDir, upper);
        tried = l.plainAbsent && name == upper;
        if (l.state == Impl::State::Held) {
            f.entry = std::move(l.entry);
            return f;
        }
        if (l.state == Impl::State::Reserved) {
            if (!l.present) f.createAs = l.host;
            return f;
        }
    }
    DosEntry e;
    if (!tried && StatEntry(hostDir, name, e)) {
        f.entry = std::move(e);
        return f;
    }
    const std::vector<std::string> twins = impl_->caseTwins(hostDir, name);
    if (!twins.empty() && StatEntry(hostDir, twins.front(), e)) {
        f.entry = std::move(e);
        return f;
    }
    f.createAs = name;
    return f;
}

std::optional<std::string> DosNames::Impl::nameOf(const std::string& canon, const std::string& dir,
                                                  const DosEntry& e) {
    std::string pick;
    if (MatchesKind(namesOf(canon, e.hostName), e, &pick)) return pick;
    const std::optional<std::string> plain = PlainDosName(e.hostName, e.executable);
    if (plain && plain->find('~') == std::string::npos) {
        const Lookup l = lookupDos(canon, dir, *plain);
        if (l.state == State::Held && l.entry.hostName == e.hostName) return plain;
    }
    const std::shared_ptr<const DosTable> t = table(dir);
    for (const DosEntry& x : t->entries)
        if (x.hostName == e.hostName) return x.dosName;
    return std::nullopt;
}

std::optional<std::string> DosNames::dosNameOf(const std::string& hostDir, const std::string& hostName) {
    impl_->tick();
    DosEntry e;
    const std::optional<std::string> canon = impl_->canonicalOf(hostDir);
    if (!canon || !StatEntry(hostDir, hostName, e)) return std::nullopt;
    return impl_->nameOf(*canon, hostDir, e);
}

std::vector<DosEntry> DosNames::matching(const std::string& hostDir, const std::string& pattern) {
    impl_->tick();
    std::vector<DosEntry> out;
    const std::string p = DosUpper(pattern);
    const DosPattern match(p);
    const auto whole = [&] {
        const std::shared_ptr<const DosTable> t = impl_->table(hostDir);
        for (const DosEntry& e : t->entries)
            if (match.matches(e.dosName)) out.push_back(e);
        return out;
    };
    const std::optional<std::string> canon = impl_->canonicalOf(hostDir);
    if (p.empty() || p[0] == '*' || p[0] == '?' || !canon) return whole();
    std::vector<std::string> candidates;
    for (const std::string& n : impl_->namesIn(hostDir))
        if (MayMatchDosPattern(n, p)) candidates.push_back(n);
    // Where most entries may match, one listing names them all at once.
    if (candidates.size() > 64) return whole();
    std::sort(candidates.begin(), candidates.end());
    for (const std::string& n : candidates) {
        DosEntry e;
        if (!StatEntry(hostDir, n, e)) continue;
        std::optional<std::string> name = impl_->nameOf(*canon, hostDir, e);
        if (!name || !match.matches(*name)) continue;
        e.dosName = std::move(*name);
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace host
