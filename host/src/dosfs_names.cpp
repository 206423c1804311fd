// The rules of DOS names: plain names, aliases, and naming a directory
// after what the name store holds.
#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "host/dosnames.h"

namespace host {

char DosUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string DosUpper(std::string text) {
    for (char& c : text) c = DosUpper(c);
    return text;
}

namespace {

bool IsRunExtension(const std::string& ext) {
    const std::string e = DosUpper(ext);
    return e == "BAT" || e == "COM" || e == "EXE";
}

bool AllDosChars(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return IsDosNameChar(static_cast<unsigned char>(c)); });
}

// Base and extension of a host name; a dot at the start does not begin an
// extension.
void SplitName(const std::string& name, std::string& base, std::string& ext, bool& hasDot) {
    // The last dot splits: "a.tar.gz" gives "a.tar" and "gz", while ".profile" is all base. A name
    // ending in a dot has hasDot set and an empty extension.
    std::size_t p = name.rfind('.');
    hasDot = p != std::string::npos && p != 0;
    if (!hasDot) {
        base = name;
        ext.clear();
    } else {
        base = name.substr(0, p);
        ext = name.substr(p + 1);
    }
}

// Upper case, forbidden characters as "_", blanks and dots dropped.
std::string CleanPart(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || c == '.') continue;
        if (IsDosNameChar(c)) {
            out += DosUpper(static_cast<char>(c));
            continue;
        }
        out += '_';
        // A character of several bytes thus becomes a single "_": the bytes C3 A9 give one, not
        // two.
        if (c >= 0xC0) {  // a UTF-8 lead byte: its continuation bytes go with it
            while (i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) ++i;
        }
    }
    return out;
}

// Cuts a host name into the cleaned parts an alias is built from. Leading dots go first, so
// ".bashrc" counts as "bashrc". An executable without a run extension keeps its whole name in the
// stem: "run.sh" gives RUNSH and EXE, but RUN and SH when it is not executable. The stem is not
// shortened here; the extension is cut to three characters.
void AliasParts(const std::string& hostName, bool executable, std::string& stem, std::string& ext) {
    std::string n = hostName;
    const std::size_t first = n.find_first_not_of('.');
    n.erase(0, first == std::string::npos ? n.size() : first);
    std::string base, rawExt;
    bool hasDot = false;
    SplitName(n, base, rawExt, hasDot);
    if (executable && !(hasDot && IsRunExtension(rawExt))) {
        stem = CleanPart(n);
        ext = "EXE";
    } else {
        stem = CleanPart(base);
        ext = CleanPart(rawExt).substr(0, 3);
    }
    // Callers read the first character of the stem, so it must not be empty.
    if (stem.empty()) stem = '_';
}

std::string Hex4(std::uint16_t v) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s(4, '0');
    for (int i = 3; i >= 0; --i) {
        s[static_cast<std::size_t>(i)] = digits[v & 0xF];
        v = static_cast<std::uint16_t>(v >> 4);
    }
    return s;
}

// The first alias that taken does not refuse. Beyond the hashed forms
// (589 824 names for one start and extension) the first character, "~" and
// a counter in base 36 take over, so that naming always ends. Every name of
// an entry starts with the first character of its stem.
template <typename Taken>
std::string Alias(const std::string& hostName, bool executable, const Taken& taken) {
    // For "Long File Name.text" the stem is LONGFILENAME and the extension TEX, so the tries run
    // from LONGFI~1.TEX to LONGFI~4.TEX. After that come LO, four hex digits of the hash, "~" and
    // a digit, which again fill eight characters.
    std::string stem, ext;
    AliasParts(hostName, executable, stem, ext);
    const std::string dotExt = ext.empty() ? "" : "." + ext;
    const std::string six = stem.substr(0, 6);
    for (int n = 1; n <= 4; ++n) {
        std::string c = six + "~" + std::to_string(n) + dotExt;
        if (!taken(c)) return c;
    }
    const std::string two = stem.substr(0, 2);
    std::uint16_t h = DosNameHash(hostName);
    // The hash only fixes where the search starts; h wraps at 16 bits, so the 65536 rounds try
    // each value once.
    for (int round = 0; round < 0x10000; ++round, h = static_cast<std::uint16_t>(h + 1)) {
        for (int n = 1; n <= 9; ++n) {
            std::string c = two + Hex4(h) + "~" + std::to_string(n) + dotExt;
            if (!taken(c)) return c;
        }
    }
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::uint64_t k = 0;; ++k) {
        std::string c = stem.substr(0, 1) + "~";
        std::uint64_t v = k;
        // The lowest digit is written first: k = 36 gives "010000". With the first character and
        // "~" the six digits make up the eight.
        for (int i = 0; i < 6; ++i, v /= 36) c += digits[v % 36];
        c += dotExt;
        if (!taken(c)) return c;
    }
}

// True for a name that has to be stored to stay with its file: one that differs from the host
// name, if only in case, or one with a "~", which could otherwise be handed out as an alias to
// another file.
bool NeedsRecord(const DosEntry& e) {
    return e.hostName != e.dosName || e.dosName.find('~') != std::string::npos;
}

}  // namespace

bool IsDosNameChar(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the terminating zero, so c == 0 has to be ruled out.
    return std::strchr("$#@()!{`~_-&'^", c) != nullptr && c != 0;
}

// Accepts only the finished upper-case form. The split is at the first dot, so a second one falls
// into the extension and is refused there as a forbidden character; "NAME." fails for its empty
// extension.
bool IsDosName(const std::string& name) {
    const std::size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string::npos && (ext.empty() || ext.size() > 3)) return false;
    const auto upperDos = [](char c) {
        return IsDosNameChar(static_cast<unsigned char>(c)) && !(c >= 'a' && c <= 'z');
    };
    return std::all_of(base.begin(), base.end(), upperDos) && std::all_of(ext.begin(), ext.end(), upperDos);
}

std::string DosExtension(const std::string& dosName) {
    const std::size_t dot = dosName.rfind('.');
    return dot == std::string::npos ? std::string() : dosName.substr(dot + 1);
}

// Gives the DOS name a host name has without an alias, or nothing if it does not fit 8.3 as it
// stands. An executable "make" becomes MAKE.EXE and "setup.bat" stays SETUP.BAT, but an executable
// "run.sh" gets nothing, since its dot is no DOS character.
std::optional<std::string> PlainDosName(const std::string& n, bool executable) {
    std::string base, ext;
    bool hasDot = false;
    SplitName(n, base, ext, hasDot);
    if (executable && !(hasDot && IsRunExtension(ext))) {
        if (n.empty() || n.size() > 8 || !AllDosChars(n)) return std::nullopt;
        return DosUpper(n) + ".EXE";
    }
    if (base.empty() || base.size() > 8 || !AllDosChars(base)) return std::nullopt;
    if (hasDot && (ext.empty() || ext.size() > 3 || !AllDosChars(ext))) return std::nullopt;
    return hasDot ? DosUpper(base) + "." + DosUpper(ext) : DosUpper(base);
}

std::string DosExtensionFor(const std::string& hostName, bool executable) {
    std::string stem, ext;
    AliasParts(hostName, executable, stem, ext);
    return ext;
}

// A rough test on the host name alone, before any DOS name is known: it compares the first
// character and the extension, so a yes may still turn out not to match. As the caller does not
// say whether the file is executable, both kinds are tried.
bool MayMatchDosPattern(const std::string& hostName, const std::string& pattern) {
    const std::size_t dot = pattern.rfind('.');
    const std::string base = pattern.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : pattern.substr(dot + 1);
    for (bool executable : {false, true}) {
        std::string stem, x;
        AliasParts(hostName, executable, stem, x);
        const char first = base.empty() ? ' ' : DosUpper(base[0]);
        if (first != '?' && first != '*' && first != stem[0]) continue;
        if (DosWildcardMatch("X." + ext, x.empty() ? "X" : "X." + x)) return true;
    }
    return false;
}

// A 32-bit FNV-1a hash whose halves are folded together by XOR, so that both take part in the
// 16-bit result.
std::uint16_t DosNameHash(const std::string& hostName) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : hostName) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFFu));
}

// Sets dosName in all entries in place and returns the rows the store does not have yet. The order
// of the steps matters: stored names come first so that files keep them, then plain names, and
// aliases fill what is left around both.
std::vector<StoredName> NameEntries(std::vector<DosEntry>& entries, const std::vector<StoredName>& rows) {
    std::unordered_map<std::string, std::vector<const std::string*>> byHost;
    std::unordered_set<std::string> reserved;
    byHost.reserve(rows.size());
    reserved.reserve(rows.size());
    for (const StoredName& r : rows) {
        byHost[r.host].push_back(&r.dos);
        // Names of files that are gone stay reserved too, so a new file does not take one over.
        reserved.insert(r.dos);
    }
    std::unordered_set<std::string> held;
    held.reserve(entries.size());
    std::vector<bool> fromStore(entries.size(), false);

    // 1. Stored names of the extension the entry's kind gives.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        DosEntry& e = entries[i];
        e.dosName.clear();
        auto it = byHost.find(e.hostName);
        if (it == byHost.end()) continue;
        std::vector<const std::string*> names = it->second;
        // Sorted, so the choice does not depend on the order of the rows.
        std::sort(names.begin(), names.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
        const std::string ext = DosExtensionFor(e.hostName, e.executable);
        for (const std::string* d : names) {
            // A file whose executable state changed may have stored names of both kinds; only one
            // with the present extension fits.
            if (DosExtension(*d) == ext && !held.count(*d)) {
                e.dosName = *d;
                held.insert(*d);
                fromStore[i] = true;
                break;
            }
        }
    }
    // 2. Plain names no one holds or held.
    std::unordered_map<std::string, std::size_t> winner;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (fromStore[i]) continue;
        const std::optional<std::string> plain = PlainDosName(entries[i].hostName, entries[i].executable);
        if (!plain || reserved.count(*plain) || held.count(*plain)) continue;
        // The claims are gathered before any name is given, because a later entry may displace an
        // earlier one. With "readme" and "README" in either order, "README" gets the plain name
        // and the other goes on to an alias.
        auto [it, added] = winner.emplace(*plain, i);
        if (!added && entries[i].hostName == *plain) it->second = i;  // the host name itself wins
    }
    for (const auto& [plain, i] : winner) {
        entries[i].dosName = plain;
        held.insert(plain);
    }
    // 3. Aliases.
    const auto taken = [&](const std::string& c) { return held.count(c) != 0 || reserved.count(c) != 0; };
    for (DosEntry& e : entries) {
        if (!e.dosName.empty()) continue;
        e.dosName = Alias(e.hostName, e.executable, taken);
        held.insert(e.dosName);
    }
    std::vector<StoredName> added;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!fromStore[i] && NeedsRecord(entries[i])) added.push_back({entries[i].hostName, entries[i].dosName});
    return added;
}

// Maps each stored DOS name that no present entry holds to its host name. If several rows share a
// DOS name, the first one counts.
std::map<std::string, std::string> ReservedNames(const std::vector<DosEntry>& entries,
                                                 const std::vector<StoredName>& rows) {
    std::unordered_set<std::string> held;
    held.reserve(entries.size());
    for (const DosEntry& e : entries) held.insert(e.dosName);
    std::map<std::string, std::string> reserved;
    for (const StoredName& r : rows)
        if (!held.count(r.dos)) reserved.emplace(r.dos, r.host);
    return reserved;
}

// Looks for a DOS name first, then the exact host name, then the host name in any case, so the
// closer match wins. The result points into the table and lasts only as long as its entries stay
// unchanged.
const DosEntry* FindDosEntry(const DosTable& table, const std::string& name) {
    if (name.empty()) return nullptr;
    const std::string upper = DosUpper(name);
    if (IsDosName(upper)) {
        for (const DosEntry& e : table.entries)
            if (e.dosName == upper) return &e;
        // A reserved name belongs to another file, so the search ends here. If README is reserved
        // and the file "readme" is listed as README~1, asking for "readme" finds nothing.
        if (table.reserved.count(upper)) return nullptr;
    }
    for (const DosEntry& e : table.entries)
        if (e.hostName == name) return &e;
    for (const DosEntry& e : table.entries)
        if (DosUpper(e.hostName) == upper) return &e;
    return nullptr;
}

}  // namespace host
