// DOS names for the entries of a host directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

#include "host/dosnames.h"

namespace host {

char DosUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string DosUpper(std::string text) {
    for (char& c : text) c = DosUpper(c);
    return text;
}

namespace {

char Upper(char c) { return DosUpper(c); }

std::string UpperText(const std::string& s) { return DosUpper(s); }

bool IsRunExtension(const std::string& ext) {
    const std::string e = UpperText(ext);
    return e == "BAT" || e == "COM" || e == "EXE";
}

bool AllDosChars(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return IsDosNameChar(static_cast<unsigned char>(c)); });
}

// Base and extension of a host name; a dot at the start does not begin an
// extension.
void SplitName(const std::string& name, std::string& base, std::string& ext, bool& hasDot) {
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

// The name an entry keeps when it already has the 8.3 form.
std::optional<std::string> PlainName(const DosEntry& e) {
    const std::string& n = e.hostName;
    std::string base, ext;
    bool hasDot = false;
    SplitName(n, base, ext, hasDot);
    if (e.executable && !(hasDot && IsRunExtension(ext))) {
        if (n.empty() || n.size() > 8 || !AllDosChars(n)) return std::nullopt;
        return UpperText(n) + ".EXE";
    }
    if (base.empty() || base.size() > 8 || !AllDosChars(base)) return std::nullopt;
    if (hasDot && (ext.empty() || ext.size() > 3 || !AllDosChars(ext))) return std::nullopt;
    return hasDot ? UpperText(base) + "." + UpperText(ext) : UpperText(base);
}

// Upper case, forbidden characters as "_", blanks and dots dropped.
std::string CleanPart(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || c == '.') continue;
        if (IsDosNameChar(c)) {
            out += Upper(static_cast<char>(c));
            continue;
        }
        out += '_';
        if (c >= 0xC0) {  // a UTF-8 lead byte: its continuation bytes go with it
            while (i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) ++i;
        }
    }
    return out;
}

void AliasParts(const DosEntry& e, std::string& stem, std::string& ext) {
    std::string n = e.hostName;
    n.erase(0, n.find_first_not_of('.') == std::string::npos ? n.size() : n.find_first_not_of('.'));
    std::string base, rawExt;
    bool hasDot = false;
    SplitName(n, base, rawExt, hasDot);
    if (e.executable && !(hasDot && IsRunExtension(rawExt))) {
        stem = CleanPart(n);
        ext = "EXE";
    } else {
        stem = CleanPart(base);
        ext = CleanPart(rawExt).substr(0, 3);
    }
    if (stem.empty()) stem = "_";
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

std::string Alias(const DosEntry& e, const std::set<std::string>& taken) {
    std::string stem, ext;
    AliasParts(e, stem, ext);
    const std::string dotExt = ext.empty() ? "" : "." + ext;
    const std::string six = stem.substr(0, 6);
    for (int n = 1; n <= 4; ++n) {
        std::string c = six + "~" + std::to_string(n) + dotExt;
        if (!taken.count(c)) return c;
    }
    const std::string two = stem.substr(0, 2);
    std::uint16_t h = DosNameHash(e.hostName);
    for (;;) {
        for (int n = 1; n <= 9; ++n) {
            std::string c = two + Hex4(h) + "~" + std::to_string(n) + dotExt;
            if (!taken.count(c)) return c;
        }
        h = static_cast<std::uint16_t>(h + 1);
    }
}

}  // namespace

bool IsDosNameChar(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::strchr("$#@()!{`~_-&'^", c) != nullptr && c != 0;
}

std::uint16_t DosNameHash(const std::string& hostName) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : hostName) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFFu));
}

std::vector<DosEntry> DosNameTable(const std::string& hostDir) {
    std::vector<DosEntry> table;
    DIR* dir = opendir(hostDir.c_str());
    if (!dir) return table;
    const int fd = dirfd(dir);
    while (dirent* d = readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        DosEntry e;
        e.hostName = d->d_name;
        struct stat st {};
        if (fstatat(fd, d->d_name, &st, 0) == 0 || fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            e.mode = st.st_mode;
            e.directory = S_ISDIR(st.st_mode);
            e.regular = S_ISREG(st.st_mode);
            e.executable = e.regular && (st.st_mode & 0111) != 0;
            e.size = e.regular ? static_cast<std::uint64_t>(st.st_size) : 0;
            e.mtime = st.st_mtime;
        }
        table.push_back(std::move(e));
    }
    closedir(dir);
    std::sort(table.begin(), table.end(),
              [](const DosEntry& a, const DosEntry& b) { return a.hostName < b.hostName; });

    std::set<std::string> taken;
    std::vector<bool> named(table.size(), false);
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (auto plain = PlainName(table[i]); plain && !taken.count(*plain)) {
            table[i].dosName = *plain;
            taken.insert(*plain);
            named[i] = true;
        }
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (named[i]) continue;
        table[i].dosName = Alias(table[i], taken);
        taken.insert(table[i].dosName);
    }
    return table;
}

const DosEntry* FindDosEntry(const std::vector<DosEntry>& table, const std::string& name) {
    if (name.empty()) return nullptr;
    for (const DosEntry& e : table)
        if (e.hostName == name) return &e;
    const std::string upper = UpperText(name);
    for (const DosEntry& e : table)
        if (e.dosName == upper) return &e;
    for (const DosEntry& e : table)
        if (UpperText(e.hostName) == upper) return &e;
    return nullptr;
}

}  // namespace host
