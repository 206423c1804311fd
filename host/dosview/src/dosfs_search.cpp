// Directory search with DOS attribute masks, and the file test built on it.
#include <sys/stat.h>

#include <ctime>

#include "dosfs_impl.h"

namespace host {
namespace {

// The packed date and time of a modification time; the last one is kept.
void PackDateTime(std::time_t t, FindResult& r, DateCache& cache) {
    if (cache.valid && cache.t == t) {
        r.date = cache.date;
        r.time = cache.time;
        return;
    }
    std::tm tm{};
    // A DOS date holds the years 1980 to 2107, which are 80 to 207 in tm_year. Earlier times, and
    // those that cannot be converted, become midnight on 1 January 1980.
    if (localtime_r(&t, &tm) == nullptr || tm.tm_year < 80) {
        tm = std::tm{};
        tm.tm_year = 80;
        tm.tm_mon = 0;
        tm.tm_mday = 1;
    } else if (tm.tm_year > 207) {
        // Later times become the last moment the format can hold; seconds are stored in steps of
        // two, hence 58.
        tm.tm_year = 207;
        tm.tm_mon = 11;
        tm.tm_mday = 31;
        tm.tm_hour = 23;
        tm.tm_min = 59;
        tm.tm_sec = 58;
    }
    const int second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second
    // 13:45:30 packs as 13 << 11 | 45 << 5 | 15, which is 0x6DAF.
    r.time = static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | second / 2);
    // 15 March 2024 packs as 44 << 9 | 3 << 5 | 15, which is 0x586F; tm_mon counts from 0, so 1 is
    // added.
    r.date = static_cast<std::uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    cache = DateCache{true, t, r.date, r.time};
}

// What is neither a directory nor a regular file counts as a system file. Read-only means that
// nobody has a write bit: 0444 is read-only, 0644 is not, whoever is asking.
std::uint8_t AttrOf(const DosEntry& e) {
    std::uint8_t attr = 0;
    if (e.directory)
        attr |= kAttrDirectory;
    else if (e.regular)
        attr |= kAttrArchive;
    else
        attr |= kAttrSystem;
    if (!e.hostName.empty() && e.hostName[0] == '.') attr |= kAttrHidden;
    if ((e.mode & 0222) == 0) attr |= kAttrReadOnly;
    return attr;
}

FindResult ResultOf(const DosEntry& e, DateCache& cache) {
    FindResult r;
    r.name = e.dosName;
    r.hostName = e.hostName;
    r.attr = AttrOf(e);
    // Larger sizes are capped, since a plain cast would wrap and show a 5 GiB file as 1 GiB.
    r.size = e.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(e.size);
    PackDateTime(e.mtime, r, cache);
    return r;
}

// "." or ".." of a directory below a drive's root.
DosEntry DotEntry(const std::string& name, const std::string& hostPath) {
    DosEntry e;
    e.hostName = name;
    e.dosName = name;
    e.directory = true;
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) == 0) {
        e.mode = st.st_mode;
        e.mtime = st.st_mtime;
    } else {
        e.mode = S_IFDIR | 0755;
    }
    return e;
}

// Only hidden, system and directory can exclude an entry, and each one it has must be in the mask.
// A hidden directory therefore needs both bits, while read-only and archive never matter.
bool Wanted(std::uint8_t attr, std::uint8_t attrMask) {
    const std::uint8_t special = kAttrHidden | kAttrSystem | kAttrDirectory;
    return (attr & special & ~attrMask) == 0;
}

}  // namespace

// Matches go to out.own as finished results or to out.picks as indices into a listing, and
// findNext returns them in that order.
bool DosFs::Impl::search(const std::string& pattern, std::uint8_t attrMask, Search& out) {
    out = Search{};
    // Searches that follow each other directly share one listing.
    const bool continuing = listingSerial == serial;
    // Must come after the comparison above. A search that uses the listing stores the new number
    // in listingSerial, so the next one finds them equal; a search that does not use it leaves
    // them apart.
    ++serial;
    DosLocation loc;
    int err = 0;
    if (!locate(pattern, loc, true, err) || loc.leaf.empty()) return false;
    DateCache dates;
    const bool wild = HasWildcards(loc.leaf);
    const DosPattern match(loc.leaf);
    // A drive's root has no "." or "..", and there is no parent to pop.
    if (!loc.dirParts.empty()) {
        std::vector<std::string> parent = loc.dirParts;
        parent.pop_back();
        const std::string parentHost = JoinHostPath(drives.at(loc.drive), parent);
        // Looked at only when the pattern takes them.
        for (const auto& [dot, hostPath] : {std::pair<const char*, const std::string*>{".", &loc.dirHost}, {"..", &parentHost}}) {
            if (!(wild ? match.matches(dot) : loc.leaf == dot)) continue;
            FindResult r = ResultOf(DotEntry(dot, *hostPath), dates);
            // AttrOf takes the leading dot for a hidden file; left so, these two would appear only
            // when the mask asks for hidden entries.
            r.attr &= static_cast<std::uint8_t>(~kAttrHidden);
            if (Wanted(r.attr, attrMask)) out.own.push_back(std::move(r));
        }
    }
    if (wild && (loc.leaf[0] == '*' || loc.leaf[0] == '?')) {
        if (!continuing || listingDir != loc.dirHost || !listing) {
            listing = names.listing(loc.dirHost);
            listingDir = loc.dirHost;
        }
        listingSerial = serial;
        for (std::size_t i = 0; i < listing->entries.size(); ++i) {
            const DosEntry& e = listing->entries[i];
            if (!match.matches(e.dosName) || !Wanted(AttrOf(e), attrMask)) continue;
            out.picks.push_back(static_cast<std::uint32_t>(i));
        }
        // The indices in picks are valid only for this listing, so it is kept with them.
        out.listing = listing;
    } else if (wild) {
        // A fixed first character: only the host names that can have such
        // a name are looked at.
        for (const DosEntry& e : names.matching(loc.dirHost, loc.leaf)) {
            if (Wanted(AttrOf(e), attrMask)) out.own.push_back(ResultOf(e, dates));
        }
    } else if (loc.entry) {
        if (loc.entry->dosName.empty()) loc.entry->dosName = dosNameIn(loc.dirHost, loc.entry->hostName);
        if (Wanted(AttrOf(*loc.entry), attrMask)) out.own.push_back(ResultOf(*loc.entry, dates));
    }
    return out.size() != 0;
}

// There is one current search: even a findFirst that fails replaces it, because search clears its
// output first.
bool DosFs::findFirst(const std::string& pattern, std::uint8_t attrMask, FindResult& out) {
    if (!impl_->search(pattern, attrMask, impl_->found)) return false;
    return findNext(out);
}

// With two results in own, next at 3 means picks[1]. Results from the listing are built only when
// asked for.
bool DosFs::findNext(FindResult& out) {
    Impl::Search& s = impl_->found;
    if (s.next >= s.size()) return false;
    if (s.next < s.own.size())
        out = s.own[s.next];
    else
        out = ResultOf(s.listing->entries[s.picks[s.next - s.own.size()]], s.dates);
    ++s.next;
    return true;
}

// The mask leaves out directories, so only other entries count, hidden and system ones included. A
// local Search is used so that a findNext sequence under way keeps its place.
bool DosFs::fileExists(const std::string& pattern) {
    if (pattern.empty() || pattern.size() > 64) return false;
    Impl::Search found;
    return impl_->search(pattern, kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive, found);
}

}  // namespace host
