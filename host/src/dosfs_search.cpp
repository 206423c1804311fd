// Directory search with DOS attribute masks, and the file test built on it.
#include <sys/stat.h>

#include <ctime>

#include "dosfs_impl.h"

namespace host {
namespace {

// Packs a local time into DOS fields: hour, minute and half seconds in 5, 6 and 5 bits, and years
// since 1980, month and day in 7, 4 and 5 bits. 2024-03-05 13:45:30 gives time 0x6DAF and date
// 0x5865.
void PackDateTime(std::time_t t, FindResult& r) {
    std::tm tm{};
    // An earlier year would make the year field negative, so it becomes 1980-01-01 00:00, as does
    // a time that cannot be converted.
    if (localtime_r(&t, &tm) == nullptr || tm.tm_year < 80) {
        tm = std::tm{};
        tm.tm_year = 80;
        tm.tm_mon = 0;
        tm.tm_mday = 1;
    } else if (tm.tm_year > 207) {
        tm.tm_year = 207;
        tm.tm_mon = 11;
        tm.tm_mday = 31;
        tm.tm_hour = 23;
        tm.tm_min = 59;
        tm.tm_sec = 58;
    }
    const int second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second
    r.time = static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | second / 2);
    r.date = static_cast<std::uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}

FindResult ResultOf(const DosEntry& e) {
    FindResult r;
    r.name = e.dosName;
    r.hostName = e.hostName;
    if (e.directory)
        r.attr |= kAttrDirectory;
    else if (e.regular)
        r.attr |= kAttrArchive;
    else
        r.attr |= kAttrSystem;
    if (!e.hostName.empty() && e.hostName[0] == '.') r.attr |= kAttrHidden;
    // Read-only means that nobody has a write bit: 0444 gets the attribute, 0644 does not.
    if ((e.mode & 0222) == 0) r.attr |= kAttrReadOnly;
    // A size beyond 32 bits is capped, not cut: 5 GiB would otherwise show as 1 GiB.
    r.size = e.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(e.size);
    PackDateTime(e.mtime, r);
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

// Each of the hidden, system and directory bits an entry has must be in the mask. Read-only and
// archive never keep an entry out.
bool Wanted(const FindResult& r, std::uint8_t attrMask) {
    const std::uint8_t special = kAttrHidden | kAttrSystem | kAttrDirectory;
    return (r.attr & special & ~attrMask) == 0;
}

}  // namespace

bool DosFs::Impl::search(const std::string& pattern, std::uint8_t attrMask, std::vector<FindResult>& out) {
    out.clear();
    // Searches that follow each other directly share one listing.
    const bool continuing = listingSerial == serial;
    // Raised by every search, even one that fails, while listingSerial follows only in the
    // leading-wildcard branch. After a listing at 6, a plain name search makes serial 7, so the
    // next wildcard search reads the directory again.
    ++serial;
    DosLocation loc;
    int err = 0;
    if (!locate(pattern, loc, true, err) || loc.leaf.empty()) return false;
    std::vector<DosEntry> candidates;
    if (!loc.dirParts.empty()) {
        std::vector<std::string> parent = loc.dirParts;
        parent.pop_back();
        candidates.push_back(DotEntry(".", loc.dirHost));
        candidates.push_back(DotEntry("..", JoinHostPath(drives.at(loc.drive), parent)));
    }
    const bool wild = HasWildcards(loc.leaf);
    for (const DosEntry& d : candidates) {
        if (wild ? DosWildcardMatch(loc.leaf, d.dosName) : loc.leaf == d.dosName) {
            FindResult r = ResultOf(d);
            // ResultOf takes the leading dot for a hidden name; left set, it would drop these two
            // under a mask with only the directory bit.
            r.attr &= static_cast<std::uint8_t>(~kAttrHidden);
            if (Wanted(r, attrMask)) out.push_back(r);
        }
    }
    if (wild && (loc.leaf[0] == '*' || loc.leaf[0] == '?')) {
        if (!continuing || listingDir != loc.dirHost) {
            listing = names.table(loc.dirHost);
            listingDir = loc.dirHost;
        }
        listingSerial = serial;
        for (const DosEntry& e : listing.entries) {
            if (!DosWildcardMatch(loc.leaf, e.dosName)) continue;
            FindResult r = ResultOf(e);
            if (Wanted(r, attrMask)) out.push_back(r);
        }
    } else if (wild) {
        // A fixed first character: only the host names that can have such
        // a name are looked at.
        for (const DosEntry& e : names.matching(loc.dirHost, loc.leaf)) {
            FindResult r = ResultOf(e);
            if (Wanted(r, attrMask)) out.push_back(r);
        }
    } else if (loc.entry) {
        // The DOS name may still be empty here, and the result needs it.
        if (loc.entry->dosName.empty()) loc.entry->dosName = dosNameIn(loc.dirHost, loc.entry->hostName);
        FindResult r = ResultOf(*loc.entry);
        if (Wanted(r, attrMask)) out.push_back(r);
    }
    return !out.empty();
}

// The matches are collected at once in impl_->found, and findNext walks them by index. A new
// findFirst replaces them; a failed one leaves the list empty, so findNext then returns false.
bool DosFs::findFirst(const std::string& pattern, std::uint8_t attrMask, FindResult& out) {
    impl_->next = 0;
    if (!impl_->search(pattern, attrMask, impl_->found)) return false;
    out = impl_->found[0];
    impl_->next = 1;
    return true;
}

bool DosFs::findNext(FindResult& out) {
    if (impl_->next >= impl_->found.size()) return false;
    out = impl_->found[impl_->next++];
    return true;
}

// Wildcards are allowed. The mask lacks the directory bit, so a directory does not count, and the
// local result list leaves a running findFirst/findNext undisturbed.
bool DosFs::fileExists(const std::string& pattern) {
    if (pattern.empty() || pattern.size() > 64) return false;
    std::vector<FindResult> found;
    return impl_->search(pattern, kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive, found);
}

}  // namespace host
