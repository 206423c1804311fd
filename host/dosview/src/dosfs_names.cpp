// The rules of DOS names: plain names, aliases, and naming a directory
// after what the name store holds.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "host/dosnames.h"
#include "host/utf8.h"

namespace host {

namespace {

bool IsRunExtension(std::string_view ext) {
    if (ext.size() != 3) return false;
    const char e[3] = {DosUpper(ext[0]), DosUpper(ext[1]), DosUpper(ext[2])};
    const std::string_view u(e, 3);
    return u == "BAT" || u == "COM" || u == "EXE";
}

// A plain name is made of ASCII DOS characters: a host name with others
// gets an alias, which gives each of them its CP437 form.
bool AllDosChars(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && IsDosNameChar(u);
    });
}

// The DOS name character of the host name's character at s[i], made upper
// case by DOS's rule; "_" for one that has no CP437 form a name may hold,
// and for each byte that is no UTF-8 (host/utf8.h). i moves to the
// character's last byte.
char NameChar(std::string_view s, std::size_t& i) {
    const Utf8Step step = DecodeUtf8(s, i);
    if (step.kind != Utf8Step::Kind::Char) return '_';
    i += step.length - 1;
    if (step.c < 0x80) {
        const auto c = static_cast<unsigned char>(step.c);
        return IsDosNameChar(c) ? DosUpper(static_cast<char>(c)) : '_';
    }
    const int code = UnicodeToCp437(step.c);
    return code >= 0x80 && IsDosNameChar(static_cast<unsigned char>(code)) ? DosNameUpper(static_cast<char>(code))
                                                                           : '_';
}

// Base and extension of a host name; a dot at the start does not begin an
// extension.
void SplitName(std::string_view name, std::string_view& base, std::string_view& ext, bool& hasDot) {
    const std::size_t p = name.rfind('.');
    hasDot = p != std::string_view::npos && p != 0;
    if (!hasDot) {
        base = name;
        ext = {};
    } else {
        base = name.substr(0, p);
        ext = name.substr(p + 1);
    }
}

// The first max characters of s made upper case, forbidden characters as
// "_", blanks and dots dropped. Only the start of a name ever goes into an
// alias, so the rest is never looked at.
std::string CleanPart(std::string_view s, std::size_t max) {
    std::string out;
    for (std::size_t i = 0; i < s.size() && out.size() < max; ++i) {
        if (s[i] == ' ' || s[i] == '.') continue;
        out += NameChar(s, i);
    }
    return out;
}

// The start of an alias (at most stemMax characters of its stem) and its
// extension.
void AliasParts(std::string_view hostName, bool executable, std::size_t stemMax, std::string& stem,
                std::string& ext) {
    std::string_view n = hostName;
    const std::size_t first = n.find_first_not_of('.');
    n.remove_prefix(first == std::string_view::npos ? n.size() : first);
    std::string_view base, rawExt;
    bool hasDot = false;
    SplitName(n, base, rawExt, hasDot);
    if (executable && !(hasDot && IsRunExtension(rawExt))) {
        stem = CleanPart(n, stemMax);
        ext = "EXE";
    } else {
        stem = CleanPart(base, stemMax);
        ext = CleanPart(rawExt, 3);
    }
    if (stem.empty()) stem = '_';
}

// The first alias that taken does not refuse. Beyond the hashed forms
// (589 824 names for one start and extension) the first character, "~" and
// a counter in base 36 take over, so that naming always ends. Every name of
// an entry starts with the first character of its stem.
template <typename Taken>
std::string Alias(const std::string& hostName, bool executable, const Taken& taken) {
    std::string stem, ext;
    AliasParts(hostName, executable, 6, stem, ext);
    // Each candidate is made in place: the start, "~" and the number,
    // then the extension.
    char c[16];
    const auto with = [&](std::size_t length) {
        if (!ext.empty()) {
            c[length++] = '.';
            for (char x : ext) c[length++] = x;
        }
        return std::string_view(c, length);
    };
    const std::size_t six = std::min<std::size_t>(stem.size(), 6);
    stem.copy(c, six);
    c[six] = '~';
    for (char n = '1'; n <= '4'; ++n) {
        c[six + 1] = n;
        if (const std::string_view v = with(six + 2); !taken(v)) return std::string(v);
    }
    static const char hex[] = "0123456789ABCDEF";
    const std::size_t two = std::min<std::size_t>(stem.size(), 2);
    stem.copy(c, two);
    std::uint16_t h = DosNameHash(hostName);
    for (int round = 0; round < 0x10000; ++round, h = static_cast<std::uint16_t>(h + 1)) {
        for (int i = 0; i < 4; ++i) c[two + static_cast<std::size_t>(i)] = hex[(h >> (12 - 4 * i)) & 0xF];
        c[two + 4] = '~';
        for (char n = '1'; n <= '9'; ++n) {
            c[two + 5] = n;
            if (const std::string_view v = with(two + 6); !taken(v)) return std::string(v);
        }
    }
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::uint64_t k = 0;; ++k) {
        c[0] = stem[0];
        c[1] = '~';
        std::uint64_t v = k;
        for (std::size_t i = 0; i < 6; ++i, v /= 36) c[2 + i] = digits[v % 36];
        if (const std::string_view a = with(8); !taken(a)) return std::string(a);
    }
}

bool NeedsRecord(const DosEntry& e) {
    return e.hostName != e.dosName || e.dosName.find('~') != std::string::npos;
}

std::string_view ExtensionOf(std::string_view dosName) {
    const std::size_t dot = dosName.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : dosName.substr(dot + 1);
}

// A set of names kept elsewhere (the rows' DOS names, the entries' names),
// indexed by number, in one flat table of 8 bytes a slot: the hundreds of
// thousands of names of a large directory are never copied for it. nameOf
// gives the name of a number; each number added keeps its name while the
// index is in use. It is kept at most four fifths full, in as many slots
// as that takes (not a power of two: a hash picks its first slot by
// scaling, not by a mask).
template <typename NameOf>
class NameIndex {
public:
    NameIndex(std::size_t expected, NameOf nameOf) : nameOf_(nameOf) { slots_.resize(expected + expected / 4 + 16); }
    // The number stored under name, or null.
    std::uint32_t* find(std::string_view name) {
        Slot& s = slots_[locate(name, Hash(name))];
        return s.used() ? &s.number : nullptr;
    }
    bool contains(std::string_view name) const { return slots_[locate(name, Hash(name))].used(); }
    // Adds the name of number unless a number of that name is there; the
    // stored number, and whether it was added.
    std::pair<std::uint32_t*, bool> emplace(std::uint32_t number) {
        if ((count_ + 1) * 5 > slots_.size() * 4) grow();
        const std::string_view name = nameOf_(number);
        const std::uint32_t h = Hash(name);
        Slot& s = slots_[locate(name, h)];
        if (s.used()) return {&s.number, false};
        s = Slot{h, number};
        ++count_;
        return {&s.number, true};
    }

private:
    static constexpr std::uint32_t kUsed = 1;  // the low bit of every stored hash
    struct Slot {
        std::uint32_t hash = 0;  // 0 in a free slot
        std::uint32_t number = 0;
        bool used() const { return hash != 0; }
    };
    static std::uint32_t Hash(std::string_view name) {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name)) | kUsed;
    }
    std::size_t locate(std::string_view name, std::uint32_t h) const {
        const std::size_t n = slots_.size();
        // The hash's 31 bits above the used bit, scaled to [0, n).
        for (std::size_t i = static_cast<std::size_t>((std::uint64_t{h >> 1} * n) >> 31);; i = i + 1 == n ? 0 : i + 1) {
            const Slot& s = slots_[i];
            if (!s.used() || (s.hash == h && nameOf_(s.number) == name)) return i;
        }
    }
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.used()) slots_[locate(nameOf_(s.number), s.hash)] = s;
    }
    NameOf nameOf_;
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// The names the indexes look at: a row's DOS name, an entry's.
struct RowName {
    const StoredRows* rows;
    std::string_view operator()(std::uint32_t r) const { return rows->dos(r); }
};
struct EntryName {
    const std::vector<DosEntry>* entries;
    std::string_view operator()(std::uint32_t i) const { return (*entries)[i].dosName; }
};

}  // namespace

bool IsDosNameChar(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    if (c >= 0x80) return c != 0xFF;  // 0xFF shows as a blank
    return std::strchr("$#@()!{`~_-&'^", c) != nullptr && c != 0;
}

std::string DosNameForm(const std::string& name) {
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return DosUpper(name);
    // UTF-8 whose every character has a CP437 form is written in CP437;
    // anything else (CP437 already, or no UTF-8) keeps its bytes.
    const std::string cp437 = Utf8ToCp437(name, '\0');
    return DosNameUpper(cp437.find('\0') == std::string::npos ? cp437 : name);
}

bool IsDosName(const std::string& name) {
    const std::string_view n = name;
    const std::size_t dot = n.find('.');
    const std::string_view base = n.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : n.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
    const auto upperDos = [](char c) { return IsDosNameChar(static_cast<unsigned char>(c)) && DosNameUpper(c) == c; };
    return std::all_of(base.begin(), base.end(), upperDos) && std::all_of(ext.begin(), ext.end(), upperDos);
}

std::string DosExtension(const std::string& dosName) { return std::string(ExtensionOf(dosName)); }

std::optional<std::string> PlainDosName(const std::string& n, bool executable) {
    std::string_view base, ext;
    bool hasDot = false;
    SplitName(n, base, ext, hasDot);
    if (executable && !(hasDot && IsRunExtension(ext))) {
        if (n.empty() || n.size() > 8 || !AllDosChars(n)) return std::nullopt;
        return DosUpper(n) + ".EXE";
    }
    if (base.empty() || base.size() > 8 || !AllDosChars(base)) return std::nullopt;
    if (hasDot && (ext.empty() || ext.size() > 3 || !AllDosChars(ext))) return std::nullopt;
    return DosUpper(n);  // the name itself: at most one dot, which stays
}

std::string DosExtensionFor(const std::string& hostName, bool executable) {
    std::string stem, ext;
    AliasParts(hostName, executable, 1, stem, ext);
    return ext;
}

bool MayMatchDosPattern(const std::string& hostName, const std::string& pattern) {
    const std::size_t dot = pattern.rfind('.');
    const std::string_view base = std::string_view(pattern).substr(0, dot);
    const std::string_view ext =
        dot == std::string::npos ? std::string_view() : std::string_view(pattern).substr(dot + 1);
    const char first = base.empty() ? ' ' : DosNameUpper(base[0]);
    const DosPattern extension("X." + std::string(ext));
    for (bool executable : {false, true}) {
        std::string stem, x;
        AliasParts(hostName, executable, 1, stem, x);
        if (first != '?' && first != '*' && first != stem[0]) continue;
        if (extension.matches(x.empty() ? "X" : "X." + x)) return true;
    }
    return false;
}

std::uint16_t DosNameHash(const std::string& hostName) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : hostName) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFFu));
}

namespace {

// The naming of a directory's entries after its stored rows, in three
// rounds: stored names, plain names, aliases. The indexes look at the
// names where the rows and the entries hold them: an entry's name is set
// before it goes into an index, and stays until the naming is over. An
// entry not yet named keeps its plain name in its own field meanwhile.
class Naming {
public:
    Naming(std::vector<DosEntry>& entries, const StoredRows& rows)
        : entries_(entries), rows_(rows), reserved_(rows.size(), RowName{&rows}),
          held_(entries.size(), EntryName{&entries}), named_(entries.size(), false), fromStore_(entries.size(), false) {
        // The rows by host name, then DOS name (as the store reads them).
        const auto rowLess = [&](std::uint32_t a, std::uint32_t b) {
            const int c = rows_.host(a).compare(rows_.host(b));
            return c < 0 || (c == 0 && rows_.dos(a) < rows_.dos(b));
        };
        // Rows read in that order need no array of their order.
        bool sorted = true;
        for (std::uint32_t r = 1; r < rows_.size() && sorted; ++r) sorted = !rowLess(r, r - 1);
        if (!sorted) {
            order_.resize(rows_.size());
            for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint32_t>(i);
            std::sort(order_.begin(), order_.end(), rowLess);
        }
        for (std::uint32_t r = 0; r < rows_.size(); ++r) reserved_.emplace(r);
    }

    // 1. Each entry takes a stored name of the extension its kind gives.
    void takeStoredNames() {
        std::size_t at = 0;  // the first row whose host name is not below the entry's
        const std::string* previous = nullptr;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            DosEntry& e = entries_[i];
            e.dosName.clear();
            if (previous != nullptr && e.hostName < *previous) at = firstRowOf(e.hostName);  // out of order
            previous = &e.hostName;
            while (at < rows_.size() && rows_.host(rowAt(at)) < e.hostName) ++at;
            takeStoredName(i, at);
        }
    }

    // 2. Plain names no one holds or held; of several the same, the host
    // name that is the plain name itself, else the first.
    void takePlainNames() {
        // By plain name, the entry that takes it (its plain name is in its
        // DOS name field).
        NameIndex winner(static_cast<std::size_t>(std::count(named_.begin(), named_.end(), false)),
                         EntryName{&entries_});
        std::vector<std::uint32_t> claimed;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (named_[i]) continue;
            std::optional<std::string> plain = PlainDosName(entries_[i].hostName, entries_[i].executable);
            if (!plain || reserved_.contains(*plain) || held_.contains(*plain)) continue;
            entries_[i].dosName = std::move(*plain);
            auto [w, added] = winner.emplace(static_cast<std::uint32_t>(i));
            if (added)
                claimed.push_back(static_cast<std::uint32_t>(i));
            else if (entries_[i].hostName == entries_[i].dosName)
                *w = static_cast<std::uint32_t>(i);
        }
        for (std::uint32_t first : claimed) {
            const std::uint32_t i = *winner.find(entries_[first].dosName);
            named_[i] = true;
            held_.emplace(i);
        }
        // The plain names that lost were never held.
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (!named_[i]) entries_[i].dosName.clear();
    }

    // 3. Aliases for the entries still without a name.
    void giveAliases() {
        const auto taken = [&](std::string_view c) { return held_.contains(c) || reserved_.contains(c); };
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (named_[i]) continue;
            DosEntry& e = entries_[i];
            e.dosName = Alias(e.hostName, e.executable, taken);
            named_[i] = true;
            held_.emplace(static_cast<std::uint32_t>(i));
        }
    }

    // The names given here that the store must keep.
    std::vector<StoredName> toRecord() const {
        std::vector<StoredName> added;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (!fromStore_[i] && NeedsRecord(entries_[i])) added.push_back({entries_[i].hostName, entries_[i].dosName});
        return added;
    }

private:
    std::size_t firstRowOf(const std::string& hostName) const {
        const auto below = [&](std::uint32_t r, const std::string& h) { return rows_.host(r) < h; };
        std::size_t first = 0, count = rows_.size();
        while (count > 0) {
            const std::size_t half = count / 2;
            if (below(rowAt(first + half), hostName)) {
                first += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        return first;
    }

    // Entry i takes the first of its rows (from at on) with the extension
    // its kind gives that no entry holds yet.
    void takeStoredName(std::size_t i, std::size_t at) {
        DosEntry& e = entries_[i];
        if (at == rows_.size() || rows_.host(rowAt(at)) != e.hostName) return;
        const std::string ext = DosExtensionFor(e.hostName, e.executable);
        for (std::size_t k = at; k < rows_.size() && rows_.host(rowAt(k)) == e.hostName; ++k) {
            const std::string_view d = rows_.dos(rowAt(k));
            if (ExtensionOf(d) != ext || held_.contains(d)) continue;
            e.dosName = d;
            held_.emplace(static_cast<std::uint32_t>(i));
            named_[i] = fromStore_[i] = true;
            return;
        }
    }

    std::vector<DosEntry>& entries_;
    const StoredRows& rows_;
    std::vector<std::uint32_t> order_;  // the rows in order, where they were not read so
    std::uint32_t rowAt(std::size_t k) const { return order_.empty() ? static_cast<std::uint32_t>(k) : order_[k]; }
    NameIndex<RowName> reserved_;
    NameIndex<EntryName> held_;
    std::vector<bool> named_, fromStore_;
};

}  // namespace

std::vector<StoredName> NameEntries(std::vector<DosEntry>& entries, const StoredRows& rows) {
    Naming naming(entries, rows);
    naming.takeStoredNames();
    naming.takePlainNames();
    naming.giveAliases();
    return naming.toRecord();
}

std::vector<StoredName> NameEntries(std::vector<DosEntry>& entries, const std::vector<StoredName>& rows) {
    return NameEntries(entries, StoredRows(rows));
}

std::map<std::string, std::string> ReservedNames(const std::vector<DosEntry>& entries, const StoredRows& rows) {
    NameIndex held(entries.size(), EntryName{&entries});
    for (std::uint32_t i = 0; i < entries.size(); ++i) held.emplace(i);
    std::map<std::string, std::string> reserved;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!held.contains(rows.dos(r))) reserved.emplace(rows.dos(r), rows.host(r));
    return reserved;
}

std::map<std::string, std::string> ReservedNames(const std::vector<DosEntry>& entries,
                                                 const std::vector<StoredName>& rows) {
    return ReservedNames(entries, StoredRows(rows));
}

const DosEntry* FindDosEntry(const DosTable& table, const std::string& name) {
    if (name.empty()) return nullptr;
    if (const std::string dos = DosNameForm(name); IsDosName(dos)) {
        for (const DosEntry& e : table.entries)
            if (e.dosName == dos) return &e;
        if (table.reserved.count(dos)) return nullptr;
    }
    const std::string upper = DosUpper(name);
    for (const DosEntry& e : table.entries)
        if (e.hostName == name) return &e;
    for (const DosEntry& e : table.entries)
        if (e.hostName.size() == upper.size() && DosUpper(e.hostName) == upper) return &e;
    return nullptr;
}

}  // namespace host
